#include <gtest/gtest.h>

#include <string>

#include "storage/high_scores.h"
#include "tests/storage/storage_fixture.h"

using ScoresFile = StorageTest;

static const std::string EmptyGroup = "<...VIDE...> 0 ";

static std::string TimesTen(const std::string& group) {
  std::string text;
  for (int i = 0; i < 10; i++) text += group;
  return text;
}

static void SaveAndReload() {
  SaveScores();
  normalScores = HighScoreTable{};
  crazyScores = HighScoreTable{};
  LoadScores();
}

TEST_F(ScoresFile, WritesTenGroupsNormalFirst) {
  FillTable(normalScores, {{"Le Roi", 1200}, {"Ann", 900}, {"Bob", 900}, {"Cy", 0}, {"Di", -15}});
  FillTable(crazyScores, FiveTimes("Zed", 7));
  SaveScores();
  EXPECT_EQ(std::string("\x4C\x65\xA4\x52\x6F\x69\x20\x31\x32\x30\x30\x20") + "Ann 900 Bob 900 Cy 0 Di -15 " +
                "Zed 7 Zed 7 Zed 7 Zed 7 Zed 7 ",
            ReadWholeFile("SCORES.sco"));
  EXPECT_STREQ("Le\xA4Roi", normalScores.entries[0].name);  // stored form until the next load
}

TEST_F(ScoresFile, LongestTablesAreWrittenWhole) {
  FillTable(normalScores, FiveTimes(std::string(259, 'n'), INT32_MIN));
  FillTable(crazyScores, FiveTimes(std::string(259, 'c'), INT32_MIN));
  SaveScores();
  EXPECT_EQ(2720u, ReadWholeFile("SCORES.sco").size());
  LoadScores();
  EXPECT_EQ(FiveTimes(std::string(259, 'c'), INT32_MIN), TableEntries(crazyScores));
}

TEST_F(ScoresFile, EntriesComeBackInOrderAndInDisplayForm) {
  const Entries normal = {{"Le Roi", 50}, {"Ann", 50}, {"Bob", 50}, {"100% %s%n", -1}, {"Eve", -2147483647 - 1}};
  FillTable(normalScores, normal);
  FillTable(crazyScores, {{"a\xA4" "b", 3}, {std::string(259, 'z'), 2}, {"", 1}, {"tab\there", 1}, {" ", 0}});
  SaveAndReload();
  EXPECT_EQ(normal, TableEntries(normalScores));
  // Every name stays one token: other separators read back as spaces, an empty name as the empty entry's.
  EXPECT_EQ((Entries{{"a b", 3}, {std::string(259, 'z'), 2}, {"<...VIDE...>", 1}, {"tab here", 1}, {" ", 0}}),
            TableEntries(crazyScores));
}

TEST_F(ScoresFile, NamesFromNoFileStillPairWithTheirScores) {
  LoadScores();
  EXPECT_EQ(FiveTimes("", 0), TableEntries(normalScores));
  normalScores.entries[1].score = 40;
  SaveAndReload();
  EXPECT_EQ((Entries{{"<...VIDE...>", 0}, {"<...VIDE...>", 40}, {"<...VIDE...>", 0}, {"<...VIDE...>", 0},
                     {"<...VIDE...>", 0}}),
            TableEntries(normalScores));
  EXPECT_EQ(FiveTimes("<...VIDE...>", 0), TableEntries(crazyScores));
}

TEST_F(ScoresFile, ResetWritesTheEmptyTables) {
  FillTable(crazyScores, FiveTimes("Ann", 300));
  ResetScores();
  EXPECT_EQ(TimesTen(EmptyGroup), ReadWholeFile("SCORES.sco"));
  EXPECT_EQ(150u, ReadWholeFile("SCORES.sco").size());
  EXPECT_EQ(FiveTimes("<...VIDE...>", 0), TableEntries(normalScores));
  EXPECT_EQ(FiveTimes("<...VIDE...>", 0), TableEntries(crazyScores));
}

TEST_F(ScoresFile, LoadsWhatAFileHolds) {
  struct Case {
    const char* label;
    std::string bytes;  // the whole file, NULs included
    Entries normal, crazy;  // scores 7 where the file gives none
  } cases[] = {
      {"empty file", "", FiveTimes("", 7), FiveTimes("", 7)},
      {"short file", "Ann 5 Bob", {{"Ann", 5}, {"Bob", 7}, {"", 7}, {"", 7}, {"", 7}}, FiveTimes("", 7)},
      {"numbers and garbage",
       "A 12abc B abc C -3x D +4 E - F 1 G 2 H 3 I 4 J \xFF",
       {{"A", 12}, {"B", 7}, {"C", -3}, {"D", 4}, {"E", 7}},
       {{"F", 1}, {"G", 2}, {"H", 3}, {"I", 4}, {"J", 7}}},
      {"beyond 32 bits",
       "A 2147483647 B 2147483648 C -2147483648 D -2147483649 E 000000000000000000042 "
       "F 99999999999999999999999 G -99999999999999999999 H",
       {{"A", INT32_MAX}, {"B", INT32_MAX}, {"C", INT32_MIN}, {"D", INT32_MIN}, {"E", 42}},
       {{"F", INT32_MAX}, {"G", INT32_MIN}, {"H", 7}, {"", 7}, {"", 7}}},
      {"NUL inside a name", std::string("Ann 5 Bo\0b 6 Cy 8", 17), {{"Ann", 5}, {"Bo", 7}, {"", 7}, {"", 7}, {"", 7}},
       FiveTimes("", 7)},
      {"NUL inside a score", std::string("Ann 5\0" "9 Bob 6", 13), {{"Ann", 5}, {"", 7}, {"", 7}, {"", 7}, {"", 7}},
       FiveTimes("", 7)},
      {"foreign long name", std::string(300, 'q') + " 9", {{std::string(259, 'q'), 9}, {"", 7}, {"", 7}, {"", 7}, {"", 7}},
       FiveTimes("", 7)},
      {"an empty name by an older writer", "Ann 10  5 Bob 3 ",
       {{"Ann", 10}, {"5", 7}, {"3", 7}, {"", 7}, {"", 7}}, FiveTimes("", 7)},
      {"written by hand", "\r\nLe\xA4Roi\t1200\r\n\r\nAnn   900\nB 1 C 1 D 1 E 1 F 1 G 1 H 1 I 1 J 1 K 1\r\n",
       {{"Le Roi", 1200}, {"Ann", 900}, {"B", 1}, {"C", 1}, {"D", 1}},
       {{"E", 1}, {"F", 1}, {"G", 1}, {"H", 1}, {"I", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FillTable(normalScores, FiveTimes("old", 7));
    FillTable(crazyScores, FiveTimes("old", 7));
    WriteWholeFile("SCORES.sco", c.bytes);
    LoadScores();
    EXPECT_EQ(c.normal, TableEntries(normalScores));
    EXPECT_EQ(c.crazy, TableEntries(crazyScores));
  }
}

TEST_F(ScoresFile, MissingFileEmptiesNamesAndKeepsScores) {
  FillTable(normalScores, FiveTimes("Ann", 30));
  LoadScores();
  EXPECT_EQ(FiveTimes("", 30), TableEntries(normalScores));
}
