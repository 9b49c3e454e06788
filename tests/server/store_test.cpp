// The stores apart from HTTP: which address opens which, and SQLite's file and connections.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "server/score_store.h"

TEST(DatabaseAddress, PostgresInEitherOfLibpqsFormsNeverWithAPassword) {
  const struct {
    const char* address;
    bool postgres;
    const char* refused;  // nullptr: taken
  } cases[] = {
      {"scores.sqlite", false, nullptr},
      {"/var/lib/gribouk/scores.sqlite", false, nullptr},
      {"postgresql://gribouk@db:5432/scores", true, nullptr},
      {"postgres://db/scores", true, nullptr},
      {"host=db dbname=scores", true, nullptr},
      {" dbname = scores user=gribouk", true, nullptr},
      {"host=db password=secret", true, "no password"},
      {"host=db password = 'secret words'", true, "no password"},
      {"postgresql://gribouk:secret@db/scores", true, "no password"},
      {"postgresql://db/scores?password=secret", true, "no password"},
      {"host=db sslpassword=secret", true, "no password"},
      {"host='db", true, "libpq cannot read"},
      {"host=db colour=blue", true, "libpq cannot read"},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(one.postgres, IsPostgresAddress(one.address)) << one.address;
    const std::string refused = RefusedAddress(one.address);
    EXPECT_EQ(one.refused == nullptr, refused.empty()) << one.address << ": " << refused;
    if (one.refused) {
      EXPECT_NE(std::string::npos, refused.find(one.refused)) << one.address << ": " << refused;
      EXPECT_EQ(std::string::npos, refused.find("secret")) << refused;
    }
  }
}

class SqliteFile : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/gribouk-store-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(name));
    folder_ = name;
    file_ = folder_ + "/scores.sqlite";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string folder_, file_;
};

static const StoredGame AGame{0, 20000, Normal, 7, "A", {1, 2, 3}, 40, 1000};

// Opened for reading alone, every game would fail; the server is not to start on it.
TEST_F(SqliteFile, AFileThatCannotBeWrittenIsRefusedAtOpen) {
  // Kept open, so that its WAL files stay beside it as after a crash.
  auto writer = OpenStore(file_, 1);
  writer->Add(AGame);
  ASSERT_EQ(0, chmod(file_.c_str(), 0444));
  ASSERT_EQ(0, chmod(folder_.c_str(), 0755));
  // Root writes whatever the file's mode: the open is tried as the user nobody.
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    try {
      OpenStore(file_, 1);
      _exit(1);
    } catch (const std::exception& refusal) {
      _exit(strstr(refusal.what(), "read-only") ? 0 : 2);
    }
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "1: opened; 2: refused for another reason; 3: cannot become nobody";
}

// Another process holds the file's write lock: a game waits for it, and a read of the table
// meanwhile must not wait behind that game.
TEST_F(SqliteFile, ATableReadWaitsForNoWrite) {
  auto store = OpenStore(file_, 1, 60000);
  sqlite3* other = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(file_.c_str(), &other));
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
  std::atomic<bool> kept{false};
  std::thread writer([&] {
    try {
      store->Add(AGame);
      kept = true;
    } catch (const DatabaseUnavailable&) {
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the game is waiting by now
  EXPECT_TRUE(store->Table(AGame.day, Normal, 10).empty());
  // Had the read waited for the game, the game would have given up by now.
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  writer.join();
  EXPECT_TRUE(kept);
  EXPECT_EQ(1u, store->Table(AGame.day, Normal, 10).size());
}
