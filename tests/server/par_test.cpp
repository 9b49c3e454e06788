// The par of the deal of the day: kept by each database, the better of two, and searched once a
// day by ParSearch, with the clock in the test's hands.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "rules/deal_of_the_day.h"
#include "server/game_check.h"
#include "server/par_search.h"
#include "server/score_store.h"
#include "solver/beam_search.h"
#include "tests/server/server_process.h"

namespace {

const int64_t Day = DayNumber(2026, 6, 15);
const int64_t Morning = Day * SecondsADay + 3600;           // yesterday's deal still taken
const int64_t Afternoon = Day * SecondsADay + 13 * 3600;    // no longer
constexpr uint64_t TinyBudget = 2000;                       // positions: the same par every time
constexpr std::chrono::milliseconds QuickCheck{10};

// A store that counts the pars kept through it.
class CountingStore : public ScoreStore {
 public:
  explicit CountingStore(ScoreStore& inner) : inner_(inner) {}
  Receipt Add(const StoredGame& game) override { return inner_.Add(game); }
  std::vector<TableEntry> Table(int64_t day, GameMode mode, int limit) override { return inner_.Table(day, mode, limit); }
  bool Find(int64_t id, StoredGame& game) override { return inner_.Find(id, game); }
  void AddPar(const Par& par) override {
    inner_.AddPar(par);
    added++;
  }
  bool FindPar(int64_t day, GameMode mode, Par& par) override { return inner_.FindPar(day, mode, par); }
  void Check() override { inner_.Check(); }
  std::atomic<int> added{0};

 private:
  ScoreStore& inner_;
};

// Waits, a minute at most (a loaded machine is slow), until that many pars have been kept.
bool WaitForPars(const CountingStore& store, int count) {
  for (int i = 0; i < 6000 && store.added < count; i++) std::this_thread::sleep_for(QuickCheck);
  return store.added == count;
}

ParSettings Tiny() { return ParSettings{60, TinyBudget, 2}; }

class ParStore : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    database_ = std::string(GetParam()) == "sqlite" ? NewSqliteDatabase() : NewPostgresDatabase();
    if (database_.empty()) GTEST_SKIP() << "no PostgreSQL cluster (GRIBOUK_TEST_POSTGRES)";
  }
  void TearDown() override {
    if (std::string(GetParam()) == "sqlite") std::filesystem::remove_all(std::filesystem::path(database_).parent_path());
  }
  std::unique_ptr<ScoreStore> Open() { return OpenStore(database_, 2); }
  std::string database_;
};

TEST_P(ParStore, TheBetterParIsKeptAndTheFirstOfEqualOnes) {
  auto store = Open();
  const uint32_t deal = DealOfTheDay(Day, Normal);
  for (const Par& offered : {Par{Day, Normal, deal, 100, {1, 2}, 10}, Par{Day, Normal, deal, 90, {3}, 20},
                             Par{Day, Normal, deal, 100, {4}, 30}})
    store->AddPar(offered);
  Par kept{};
  ASSERT_TRUE(store->FindPar(Day, Normal, kept));
  EXPECT_EQ(100, kept.score);
  EXPECT_EQ((std::vector<uint8_t>{1, 2}), kept.actions);
  EXPECT_EQ(10, kept.time);
  EXPECT_EQ(deal, kept.deal);
  store->AddPar(Par{Day, Normal, deal, 120, {5, 6, 7}, 40});
  ASSERT_TRUE(store->FindPar(Day, Normal, kept));
  EXPECT_EQ(120, kept.score);
  EXPECT_EQ((std::vector<uint8_t>{5, 6, 7}), kept.actions);
  EXPECT_FALSE(store->FindPar(Day, CrazyShift, kept));
  EXPECT_FALSE(store->FindPar(Day + 1, Normal, kept));
}

TEST_P(ParStore, TheParOfTheDayIsSearchedOnceAndReplaysToItsScore) {
  auto store = Open();
  CountingStore counted(*store);
  std::atomic<int> told{0};
  {
    ParSearch search(counted, Tiny(), [] { return Afternoon; }, [&](int64_t day) { told += day == Day; }, QuickCheck);
    ASSERT_TRUE(WaitForPars(counted, 1));
    // Looked at again and again meanwhile, it is not searched again.
    std::this_thread::sleep_for(20 * QuickCheck);
    EXPECT_EQ(1, counted.added);
  }
  EXPECT_EQ(1, told);
  Par par{};
  ASSERT_TRUE(store->FindPar(Day, Normal, par));
  EXPECT_EQ(DealOfTheDay(Day, Normal), par.deal);
  EXPECT_EQ(Afternoon, par.time);
  int32_t score = 0;
  Refusal refusal;
  ASSERT_TRUE(ReplayFinishedGame(par.deal, Normal, par.actions, score, refusal)) << refusal.error;
  EXPECT_EQ(par.score, score);
  // The search had the budget it was given, and did better than the greedy line.
  const Position start = DealPosition(par.deal, RuleSet::Normal);
  SearchBudget budget;
  budget.nodes = TinyBudget;
  EXPECT_EQ(SearchBestLine(start, budget, DefaultWeights(RuleSet::Normal)).score, par.score);
  EXPECT_GT(par.score, GreedyLine(start).score);
  // Yesterday's deal is no longer taken, and Décalage Fou has no par.
  EXPECT_FALSE(store->FindPar(Day - 1, Normal, par));
  EXPECT_FALSE(store->FindPar(Day, CrazyShift, par));

  // Started again on the same database: nothing to search.
  auto reopened = Open();
  CountingStore again(*reopened);
  {
    ParSearch search(again, Tiny(), [] { return Afternoon; }, [](int64_t) {}, QuickCheck);
    std::this_thread::sleep_for(20 * QuickCheck);
  }
  EXPECT_EQ(0, again.added);
}

TEST_P(ParStore, EachNewDayIsSearchedAndYesterdayWhileItsDealIsTaken) {
  auto store = Open();
  CountingStore counted(*store);
  std::atomic<int64_t> now{Morning};
  ParSearch search(counted, Tiny(), [&] { return now.load(); }, [](int64_t) {}, QuickCheck);
  ASSERT_TRUE(WaitForPars(counted, 2));
  Par today{}, yesterday{};
  ASSERT_TRUE(store->FindPar(Day, Normal, today));
  ASSERT_TRUE(store->FindPar(Day - 1, Normal, yesterday));
  EXPECT_EQ(DealOfTheDay(Day - 1, Normal), yesterday.deal);
  EXPECT_NE(today.actions, yesterday.actions);

  now = (Day + 1) * SecondsADay + 13 * 3600;
  ASSERT_TRUE(WaitForPars(counted, 3));
  Par tomorrow{};
  ASSERT_TRUE(store->FindPar(Day + 1, Normal, tomorrow));
  EXPECT_EQ(DealOfTheDay(Day + 1, Normal), tomorrow.deal);
  EXPECT_FALSE(store->FindPar(Day + 1, CrazyShift, tomorrow));
}

INSTANTIATE_TEST_SUITE_P(Databases, ParStore, testing::Values("sqlite", "postgres"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The schema of a database made before the server kept pars.
const char EarlierSchema[] = R"(
CREATE TABLE games (id INTEGER PRIMARY KEY, day INTEGER NOT NULL, mode INTEGER NOT NULL, deal INTEGER NOT NULL,
  name TEXT NOT NULL, actions BLOB NOT NULL, action_count INTEGER NOT NULL, score INTEGER NOT NULL,
  received INTEGER NOT NULL, fingerprint BLOB NOT NULL UNIQUE);
CREATE INDEX games_by_rank ON games (day, mode, score DESC, id);
CREATE TABLE score_counts (day INTEGER NOT NULL, mode INTEGER NOT NULL, score INTEGER NOT NULL,
  games INTEGER NOT NULL, PRIMARY KEY (day, mode, score));
INSERT INTO games VALUES (1, 20619, 0, 7, 'Zoé', x'0102', 2, 448, 1781500000, x'00');
INSERT INTO score_counts VALUES (20619, 0, 448, 1);
)";

TEST(ParOnSqlite, ADatabaseFromBeforeOpensWithItsGamesAndKeepsPars) {
  const std::string file = NewSqliteDatabase();
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(file.c_str(), &db));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, EarlierSchema, nullptr, nullptr, nullptr));
  sqlite3_close(db);

  auto store = OpenStore(file, 1);
  const std::vector<TableEntry> table = store->Table(20619, Normal, 10);
  ASSERT_EQ(1u, table.size());
  EXPECT_EQ("Zoé", table[0].name);
  EXPECT_EQ(448, table[0].score);
  Par par{};
  EXPECT_FALSE(store->FindPar(20619, Normal, par));
  store->AddPar(Par{20619, Normal, 7, 2000, {1}, 1781500001});
  EXPECT_TRUE(store->FindPar(20619, Normal, par));
  EXPECT_EQ(2000, par.score);
  store.reset();
  std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

}  // namespace
