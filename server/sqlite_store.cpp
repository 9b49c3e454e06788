// The embedded store: one SQLite file in WAL mode. Games are written through one connection,
// one at a time; reads go through connections of their own, which never wait for a commit.
#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

static const char Schema[] = R"(
CREATE TABLE IF NOT EXISTS games (
  id INTEGER PRIMARY KEY,
  day INTEGER NOT NULL,
  mode INTEGER NOT NULL,
  deal INTEGER NOT NULL,
  name TEXT NOT NULL,
  actions BLOB NOT NULL,
  action_count INTEGER NOT NULL,
  score INTEGER NOT NULL,
  received INTEGER NOT NULL,
  fingerprint BLOB NOT NULL UNIQUE
);
CREATE INDEX IF NOT EXISTS games_by_rank ON games (day, mode, score DESC, id);
CREATE TABLE IF NOT EXISTS score_counts (
  day INTEGER NOT NULL,
  mode INTEGER NOT NULL,
  score INTEGER NOT NULL,
  games INTEGER NOT NULL,
  PRIMARY KEY (day, mode, score)
);
CREATE TABLE IF NOT EXISTS pars (
  day INTEGER NOT NULL,
  mode INTEGER NOT NULL,
  deal INTEGER NOT NULL,
  score INTEGER NOT NULL,
  actions BLOB NOT NULL,
  found INTEGER NOT NULL,
  PRIMARY KEY (day, mode)
);
)";

namespace {

constexpr int ReadConnections = 4;

[[noreturn]] void Fail(sqlite3* db, const char* what) {
  const std::string message = std::string("SQLite: ") + what + ": " + (db ? sqlite3_errmsg(db) : "no memory");
  const int code = db ? sqlite3_errcode(db) : SQLITE_NOMEM;
  // A locked, unreadable or full file, or one turned read-only, may come back; the request
  // is answered 503.
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_IOERR || code == SQLITE_FULL ||
      code == SQLITE_CANTOPEN || code == SQLITE_READONLY)
    throw DatabaseUnavailable(message);
  throw std::runtime_error(message);
}

sqlite3* Open(const std::string& fileName, int flags, int timeoutMilliseconds) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(fileName.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    const std::string message = std::string("SQLite: cannot open ") + fileName + ": " +
                                (db ? sqlite3_errmsg(db) : "no memory");
    sqlite3_close(db);
    throw std::runtime_error(message);
  }
  sqlite3_busy_timeout(db, timeoutMilliseconds);
  return db;
}

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db, "cannot set the database up");
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) Fail(db, "cannot prepare a query");
  return statement;
}

// Resets a prepared statement and its bindings when the call that used it returns.
struct Statement {
  explicit Statement(sqlite3_stmt* statement) : statement(statement) {}
  ~Statement() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
  sqlite3_stmt* statement;
};

std::string Text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return std::string(text ? text : "", sqlite3_column_bytes(statement, column));
}

std::vector<uint8_t> Bytes(sqlite3_stmt* statement, int column) {
  const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement, column));
  return std::vector<uint8_t>(bytes, bytes + sqlite3_column_bytes(statement, column));
}

// A connection that only reads, with its queries.
struct Reader {
  Reader(const std::string& fileName, int timeoutMilliseconds)
      : db(Open(fileName, SQLITE_OPEN_READONLY, timeoutMilliseconds)) {
    table = Prepare(db,
                    "SELECT id, name, score, action_count, received FROM games WHERE day = ? AND mode = ? "
                    "ORDER BY score DESC, id LIMIT ?");
    byId = Prepare(db, "SELECT day, mode, deal, name, actions, score, received FROM games WHERE id = ?");
    par = Prepare(db, "SELECT deal, score, actions, found FROM pars WHERE day = ? AND mode = ?");
    check = Prepare(db, "SELECT count(*) FROM pars");
  }
  ~Reader() {
    for (sqlite3_stmt* statement : {table, byId, par, check}) sqlite3_finalize(statement);
    sqlite3_close(db);
  }
  sqlite3* db;
  sqlite3_stmt* table = nullptr;
  sqlite3_stmt* byId = nullptr;
  sqlite3_stmt* par = nullptr;
  sqlite3_stmt* check = nullptr;
};

class SqliteStore : public ScoreStore {
 public:
  SqliteStore(const std::string& fileName, int timeoutMilliseconds) : timeout_(timeoutMilliseconds) {
    db_ = Open(fileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, timeoutMilliseconds);
    // SQLite opens a file it may not write for reading alone: every game would then fail.
    if (sqlite3_db_readonly(db_, "main") == 1) {
      sqlite3_close(db_);
      throw std::runtime_error("SQLite: " + fileName + " cannot be written (read-only): games could not be kept");
    }
    // WAL with a full sync: a commit is on the disk before it returns, and reads see the last
    // commit without waiting for the next.
    Exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    Exec(db_, Schema);
    insert_ = Prepare(db_,
        "INSERT INTO games (day, mode, deal, name, actions, action_count, score, received, fingerprint) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (fingerprint) DO NOTHING");
    count_ = Prepare(db_,
        "INSERT INTO score_counts (day, mode, score, games) VALUES (?, ?, ?, 1) "
        "ON CONFLICT (day, mode, score) DO UPDATE SET games = games + 1");
    begin_ = Prepare(db_, "BEGIN IMMEDIATE");
    commit_ = Prepare(db_, "COMMIT");
    rollback_ = Prepare(db_, "ROLLBACK");
    byFingerprint_ = Prepare(db_, "SELECT id, score, received FROM games WHERE fingerprint = ?");
    better_ = Prepare(db_, "SELECT coalesce(sum(games), 0) FROM score_counts WHERE day = ? AND mode = ? AND score > ?");
    addPar_ = Prepare(db_,
        "INSERT INTO pars (day, mode, deal, score, actions, found) VALUES (?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (day, mode) DO UPDATE SET deal = excluded.deal, score = excluded.score, "
        "actions = excluded.actions, found = excluded.found WHERE excluded.score > pars.score");
    for (int i = 0; i < ReadConnections; i++)
      readers_.push_back(std::make_unique<Reader>(fileName, timeoutMilliseconds));
    for (auto& reader : readers_) idle_.push_back(reader.get());
  }

  ~SqliteStore() override {
    readers_.clear();
    for (sqlite3_stmt* statement : {insert_, count_, begin_, commit_, rollback_, byFingerprint_, better_, addPar_})
      sqlite3_finalize(statement);
    sqlite3_close(db_);
  }

  Receipt Add(const StoredGame& game) override {
    Writing hold(*this);
    const std::string fingerprint = GameFingerprint(game);
    // The game and its count in one transaction: both or neither.
    Step(begin_, "cannot begin a transaction");
    try {
      Insert(game, fingerprint);
      Step(commit_, "cannot commit the game");
    } catch (...) {
      Step(rollback_, nullptr);
      throw;
    }

    Receipt receipt{};
    Statement find(byFingerprint_);
    sqlite3_bind_blob(byFingerprint_, 1, fingerprint.data(), fingerprint.size(), SQLITE_STATIC);
    if (sqlite3_step(byFingerprint_) != SQLITE_ROW) Fail(db_, "the stored game is not found");
    receipt.id = sqlite3_column_int64(byFingerprint_, 0);
    receipt.score = sqlite3_column_int(byFingerprint_, 1);
    receipt.time = sqlite3_column_int64(byFingerprint_, 2);

    Statement better(better_);
    sqlite3_bind_int64(better_, 1, game.day);
    sqlite3_bind_int(better_, 2, game.mode);
    sqlite3_bind_int(better_, 3, receipt.score);
    if (sqlite3_step(better_) != SQLITE_ROW) Fail(db_, "cannot rank the game");
    receipt.rank = sqlite3_column_int64(better_, 0) + 1;
    return receipt;
  }

  std::vector<TableEntry> Table(int64_t day, GameMode mode, int limit) override {
    Reading reading(*this);
    sqlite3_stmt* table = reading.reader->table;
    Statement once(table);
    sqlite3_bind_int64(table, 1, day);
    sqlite3_bind_int(table, 2, mode);
    sqlite3_bind_int(table, 3, limit);
    std::vector<TableEntry> entries;
    int status;
    while ((status = sqlite3_step(table)) == SQLITE_ROW) {
      TableEntry entry{};
      entry.id = sqlite3_column_int64(table, 0);
      entry.name = Text(table, 1);
      entry.score = sqlite3_column_int(table, 2);
      entry.moveCount = sqlite3_column_int64(table, 3);
      entry.time = sqlite3_column_int64(table, 4);
      entries.push_back(std::move(entry));
    }
    if (status != SQLITE_DONE) Fail(reading.reader->db, "cannot read the table");
    RankEntries(entries);
    return entries;
  }

  bool Find(int64_t id, StoredGame& game) override {
    Reading reading(*this);
    sqlite3_stmt* find = reading.reader->byId;
    Statement once(find);
    sqlite3_bind_int64(find, 1, id);
    const int status = sqlite3_step(find);
    if (status == SQLITE_DONE) return false;
    if (status != SQLITE_ROW) Fail(reading.reader->db, "cannot read the game");
    game.id = id;
    game.day = sqlite3_column_int64(find, 0);
    game.mode = static_cast<GameMode>(sqlite3_column_int(find, 1));
    game.deal = static_cast<uint32_t>(sqlite3_column_int64(find, 2));
    game.name = Text(find, 3);
    game.actions = Bytes(find, 4);
    game.score = sqlite3_column_int(find, 5);
    game.time = sqlite3_column_int64(find, 6);
    return true;
  }

  void AddPar(const Par& par) override {
    Writing hold(*this);
    Statement add(addPar_);
    sqlite3_bind_int64(addPar_, 1, par.day);
    sqlite3_bind_int(addPar_, 2, par.mode);
    sqlite3_bind_int64(addPar_, 3, par.deal);
    sqlite3_bind_int(addPar_, 4, par.score);
    sqlite3_bind_blob(addPar_, 5, par.actions.data(), par.actions.size(), SQLITE_STATIC);
    sqlite3_bind_int64(addPar_, 6, par.time);
    if (sqlite3_step(addPar_) != SQLITE_DONE) Fail(db_, "cannot store the par");
  }

  bool FindPar(int64_t day, GameMode mode, Par& par) override {
    Reading reading(*this);
    sqlite3_stmt* find = reading.reader->par;
    Statement once(find);
    sqlite3_bind_int64(find, 1, day);
    sqlite3_bind_int(find, 2, mode);
    const int status = sqlite3_step(find);
    if (status == SQLITE_DONE) return false;
    if (status != SQLITE_ROW) Fail(reading.reader->db, "cannot read the par");
    par.day = day;
    par.mode = mode;
    par.deal = static_cast<uint32_t>(sqlite3_column_int64(find, 0));
    par.score = sqlite3_column_int(find, 1);
    par.actions = Bytes(find, 2);
    par.time = sqlite3_column_int64(find, 3);
    return true;
  }

  void Check() override {
    Reading reading(*this);
    Statement once(reading.reader->check);
    if (sqlite3_step(reading.reader->check) != SQLITE_ROW) Fail(reading.reader->db, "cannot read the database");
  }

 private:
  // The one writer, for at most the store's deadline: a commit holds it for an fsync, and
  // the file's own lock (another process writing) is waited for by the busy timeout.
  struct Writing {
    explicit Writing(SqliteStore& store) : store(store) {
      if (!store.writeLock_.try_lock_for(store.timeout_))
        throw DatabaseUnavailable("SQLite: the writes before this one took too long");
    }
    ~Writing() { store.writeLock_.unlock(); }
    SqliteStore& store;
  };

  // A read connection for one call; there is one for each of a few calls at once.
  struct Reading {
    explicit Reading(SqliteStore& store) : store(store) {
      std::unique_lock<std::mutex> hold(store.readLock_);
      store.readerFree_.wait(hold, [&] { return !store.idle_.empty(); });
      reader = store.idle_.back();
      store.idle_.pop_back();
    }
    ~Reading() {
      std::lock_guard<std::mutex> hold(store.readLock_);
      store.idle_.push_back(reader);
      store.readerFree_.notify_one();
    }
    SqliteStore& store;
    Reader* reader;
  };

  void Insert(const StoredGame& game, const std::string& fingerprint) {
    Statement insert(insert_);
    sqlite3_bind_int64(insert_, 1, game.day);
    sqlite3_bind_int(insert_, 2, game.mode);
    sqlite3_bind_int64(insert_, 3, game.deal);
    sqlite3_bind_text(insert_, 4, game.name.data(), game.name.size(), SQLITE_STATIC);
    sqlite3_bind_blob(insert_, 5, game.actions.data(), game.actions.size(), SQLITE_STATIC);
    sqlite3_bind_int64(insert_, 6, game.actions.size());
    sqlite3_bind_int(insert_, 7, game.score);
    sqlite3_bind_int64(insert_, 8, game.time);
    sqlite3_bind_blob(insert_, 9, fingerprint.data(), fingerprint.size(), SQLITE_STATIC);
    if (sqlite3_step(insert_) != SQLITE_DONE) Fail(db_, "cannot store the game");
    if (sqlite3_changes(db_) == 0) return;  // kept already
    Statement count(count_);
    sqlite3_bind_int64(count_, 1, game.day);
    sqlite3_bind_int(count_, 2, game.mode);
    sqlite3_bind_int(count_, 3, game.score);
    if (sqlite3_step(count_) != SQLITE_DONE) Fail(db_, "cannot count the game");
  }

  // Runs a statement without values; a failure is told unless what is null.
  void Step(sqlite3_stmt* statement, const char* what) {
    Statement once(statement);
    if (sqlite3_step(statement) != SQLITE_DONE && what) Fail(db_, what);
  }

  std::chrono::milliseconds timeout_;
  std::timed_mutex writeLock_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* count_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* byFingerprint_ = nullptr;
  sqlite3_stmt* better_ = nullptr;
  sqlite3_stmt* addPar_ = nullptr;

  std::mutex readLock_;
  std::condition_variable readerFree_;
  std::vector<std::unique_ptr<Reader>> readers_;
  std::vector<Reader*> idle_;
};

}  // namespace

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& fileName, int timeoutMilliseconds) {
  return std::make_unique<SqliteStore>(fileName, timeoutMilliseconds);
}
