// The table cache of ScoresApi, on a store whose table reads are numbered and can be held.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "server/scores_api.h"

namespace {

// Each table read answers one entry whose score is the read's number; the read numbered
// held waits until Release().
class NumberedTables : public ScoreStore {
 public:
  explicit NumberedTables(int held) : held_(held) {}
  Receipt Add(const StoredGame&) override { return Receipt{}; }
  std::vector<TableEntry> Table(int64_t, GameMode, int) override {
    const int read = ++reads;
    if (read == held_) {
      std::unique_lock<std::mutex> hold(lock_);
      holding = true;
      released_.wait(hold, [&] { return released; });
    }
    return {TableEntry{1, 1, "A", read, 1, 0}};
  }
  bool Find(int64_t, StoredGame&) override { return false; }
  void AddPar(const Par&) override {}
  bool FindPar(int64_t, GameMode, Par&) override { return false; }
  void Check() override {}
  void Release() {
    std::lock_guard<std::mutex> hold(lock_);
    released = true;
    released_.notify_all();
  }
  // Waits, a minute at most, until the held read has begun.
  bool Holding() {
    for (int i = 0; i < 6000 && !holding; i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return holding;
  }
  std::atomic<int> reads{0};
  std::atomic<bool> holding{false};

 private:
  const int held_;
  std::mutex lock_;
  std::condition_variable released_;
  bool released = false;
};

const int64_t Now = 20000 * 86400 + 3600;
const int64_t Today = 20000;

int ScoreOf(const Answer& answer) {
  const size_t at = answer.body.find("\"score\":");
  return at == std::string::npos ? -1 : std::stoi(answer.body.substr(at + 8));
}

}  // namespace

TEST(TableCache, OnceExpiredOneRequestReadsItAgainAndTheOthersAnswerWhatItWas) {
  NumberedTables store(2);
  ScoresApi api(store, RateLimits{}, 1);
  EXPECT_EQ(1, ScoreOf(api.Table("0", "", "", Now)));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));  // expired
  Answer refilled;
  std::thread refill([&] { refilled = api.Table("0", "", "", Now); });
  ASSERT_TRUE(store.Holding());
  for (int i = 0; i < 20; i++) EXPECT_EQ(1, ScoreOf(api.Table("0", "", "", Now)));
  EXPECT_EQ(2, store.reads);
  store.Release();
  refill.join();
  EXPECT_EQ(2, ScoreOf(refilled));
}

// A par found (as a game kept) while a read is under way: that read may have begun before
// it, so it answers its own request but is not kept for the others.
TEST(TableCache, AReadBegunBeforeTheTableChangedIsNotKept) {
  NumberedTables store(2);
  ScoresApi api(store, RateLimits{}, 60000);
  EXPECT_EQ(1, ScoreOf(api.Table("0", "", "", Now)));
  api.ParFound(Today);
  Answer early;
  std::thread reader([&] { early = api.Table("0", "", "", Now); });
  ASSERT_TRUE(store.Holding());
  api.ParFound(Today);
  EXPECT_EQ(3, ScoreOf(api.Table("0", "", "", Now)));
  store.Release();
  reader.join();
  EXPECT_EQ(2, ScoreOf(early));
  EXPECT_EQ(3, ScoreOf(api.Table("0", "", "", Now)));
  EXPECT_EQ(3, store.reads);
}

// What the server answers without a thread of its pool: the cache alone, never a read, never a
// wait on one under way.
TEST(TableCache, FromTheCacheAloneATableIsNeverReadNorWaitedFor) {
  NumberedTables store(1);
  ScoresApi api(store, RateLimits{}, 60000);
  std::shared_ptr<const Answer> cached;
  EXPECT_FALSE(api.TableFromCache("0", "", "", Now, cached));  // never read
  Answer first;
  std::thread reader([&] { first = api.Table("0", "", "", Now); });
  ASSERT_TRUE(store.Holding());
  EXPECT_FALSE(api.TableFromCache("0", "", "", Now, cached));  // its first read under way
  store.Release();
  reader.join();
  ASSERT_TRUE(api.TableFromCache("0", "", "", Now, cached));
  EXPECT_EQ(1, ScoreOf(*cached));
  EXPECT_FALSE(api.TableFromCache("0", "", "9", Now, cached));  // another limit
  EXPECT_FALSE(api.TableFromCache("7", "", "", Now, cached));   // refused: Table says why
  api.ParFound(Today);
  EXPECT_FALSE(api.TableFromCache("0", "", "", Now, cached));  // forgotten
  EXPECT_EQ(1, store.reads);
}
