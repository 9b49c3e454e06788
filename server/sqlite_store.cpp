// The embedded store: one SQLite file, one connection, one request at a time.
#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <mutex>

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

class SqliteStore : public ScoreStore {
 public:
  explicit SqliteStore(const std::string& fileName) {
    if (sqlite3_open_v2(fileName.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
      Fail("cannot open the database");
    sqlite3_busy_timeout(db_, 5000);
    // WAL with a full sync: a commit is on the disk before it returns.
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    Exec(Schema);
    insert_ = Prepare(
        "INSERT INTO games (day, mode, deal, name, actions, action_count, score, received, fingerprint) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (fingerprint) DO NOTHING");
    count_ = Prepare(
        "INSERT INTO score_counts (day, mode, score, games) VALUES (?, ?, ?, 1) "
        "ON CONFLICT (day, mode, score) DO UPDATE SET games = games + 1");
    begin_ = Prepare("BEGIN IMMEDIATE");
    commit_ = Prepare("COMMIT");
    rollback_ = Prepare("ROLLBACK");
    byFingerprint_ = Prepare("SELECT id, score, received FROM games WHERE fingerprint = ?");
    better_ = Prepare("SELECT coalesce(sum(games), 0) FROM score_counts WHERE day = ? AND mode = ? AND score > ?");
    table_ = Prepare(
        "SELECT id, name, score, action_count, received FROM games WHERE day = ? AND mode = ? "
        "ORDER BY score DESC, id LIMIT ?");
    byId_ = Prepare("SELECT day, mode, deal, name, actions, score, received FROM games WHERE id = ?");
    addPar_ = Prepare(
        "INSERT INTO pars (day, mode, deal, score, actions, found) VALUES (?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (day, mode) DO UPDATE SET deal = excluded.deal, score = excluded.score, "
        "actions = excluded.actions, found = excluded.found WHERE excluded.score > pars.score");
    par_ = Prepare("SELECT deal, score, actions, found FROM pars WHERE day = ? AND mode = ?");
  }

  ~SqliteStore() override {
    for (sqlite3_stmt* statement :
         {insert_, count_, begin_, commit_, rollback_, byFingerprint_, better_, table_, byId_, addPar_, par_})
      sqlite3_finalize(statement);
    sqlite3_close(db_);
  }

  Receipt Add(const StoredGame& game) override {
    std::lock_guard<std::mutex> hold(lock_);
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
    if (sqlite3_step(byFingerprint_) != SQLITE_ROW) Fail("the stored game is not found");
    receipt.id = sqlite3_column_int64(byFingerprint_, 0);
    receipt.score = sqlite3_column_int(byFingerprint_, 1);
    receipt.time = sqlite3_column_int64(byFingerprint_, 2);

    Statement better(better_);
    sqlite3_bind_int64(better_, 1, game.day);
    sqlite3_bind_int(better_, 2, game.mode);
    sqlite3_bind_int(better_, 3, receipt.score);
    if (sqlite3_step(better_) != SQLITE_ROW) Fail("cannot rank the game");
    receipt.rank = sqlite3_column_int64(better_, 0) + 1;
    return receipt;
  }

  std::vector<TableEntry> Table(int64_t day, GameMode mode, int limit) override {
    std::lock_guard<std::mutex> hold(lock_);
    Statement table(table_);
    sqlite3_bind_int64(table_, 1, day);
    sqlite3_bind_int(table_, 2, mode);
    sqlite3_bind_int(table_, 3, limit);
    std::vector<TableEntry> entries;
    int status;
    while ((status = sqlite3_step(table_)) == SQLITE_ROW) {
      TableEntry entry{};
      entry.id = sqlite3_column_int64(table_, 0);
      entry.name = Text(table_, 1);
      entry.score = sqlite3_column_int(table_, 2);
      entry.moveCount = sqlite3_column_int64(table_, 3);
      entry.time = sqlite3_column_int64(table_, 4);
      entries.push_back(std::move(entry));
    }
    if (status != SQLITE_DONE) Fail("cannot read the table");
    RankEntries(entries);
    return entries;
  }

  bool Find(int64_t id, StoredGame& game) override {
    std::lock_guard<std::mutex> hold(lock_);
    Statement find(byId_);
    sqlite3_bind_int64(byId_, 1, id);
    const int status = sqlite3_step(byId_);
    if (status == SQLITE_DONE) return false;
    if (status != SQLITE_ROW) Fail("cannot read the game");
    game.id = id;
    game.day = sqlite3_column_int64(byId_, 0);
    game.mode = static_cast<GameMode>(sqlite3_column_int(byId_, 1));
    game.deal = static_cast<uint32_t>(sqlite3_column_int64(byId_, 2));
    game.name = Text(byId_, 3);
    game.actions = Bytes(byId_, 4);
    game.score = sqlite3_column_int(byId_, 5);
    game.time = sqlite3_column_int64(byId_, 6);
    return true;
  }

  void AddPar(const Par& par) override {
    std::lock_guard<std::mutex> hold(lock_);
    Statement add(addPar_);
    sqlite3_bind_int64(addPar_, 1, par.day);
    sqlite3_bind_int(addPar_, 2, par.mode);
    sqlite3_bind_int64(addPar_, 3, par.deal);
    sqlite3_bind_int(addPar_, 4, par.score);
    sqlite3_bind_blob(addPar_, 5, par.actions.data(), par.actions.size(), SQLITE_STATIC);
    sqlite3_bind_int64(addPar_, 6, par.time);
    if (sqlite3_step(addPar_) != SQLITE_DONE) Fail("cannot store the par");
  }

  bool FindPar(int64_t day, GameMode mode, Par& par) override {
    std::lock_guard<std::mutex> hold(lock_);
    Statement find(par_);
    sqlite3_bind_int64(par_, 1, day);
    sqlite3_bind_int(par_, 2, mode);
    const int status = sqlite3_step(par_);
    if (status == SQLITE_DONE) return false;
    if (status != SQLITE_ROW) Fail("cannot read the par");
    par.day = day;
    par.mode = mode;
    par.deal = static_cast<uint32_t>(sqlite3_column_int64(par_, 0));
    par.score = sqlite3_column_int(par_, 1);
    par.actions = Bytes(par_, 2);
    par.time = sqlite3_column_int64(par_, 3);
    return true;
  }

 private:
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
    if (sqlite3_step(insert_) != SQLITE_DONE) Fail("cannot store the game");
    if (sqlite3_changes(db_) == 0) return;  // kept already
    Statement count(count_);
    sqlite3_bind_int64(count_, 1, game.day);
    sqlite3_bind_int(count_, 2, game.mode);
    sqlite3_bind_int(count_, 3, game.score);
    if (sqlite3_step(count_) != SQLITE_DONE) Fail("cannot count the game");
  }

  // Runs a statement without values; a failure is told unless what is null.
  void Step(sqlite3_stmt* statement, const char* what) {
    Statement once(statement);
    if (sqlite3_step(statement) != SQLITE_DONE && what) Fail(what);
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

  static std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return std::string(text ? text : "", sqlite3_column_bytes(statement, column));
  }

  static std::vector<uint8_t> Bytes(sqlite3_stmt* statement, int column) {
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement, column));
    return std::vector<uint8_t>(bytes, bytes + sqlite3_column_bytes(statement, column));
  }

  [[noreturn]] void Fail(const char* what) {
    const std::string message = std::string("SQLite: ") + what + ": " + (db_ ? sqlite3_errmsg(db_) : "no memory");
    const int code = db_ ? sqlite3_errcode(db_) : SQLITE_NOMEM;
    // A locked or unreadable file may come back; the request is answered 503.
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_IOERR || code == SQLITE_FULL ||
        code == SQLITE_CANTOPEN)
      throw DatabaseUnavailable(message);
    throw std::runtime_error(message);
  }

  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail("cannot set the database up");
  }

  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) Fail("cannot prepare a query");
    return statement;
  }

  std::mutex lock_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* count_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* byFingerprint_ = nullptr;
  sqlite3_stmt* better_ = nullptr;
  sqlite3_stmt* table_ = nullptr;
  sqlite3_stmt* byId_ = nullptr;
  sqlite3_stmt* addPar_ = nullptr;
  sqlite3_stmt* par_ = nullptr;
};

}  // namespace

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& fileName) {
  return std::make_unique<SqliteStore>(fileName);
}
