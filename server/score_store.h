// Where the day's games are kept: one narrow interface, with SQLite and PostgreSQL behind it
// and the same schema in both.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules/game_state.h"

struct StoredGame {
  int64_t id;
  int64_t day;  // DayNumber of the deal's day
  GameMode mode;
  uint32_t deal;
  std::string name;
  std::vector<uint8_t> actions;
  int32_t score;
  int64_t time;  // when it was first received, seconds since 1970 (UTC)
};

struct TableEntry {
  int64_t rank;  // ties share a rank
  int64_t id;
  std::string name;
  int32_t score;
  int64_t moveCount;
  int64_t time;
};

struct Receipt {
  int64_t id;
  int32_t score;
  int64_t rank;
  int64_t time;
};

// The best line the server's own search found for a day's deal, as the actions of a game
// record (a finished game).
struct Par {
  int64_t day;  // DayNumber of the deal's day
  GameMode mode;
  uint32_t deal;
  int32_t score;
  std::vector<uint8_t> actions;
  int64_t time;  // when it was found, seconds since 1970 (UTC)
};

// The database cannot be reached now: the request is answered 503 and the next one tries again.
struct DatabaseUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScoreStore {
 public:
  virtual ~ScoreStore() = default;
  // Commits the game before returning. A game already kept (same deal, mode, actions and
  // name) is kept once: its receipt is the first one's.
  virtual Receipt Add(const StoredGame& game) = 0;
  // The best games of that day and mode, best first, the earlier first among equal scores.
  virtual std::vector<TableEntry> Table(int64_t day, GameMode mode, int limit) = 0;
  virtual bool Find(int64_t id, StoredGame& game) = 0;
  // Keeps the par of its day and mode unless one as good is kept: of two servers' searches,
  // the better stays, and the first of two equal ones.
  virtual void AddPar(const Par& par) = 0;
  virtual bool FindPar(int64_t day, GameMode mode, Par& par) = 0;
  // Returns when the database answers a query; DatabaseUnavailable when it does not.
  virtual void Check() = 0;
};

// How long one call of a store may wait on its database, all told (a free connection,
// connecting, its queries) before it gives up with DatabaseUnavailable: a request is answered
// 503 within a second however the database fails.
constexpr int DefaultDatabaseTimeoutMilliseconds = 800;

// "postgresql://...", "postgres://..." or libpq's "key=value ..." form opens PostgreSQL
// with up to that many connections (a database not answering yet is tried again at each
// request); anything else is the file name of an SQLite database, created with its schema if
// missing. A file that cannot be written is refused.
std::unique_ptr<ScoreStore> OpenStore(const std::string& database, int connections,
                                      int timeoutMilliseconds = DefaultDatabaseTimeoutMilliseconds);

// True for an address OpenStore gives to PostgreSQL.
bool IsPostgresAddress(const std::string& database);
// Why a PostgreSQL address is refused as it is given, read as libpq reads it: a password in
// it (it would be on the command line for anyone to see; libpq reads PGPASSWORD or
// PGPASSFILE) or a form libpq cannot read. Empty when it is fine, and for an SQLite file.
std::string RefusedAddress(const std::string& database);

// What makes a game the same game: a SHA-256 of its deal, mode, name and actions.
std::string GameFingerprint(const StoredGame& game);

// Ties share a rank: each entry's rank from the one before it.
void RankEntries(std::vector<TableEntry>& entries);
