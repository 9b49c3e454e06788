// The store for scale: PostgreSQL through libpq, a fixed pool of connections, each
// reconnected when it is found broken. Every query is prepared, its values bound.
//
// Every wait on the database has a deadline: a database stopped rather than gone still
// acknowledges what is sent to it, so neither TCP's timeouts nor statement_timeout would
// ever fire. Connections and queries run on libpq's non-blocking calls, each wait a poll()
// bounded by the deadline of the call; a connection that misses it is dropped.
#include "server/postgres_store.h"

#include <libpq-fe.h>
#include <poll.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>

// The same tables as SQLite's; the index holds what the day's table shows, so that reading
// it is one scan of the index alone. score_counts keeps how many games of a day and mode
// have each score, so that a rank sums a few hundred counts rather than counting games.
static const char Schema[] = R"(
BEGIN;
SELECT pg_advisory_xact_lock(1196575042);
CREATE TABLE IF NOT EXISTS games (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  day INTEGER NOT NULL,
  mode SMALLINT NOT NULL,
  deal BIGINT NOT NULL,
  name TEXT NOT NULL,
  actions BYTEA NOT NULL,
  action_count INTEGER NOT NULL,
  score INTEGER NOT NULL,
  received BIGINT NOT NULL,
  fingerprint BYTEA NOT NULL UNIQUE
);
CREATE INDEX IF NOT EXISTS games_by_rank ON games (day, mode, score DESC, id)
  INCLUDE (name, action_count, received);
CREATE TABLE IF NOT EXISTS score_counts (
  day INTEGER NOT NULL,
  mode SMALLINT NOT NULL,
  score INTEGER NOT NULL,
  games BIGINT NOT NULL,
  PRIMARY KEY (day, mode, score)
);
CREATE TABLE IF NOT EXISTS pars (
  day INTEGER NOT NULL,
  mode SMALLINT NOT NULL,
  deal BIGINT NOT NULL,
  score INTEGER NOT NULL,
  actions BYTEA NOT NULL,
  found BIGINT NOT NULL,
  PRIMARY KEY (day, mode)
);
COMMIT;
)";

static const struct {
  const char* name;
  const char* sql;
} Queries[] = {
    // One statement, so one transaction: the game and its count, or neither.
    {"add",
     "WITH added AS (INSERT INTO games (day, mode, deal, name, actions, action_count, score, received, fingerprint) "
     "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (fingerprint) DO NOTHING "
     "RETURNING id, score, received), "
     "counted AS (INSERT INTO score_counts (day, mode, score, games) SELECT $1, $2, score, 1 FROM added "
     "ON CONFLICT (day, mode, score) DO UPDATE SET games = score_counts.games + 1) "
     "SELECT id, score, received FROM added"},
    {"find", "SELECT id, score, received FROM games WHERE fingerprint = $1"},
    {"better", "SELECT coalesce(sum(games), 0) FROM score_counts WHERE day = $1 AND mode = $2 AND score > $3"},
    {"table",
     "SELECT id, name, score, action_count, received FROM games WHERE day = $1 AND mode = $2 "
     "ORDER BY score DESC, id LIMIT $3"},
    {"game", "SELECT day, mode, deal, name, actions, score, received FROM games WHERE id = $1"},
    {"add_par",
     "INSERT INTO pars (day, mode, deal, score, actions, found) VALUES ($1, $2, $3, $4, $5, $6) "
     "ON CONFLICT (day, mode) DO UPDATE SET deal = excluded.deal, score = excluded.score, "
     "actions = excluded.actions, found = excluded.found WHERE excluded.score > pars.score"},
    {"par", "SELECT deal, score, actions, found FROM pars WHERE day = $1 AND mode = $2"},
    {"check", "SELECT 1"},
};

namespace {

// A result freed when it goes out of scope.
struct Result {
  explicit Result(PGresult* result) : result(result) {}
  ~Result() { PQclear(result); }
  Result(const Result&) = delete;
  int Rows() const { return PQntuples(result); }
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(result, row, column), PQgetlength(result, row, column));
  }
  int64_t Number(int row, int column) const { return std::stoll(PQgetvalue(result, row, column)); }
  // A bytea column, which comes as text in hex.
  std::vector<uint8_t> Bytes(int row, int column) const {
    size_t size = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result, row, column)), &size);
    if (!bytes) throw std::runtime_error("PostgreSQL: cannot read the moves");
    std::vector<uint8_t> value(bytes, bytes + size);
    PQfreemem(bytes);
    return value;
  }
  PGresult* result;
};

// The values of one query, all as text but bytea in binary.
struct Values {
  void Add(const std::string& text) { Add(text.data(), text.size(), 0); }
  void Add(int64_t number) {
    numbers[count] = std::to_string(number);
    Add(numbers[count].data(), numbers[count].size(), 0);
  }
  void AddBytes(const void* bytes, size_t size) { Add(static_cast<const char*>(bytes), size, 1); }
  void Add(const char* value, size_t size, int format) {
    values[count] = value;
    lengths[count] = static_cast<int>(size);
    formats[count] = format;
    count++;
  }
  static constexpr int Most = 9;
  std::string numbers[Most];
  const char* values[Most];
  int lengths[Most];
  int formats[Most];
  int count = 0;
};

using Clock = std::chrono::steady_clock;

// libpq's messages span lines; the log keeps one line a message.
std::string OneLine(std::string message) {
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  for (char& c : message)
    if (c == '\n' || c == '\t') c = ' ';
  return message;
}

// Waits until the connection's socket can be read (or written), or the deadline: false then.
bool WaitForSocket(PGconn* connection, bool writing, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd socket{PQsocket(connection), static_cast<short>(writing ? POLLOUT : POLLIN), 0};
    const int ready = poll(&socket, 1, static_cast<int>(left) + 1);
    if (ready > 0 || (ready < 0 && errno != EINTR)) return true;  // libpq finds any error itself
  }
}

// Sends what libpq holds and takes the results of one command: the first that failed, else
// the last. Null when the deadline came first or the connection broke: *why says which.
PGresult* AwaitResult(PGconn* connection, Clock::time_point deadline, std::string* why) {
  for (;;) {
    const int flushed = PQflush(connection);
    if (flushed == 0) break;
    if (flushed < 0 || !WaitForSocket(connection, true, deadline)) {
      *why = flushed < 0 ? OneLine(PQerrorMessage(connection)) : "no answer in time";
      return nullptr;
    }
  }
  PGresult* kept = nullptr;
  for (;;) {
    while (PQisBusy(connection)) {
      if (!WaitForSocket(connection, false, deadline) || !PQconsumeInput(connection)) {
        *why = PQstatus(connection) == CONNECTION_BAD ? OneLine(PQerrorMessage(connection)) : "no answer in time";
        PQclear(kept);
        return nullptr;
      }
    }
    PGresult* next = PQgetResult(connection);
    if (!next) return kept;
    if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
      PQclear(next);
    } else {
      PQclear(kept);
      kept = next;
    }
  }
}

class PostgresStore : public ScoreStore {
 public:
  PostgresStore(const std::string& address, int connections, int timeoutMilliseconds)
      : address_(address), timeout_(timeoutMilliseconds) {
    for (int i = 0; i < connections; i++) idle_.push_back(nullptr);
  }

  ~PostgresStore() override {
    for (PGconn* connection : idle_) PQfinish(connection);
  }

  Receipt Add(const StoredGame& game) override {
    const std::string fingerprint = GameFingerprint(game);
    Lease lease(*this);
    Values add;
    add.Add(game.day);
    add.Add(int64_t(game.mode));
    add.Add(int64_t(game.deal));
    add.Add(game.name);
    add.AddBytes(game.actions.data(), game.actions.size());
    add.Add(int64_t(game.actions.size()));
    add.Add(int64_t(game.score));
    add.Add(game.time);
    add.AddBytes(fingerprint.data(), fingerprint.size());
    Result added = Run(lease, "add", add, PGRES_TUPLES_OK);
    Receipt receipt{};
    if (added.Rows() == 1) {
      Read(added, receipt);
    } else {
      // Kept already, perhaps by a transaction that committed while this one waited.
      Values find;
      find.AddBytes(fingerprint.data(), fingerprint.size());
      Result found = Run(lease, "find", find, PGRES_TUPLES_OK);
      if (found.Rows() != 1) throw std::runtime_error("PostgreSQL: the stored game is not found");
      Read(found, receipt);
    }
    Values better;
    better.Add(game.day);
    better.Add(int64_t(game.mode));
    better.Add(int64_t(receipt.score));
    Result count = Run(lease, "better", better, PGRES_TUPLES_OK);
    receipt.rank = count.Number(0, 0) + 1;
    return receipt;
  }

  std::vector<TableEntry> Table(int64_t day, GameMode mode, int limit) override {
    Lease lease(*this);
    Values values;
    values.Add(day);
    values.Add(int64_t(mode));
    values.Add(int64_t(limit));
    Result rows = Run(lease, "table", values, PGRES_TUPLES_OK);
    std::vector<TableEntry> entries(rows.Rows());
    for (int row = 0; row < rows.Rows(); row++) {
      TableEntry& entry = entries[row];
      entry.id = rows.Number(row, 0);
      entry.name = rows.Text(row, 1);
      entry.score = static_cast<int32_t>(rows.Number(row, 2));
      entry.moveCount = rows.Number(row, 3);
      entry.time = rows.Number(row, 4);
    }
    RankEntries(entries);
    return entries;
  }

  bool Find(int64_t id, StoredGame& game) override {
    Lease lease(*this);
    Values values;
    values.Add(id);
    Result rows = Run(lease, "game", values, PGRES_TUPLES_OK);
    if (rows.Rows() == 0) return false;
    game.id = id;
    game.day = rows.Number(0, 0);
    game.mode = static_cast<GameMode>(rows.Number(0, 1));
    game.deal = static_cast<uint32_t>(rows.Number(0, 2));
    game.name = rows.Text(0, 3);
    game.actions = rows.Bytes(0, 4);
    game.score = static_cast<int32_t>(rows.Number(0, 5));
    game.time = rows.Number(0, 6);
    return true;
  }

  void AddPar(const Par& par) override {
    Lease lease(*this);
    Values add;
    add.Add(par.day);
    add.Add(int64_t(par.mode));
    add.Add(int64_t(par.deal));
    add.Add(int64_t(par.score));
    add.AddBytes(par.actions.data(), par.actions.size());
    add.Add(par.time);
    Run(lease, "add_par", add, PGRES_COMMAND_OK);
  }

  bool FindPar(int64_t day, GameMode mode, Par& par) override {
    Lease lease(*this);
    Values values;
    values.Add(day);
    values.Add(int64_t(mode));
    Result rows = Run(lease, "par", values, PGRES_TUPLES_OK);
    if (rows.Rows() == 0) return false;
    par.day = day;
    par.mode = mode;
    par.deal = static_cast<uint32_t>(rows.Number(0, 0));
    par.score = static_cast<int32_t>(rows.Number(0, 1));
    par.actions = rows.Bytes(0, 2);
    par.time = rows.Number(0, 3);
    return true;
  }

  void Check() override {
    Lease lease(*this);
    Run(lease, "check", Values(), PGRES_TUPLES_OK);
  }

 private:
  // One connection of the pool for one call, and the call's deadline. A broken one is
  // dropped, and the next call that takes its place connects anew. While the database is
  // lost, one call at a time tries it and the others give up at once, so that a stalled
  // database holds one request rather than every one.
  struct Lease {
    explicit Lease(PostgresStore& store) : store(store), deadline(Clock::now() + store.timeout_) {
      std::unique_lock<std::mutex> hold(store.lock_);
      if (!store.returned_.wait_until(hold, deadline, [&] { return !store.idle_.empty(); }))
        throw DatabaseUnavailable("PostgreSQL: no connection of the pool came free in time");
      if (!store.reachable_ && store.probing_)
        throw DatabaseUnavailable("PostgreSQL: still out of reach");
      probe = !store.reachable_;
      if (probe) store.probing_ = true;
      connection = store.idle_.back();
      store.idle_.pop_back();
      hold.unlock();
      if (connection && PQstatus(connection) != CONNECTION_OK) Drop();
      if (!connection) {
        std::string why;
        connection = store.Connect(deadline, why);
        fresh = true;
        if (!connection) {
          lost = true;
          Return();
          throw DatabaseUnavailable("PostgreSQL: cannot connect: " + why);
        }
      }
    }
    void Reconnect() {
      Drop();
      std::string why;
      connection = store.Connect(deadline, why);
      fresh = true;
      if (!connection) Lost("PostgreSQL: cannot connect again: " + why);
    }
    ~Lease() { Return(); }
    void Return() {
      std::lock_guard<std::mutex> hold(store.lock_);
      store.idle_.push_back(connection);
      store.returned_.notify_one();
      if (probe) store.probing_ = false;
      store.reachable_ = !lost;
    }
    // The connection is given up, and the database taken for lost until a call reaches it.
    [[noreturn]] void Lost(const std::string& message) {
      Drop();
      lost = true;
      throw DatabaseUnavailable(message);
    }
    void Drop() {
      PQfinish(connection);
      connection = nullptr;
    }
    PostgresStore& store;
    Clock::time_point deadline;
    PGconn* connection = nullptr;
    bool fresh = false;  // connected for this call
    bool probe = false;
    bool lost = false;
  };

  // A connection made, its session set and its queries prepared before the deadline, or
  // null saying why: libpq's messages hold no password. The first one makes the schema.
  PGconn* Connect(Clock::time_point deadline, std::string& why) {
    // statement_timeout ends on the database's side what the call gave up waiting for;
    // tcp_user_timeout and keepalives find a peer that has vanished from the network.
    const std::string options = "-c statement_timeout=" + std::to_string(timeout_.count());
    const char* keys[] = {"dbname", "tcp_user_timeout", "keepalives_idle", "options", "application_name", nullptr};
    const char* values[] = {address_.c_str(), "5000", "10", options.c_str(), "gribouk-server", nullptr};
    PGconn* connection = PQconnectStartParams(keys, values, 1);
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (connection && PQstatus(connection) != CONNECTION_BAD && polling != PGRES_POLLING_OK &&
           polling != PGRES_POLLING_FAILED) {
      if (!WaitForSocket(connection, polling == PGRES_POLLING_WRITING, deadline)) {
        why = "no answer in time";
        PQfinish(connection);
        return nullptr;
      }
      polling = PQconnectPoll(connection);
    }
    if (!connection || polling != PGRES_POLLING_OK) {
      why = connection ? OneLine(PQerrorMessage(connection)) : "no memory";
      PQfinish(connection);
      return nullptr;
    }
    PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);  // "already exists, skipping"
    PQsetnonblocking(connection, 1);
    if (!schemaMade_ && !Command(connection, Schema, deadline, why)) {
      PQfinish(connection);
      return nullptr;
    }
    schemaMade_ = true;
    for (const auto& query : Queries) {
      if (!PQsendPrepare(connection, query.name, query.sql, 0, nullptr)) {
        why = OneLine(PQerrorMessage(connection));
        PQfinish(connection);
        return nullptr;
      }
      Result prepared(AwaitResult(connection, deadline, &why));
      if (PQresultStatus(prepared.result) != PGRES_COMMAND_OK) {
        if (prepared.result) why = OneLine(PQresultErrorMessage(prepared.result));
        PQfinish(connection);
        return nullptr;
      }
    }
    return connection;
  }

  // Runs SQL without values (the schema's statements) before the deadline.
  static bool Command(PGconn* connection, const char* sql, Clock::time_point deadline, std::string& why) {
    if (!PQsendQuery(connection, sql)) {
      why = OneLine(PQerrorMessage(connection));
      return false;
    }
    Result done(AwaitResult(connection, deadline, &why));
    if (!done.result) return false;
    if (PQresultStatus(done.result) == PGRES_COMMAND_OK) return true;
    why = OneLine(PQresultErrorMessage(done.result));
    return false;
  }

  // Runs a prepared query before the lease's deadline; a lost connection, a deadline missed,
  // or a database shutting down or starting is DatabaseUnavailable, any other failure a fault.
  // A connection of the pool that the database closed meanwhile (it was restarted) is made
  // anew once: every call of the store may be run twice, a game being kept once.
  static Result Run(Lease& lease, const char* query, const Values& values, ExecStatusType expected) {
    for (bool again = false;; again = true) {
      std::string why;
      PGresult* answer = nullptr;
      if (PQsendQueryPrepared(lease.connection, query, values.count, values.values, values.lengths, values.formats, 0))
        answer = AwaitResult(lease.connection, lease.deadline, &why);
      else
        why = OneLine(PQerrorMessage(lease.connection));
      Result result(answer);
      if (answer && PQresultStatus(answer) == expected) return Result(std::exchange(result.result, nullptr));
      if (answer) why = OneLine(PQresultErrorMessage(answer));
      const std::string message = std::string("PostgreSQL: ") + query + ": " + why;
      if (PQstatus(lease.connection) == CONNECTION_BAD && !lease.fresh && !again) {
        lease.Reconnect();
        continue;
      }
      const char* state = answer ? PQresultErrorField(answer, PG_DIAG_SQLSTATE) : nullptr;
      // 08: the connection; 57P: shutting down or starting; 57014: the query timed out; 53: resources.
      if (PQstatus(lease.connection) != CONNECTION_OK || !state || strncmp(state, "08", 2) == 0 ||
          strncmp(state, "57", 2) == 0 || strncmp(state, "53", 2) == 0)
        lease.Lost(message);
      throw std::runtime_error(message);
    }
  }

  static void Read(const Result& rows, Receipt& receipt) {
    receipt.id = rows.Number(0, 0);
    receipt.score = static_cast<int32_t>(rows.Number(0, 1));
    receipt.time = rows.Number(0, 2);
  }

  std::string address_;
  std::chrono::milliseconds timeout_;
  std::atomic<bool> schemaMade_{false};
  std::mutex lock_;
  std::condition_variable returned_;
  std::vector<PGconn*> idle_;  // nullptr: a place of the pool not connected now
  bool reachable_ = true;      // false from a call that lost the database to one that reaches it
  bool probing_ = false;       // a call tries the database while it is lost
};

}  // namespace

std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& address, int connections, int timeoutMilliseconds) {
  return std::make_unique<PostgresStore>(address, connections, timeoutMilliseconds);
}

std::string RefusedAddress(const std::string& database) {
  if (!IsPostgresAddress(database)) return "";
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(database.c_str(), &error);
  if (!options) {
    // libpq's message quotes no value of the address.
    const std::string why = error ? OneLine(error) : "no memory";
    PQfreemem(error);
    return "--database: libpq cannot read it: " + why;
  }
  bool password = false;
  for (PQconninfoOption* option = options; option->keyword; option++)
    if ((strcmp(option->keyword, "password") == 0 || strcmp(option->keyword, "sslpassword") == 0) && option->val &&
        *option->val)
      password = true;
  PQconninfoFree(options);
  return password ? "no password in --database: put it in PGPASSWORD or a PGPASSFILE" : "";
}
