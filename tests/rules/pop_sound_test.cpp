#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data_folder/data_folder.h"
#include "rules/game_state.h"
#include "storage/settings.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/platform_recorder.h"

using PopSound = RulesTest;

// Pairs at columns 0-1, 3-4, 6-7 and 9-10 of row 0: four destructions that leave the rest still.
static void PlaceFourPairs() {
  std::vector<std::string> rows = Chessboard();
  for (int c : {0, 1, 3, 4, 6, 7, 9, 10}) rows[0][c] = '1';
  PlaceBoard(rows);
}

static void DestroyPair(int number) {
  const int column = 3 * number;
  ClickCell(0, column);
  ASSERT_EQ(2, game.selectionValue);
  ClickCell(0, column);
}

TEST_F(PopSound, AlternatesOverAllDestructionsHeardOrNot) {
  const std::string one = std::string(TestDataDir) + "Gribo1.wav";
  const std::string two = std::string(TestDataDir) + "Gribo2.wav";
  struct Case {
    std::vector<uint8_t> soundOn;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {{1, 1, 1}, {one, two, one}},
      {{1, 0, 1}, {one, one}},
      {{0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    ResetPlatformRecorder();
    game.popSoundIndex = 1;
    PlaceFourPairs();
    for (size_t i = 0; i < c.soundOn.size(); i++) {
      settings.soundOn = c.soundOn[i];
      DestroyPair(static_cast<int>(i));
    }
    EXPECT_EQ(c.heard, RecordedSounds());
    EXPECT_EQ(2, game.popSoundIndex);
  }
}

TEST_F(PopSound, NoFolderOrAPathThatWouldNotFitSkipsTheSound) {
  // "Gribo1.wav" is 10 characters: a folder of PathSize - 11 bytes just fits the buffer.
  for (size_t folderLength : {0u, 300u, PathSize - 11u, PathSize - 10u, PathSize - 1u}) {
    ResetPlatformRecorder();
    game.popSoundIndex = 1;
    game.score = 0;
    memset(dataDir, 'd', folderLength);
    dataDir[folderLength] = '\0';
    PlaceFourPairs();
    DestroyPair(0);
    const std::vector<std::string> sounds = RecordedSounds();
    // No folder known is no sound either, not one from the current directory.
    if (folderLength > 0 && folderLength + 10 < static_cast<size_t>(PathSize)) {
      ASSERT_EQ(1u, sounds.size()) << folderLength;
      EXPECT_EQ(std::string(dataDir) + "Gribo1.wav", sounds[0]);
    } else {
      EXPECT_TRUE(sounds.empty()) << folderLength;
    }
    EXPECT_EQ(2, game.popSoundIndex) << folderLength;
    EXPECT_EQ(2, game.score) << folderLength;
  }
}
