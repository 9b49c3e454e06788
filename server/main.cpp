// gribouk-server: the page's site folder and the day's table of games, over HTTP.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "server/access_log.h"
#include "server/http_server.h"
#include "server/par_search.h"
#include "server/request_parts.h"
#include "server/score_store.h"
#include "server/scores_api.h"
#include "server/site_files.h"
#include "server/submission.h"
#include "server/worker_pool.h"

namespace {

struct Options {
  std::string database = "scores.sqlite";
  std::string site;
  std::string log;
  int threads = 64;
  int connections = 8;
  int databaseTimeoutMilliseconds = DefaultDatabaseTimeoutMilliseconds;
  int tableCacheMilliseconds = DefaultTableCacheMilliseconds;
  RateLimits limits;
  ParSettings par{60, 0, DefaultParThreads()};
  HttpSettings http;
};

const char Usage[] =
    "usage: gribouk-server [--database FILE|postgresql://USER@HOST:PORT/DB|'host=H dbname=DB ...']\n"
    "                      [--site DIR]\n"
    "                      [--host ADDRESS] [--port N] [--threads N] [--db-connections N]\n"
    "                      [--games-a-minute N] [--moves-a-minute N] [--forwarded-for]\n"
    "                      [--table-cache-ms N] [--par-seconds N] [--par-threads N]\n"
    "                      [--par-nodes N] [--par-max-width N] [--log FILE] [--io-threads N]\n"
    "                      [--max-head-bytes N] [--head-ms N] [--body-ms N] [--idle-ms N]\n"
    "                      [--max-connections N] [--connections-per-address N] [--db-timeout-ms N]\n"
    "  --database        an SQLite file (default scores.sqlite, made at the first start) or a\n"
    "                    PostgreSQL address; its password comes from PGPASSWORD or PGPASSFILE\n"
    "  --site            the page's site folder, served at /\n"
    "  --host, --port    where to listen (default 127.0.0.1:8356; port 0: any free port)\n"
    "  --threads         calls of the API answered at once (default 64); four times as many\n"
    "                    wait their turn, and more are answered 503\n"
    "  --db-connections  PostgreSQL connections (default 8)\n"
    "  --db-timeout-ms   how long a request waits on the database before it is answered 503\n"
    "                    (default 800)\n"
    "  --games-a-minute  games one address may submit a minute (default 6)\n"
    "  --moves-a-minute  moves one address may submit a minute (default 200000)\n"
    "  --forwarded-for   behind a load balancer: a client's address is the last one the\n"
    "                    balancer added to X-Forwarded-For\n"
    "  --table-cache-ms  how long a table read is answered again unless a game kept here\n"
    "                    enters it (default 1000; 0: every read goes to the database)\n"
    "  --par-seconds     how long the par of each Normal deal of the day is searched, once,\n"
    "                    unless the database holds it (default 60; 0: this server searches none)\n"
    "  --par-threads     threads of that search (default a quarter of the cores)\n"
    "  --par-nodes       at most this many positions as well (default no limit); the same\n"
    "                    number gives the same par\n"
    "  --par-max-width   the search's widest beam (default 65536: about 200 MB)\n"
    "  --log             the access log's file, opened again on SIGHUP (default standard output)\n"
    "  --io-threads      threads that read and write the connections (default 2)\n"
    "  --max-head-bytes  a request's line and header fields at most (default 16384): 431\n"
    "  --head-ms         a request's head must come within this (default 10000)\n"
    "  --body-ms         its body within this after it, and an answer be taken (default 10000)\n"
    "  --idle-ms         an idle connection is closed after this (default 2000)\n"
    "  --max-connections connections open at once (default 10000); more wait to be accepted\n"
    "  --connections-per-address  connections of one client at once (default 256; an IPv6\n"
    "                    client is its /64; none with --forwarded-for)\n";

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

template <typename Number>
bool ReadCount(const char* text, long long least, long long most, Number& value) {
  char* end = nullptr;
  errno = 0;
  const long long number = strtoll(text, &end, 10);
  if (*text == '\0' || *end != '\0' || errno != 0 || number < least || number > most) return false;
  value = static_cast<Number>(number);
  return true;
}

bool ReadOptions(int argc, char** argv, Options& options) {
  HttpSettings& http = options.http;
  for (int i = 1; i < argc; i++) {
    const std::string option = argv[i];
    if (option == "--forwarded-for") {
      http.forwardedFor = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    int games = 0, moves = 0;
    bool ok = true;
    if (option == "--database") options.database = value;
    else if (option == "--site") options.site = value;
    else if (option == "--log") options.log = value;
    else if (option == "--host") http.host = value;
    else if (option == "--port") ok = ReadCount(value, 0, 65535, http.port);
    else if (option == "--threads") ok = ReadCount(value, 1, 1024, options.threads);
    else if (option == "--io-threads") ok = ReadCount(value, 1, 64, http.ioThreads);
    else if (option == "--max-head-bytes") ok = ReadCount(value, 1024, 1 << 20, http.maxHeadBytes);
    else if (option == "--head-ms") ok = ReadCount(value, 1, 600000, http.headMilliseconds);
    else if (option == "--body-ms") ok = ReadCount(value, 1, 600000, http.bodyMilliseconds);
    else if (option == "--idle-ms") ok = ReadCount(value, 1, 600000, http.idleMilliseconds);
    else if (option == "--max-connections") ok = ReadCount(value, 1, 1000000, http.maxConnections);
    else if (option == "--connections-per-address") ok = ReadCount(value, 1, 1000000, http.connectionsPerAddress);
    else if (option == "--table-cache-ms") ok = ReadCount(value, 0, 60000, options.tableCacheMilliseconds);
    else if (option == "--db-connections") ok = ReadCount(value, 1, 256, options.connections);
    else if (option == "--db-timeout-ms") ok = ReadCount(value, 10, 60000, options.databaseTimeoutMilliseconds);
    else if (option == "--par-seconds") ok = ReadCount(value, 0, 86400, options.par.seconds);
    else if (option == "--par-threads") ok = ReadCount(value, 1, 256, options.par.threads);
    else if (option == "--par-nodes") ok = ReadCount(value, 1, 1LL << 40, options.par.nodes);
    else if (option == "--par-max-width") ok = ReadCount(value, 16, 1 << 20, options.par.maxWidth);
    else if (option == "--games-a-minute") ok = ReadCount(value, 1, 100000000, games), options.limits.gamesAMinute = games;
    else if (option == "--moves-a-minute") ok = ReadCount(value, 1, 2000000000, moves), options.limits.movesAMinute = moves;
    else ok = false;
    if (!ok) return false;
  }
  return true;
}

// Each connection is a descriptor: the limit is raised as far as allowed, and the connections
// kept within it, with room for the database's and the site's files.
void FitConnectionsToDescriptors(Options& options) {
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  getrlimit(RLIMIT_NOFILE, &limit);
  const long long room = static_cast<long long>(limit.rlim_cur) - 64 - options.connections;
  if (room < options.http.maxConnections) {
    options.http.maxConnections = static_cast<int>(std::max(16LL, room));
    fprintf(stderr, "gribouk-server: at most %d connections, as the descriptor limit allows\n",
            options.http.maxConnections);
  }
}

// An answer of the API, without its body.
HttpReply ReplyHead(const Answer& answer) {
  HttpReply reply;
  reply.status = answer.status;
  reply.headers = answer.headers;
  reply.headers.emplace_back("Cache-Control", "no-store");
  return reply;
}

HttpReply Reply(const Answer& answer) {
  HttpReply reply = ReplyHead(answer);
  reply.body = answer.body;
  return reply;
}

// A cached answer is sent from the cache: many requests read it at once, none copies it.
HttpReply Reply(const std::shared_ptr<const Answer>& answer) {
  HttpReply reply = ReplyHead(*answer);
  reply.sharedBody = std::shared_ptr<const std::string>(answer, &answer->body);
  return reply;
}

// Runs one call of the API: a database that cannot be reached is 503 (the API tells the
// outage), any other failure 500, told on stderr without the request's content.
template <typename Call>
HttpReply Answered(Call call) {
  try {
    return Reply(call());
  } catch (const DatabaseUnavailable&) {
    return Reply(UnavailableAnswer());
  } catch (const std::exception& failure) {
    fprintf(stderr, "gribouk-server: %s\n", failure.what());
    return Reply(ErrorAnswer(500, RefusedInternal, "the server failed to answer"));
  }
}

Handling Immediately(HttpReply reply) { return Handling{std::move(reply), nullptr}; }

Handling OnThePool(std::function<HttpReply()> call) { return Handling{HttpReply(), std::move(call)}; }

Handling WrongMethod(const char* allowed) {
  HttpReply reply = ErrorReply(405, RefusedMethod, std::string("this path takes ") + allowed);
  reply.headers.emplace_back("Allow", allowed);
  return Immediately(std::move(reply));
}

// What each request asks for. Calls that may wait on the database go to the pool; the day's
// deals and the site's files need none and are answered on the spot.
Handling Route(const HttpRequest& request, ScoresApi& api, const std::string& site) {
  const bool get = request.method == "GET" || request.method == "HEAD";
  const std::string_view path = request.path;
  if (path == "/api/games") {
    if (request.method != "POST") return WrongMethod("POST");
    return OnThePool([&api, body = std::string(request.body), client = std::string(request.client)] {
      return Answered([&] { return api.Submit(body, client, Now()); });
    });
  }
  if (path == "/api/table") {
    if (!get) return WrongMethod("GET, HEAD");
    // A table still in the cache waits for no thread of the pool, which may be waiting on the
    // database.
    std::shared_ptr<const Answer> cached;
    if (api.TableFromCache(QueryParameter(request.query, "mode"), QueryParameter(request.query, "day"),
                           QueryParameter(request.query, "limit"), Now(), cached))
      return Immediately(Reply(cached));
    return OnThePool([&api, query = std::string(request.query)] {
      return Answered([&] {
        return api.Table(QueryParameter(query, "mode"), QueryParameter(query, "day"), QueryParameter(query, "limit"), Now());
      });
    });
  }
  if (path.rfind("/api/games/", 0) == 0 && path.find('/', 11) == std::string_view::npos) {
    if (!get) return WrongMethod("GET, HEAD");
    std::string id;
    if (!DecodePath(path.substr(11), id)) id = "?";
    return OnThePool([&api, id] { return Answered([&] { return api.Game(id); }); });
  }
  if (path == "/api/health") {
    if (!get) return WrongMethod("GET, HEAD");
    return OnThePool([&api] { return Answered([&] { return api.Health(); }); });
  }
  if (path == "/api/today") {
    if (!get) return WrongMethod("GET, HEAD");
    return Immediately(Answered([&] { return api.Today(Now()); }));
  }
  if (path.rfind("/api/", 0) == 0) return Immediately(ErrorReply(404, RefusedNotFound, "no such request"));
  if (!get) return WrongMethod("GET, HEAD");
  HttpReply file;
  if (!ReadSiteFile(site, path, file.body, file.contentType)) return Immediately(ErrorReply(404, RefusedNotFound, "no such file"));
  return Immediately(std::move(file));
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
    fputs(Usage, stdout);
    return 0;
  }
  if (!ReadOptions(argc, argv, options)) {
    fputs(Usage, stderr);
    return 2;
  }
  if (const std::string refused = RefusedAddress(options.database); !refused.empty()) {
    fprintf(stderr, "gribouk-server: %s\n", refused.c_str());
    return 2;
  }
  struct stat folder;
  if (!options.site.empty() && (stat(options.site.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))) {
    fprintf(stderr, "gribouk-server: no site folder at %s\n", options.site.c_str());
    return 1;
  }
  // Signals are taken by one thread that waits for them, so none comes mid-call (every thread
  // is started after this, and inherits the mask): a stop asks the server to finish, SIGHUP
  // opens the log again.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  AccessLog log;
  if (!options.log.empty() && !log.Open(options.log)) {
    fprintf(stderr, "gribouk-server: cannot open the log %s: %s\n", options.log.c_str(), strerror(errno));
    return 1;
  }
  FitConnectionsToDescriptors(options);

  std::unique_ptr<ScoreStore> store;
  try {
    store = OpenStore(options.database, options.connections, options.databaseTimeoutMilliseconds);
  } catch (const std::exception& failure) {
    fprintf(stderr, "gribouk-server: %s\n", failure.what());
    return 1;
  }
  ScoresApi api(*store, options.limits, options.tableCacheMilliseconds);
  // A database not up yet is no reason to stay down: what needs it is answered 503 until it
  // answers.
  try {
    api.Health();
  } catch (const DatabaseUnavailable&) {
    fputs("gribouk-server: answering 503 until the database answers\n", stderr);
  } catch (const std::exception& failure) {
    fprintf(stderr, "gribouk-server: %s\n", failure.what());
    return 1;
  }

  WorkerPool pool(options.threads, options.threads * 4);
  const std::string site = options.site;
  HttpServer server(options.http, [&api, site](const HttpRequest& request) { return Route(request, api, site); }, pool,
                    log);
  const int port = server.Listen();
  if (port < 0) return 1;
  printf("gribouk-server: listening on http://%s:%d/ (%s)\n", options.http.host.c_str(), port,
         IsPostgresAddress(options.database) ? "PostgreSQL" : "SQLite");
  fflush(stdout);

  std::thread waiter([&server, &log, signals] {
    for (;;) {
      int signalNumber = 0;
      sigwait(&signals, &signalNumber);
      if (signalNumber != SIGHUP) break;
      if (!log.Reopen()) fprintf(stderr, "gribouk-server: cannot open the log again: %s\n", strerror(errno));
    }
    server.Stop();
  });
  waiter.detach();
  // Once the server stops, the par's search is cancelled and waited for.
  std::unique_ptr<ParSearch> par;
  if (options.par.seconds > 0)
    par = std::make_unique<ParSearch>(*store, options.par, Now, [&api](int64_t day) { api.ParFound(day); });
  server.Run();
  pool.Stop();
  return 0;
}
