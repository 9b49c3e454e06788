// gribouk-server: the page's site folder and the day's table of games, over HTTP.
#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "server/par_search.h"
#include "server/score_store.h"
#include "server/scores_api.h"
#include "server/submission.h"
#include "server/worker_pool.h"

namespace {

struct Options {
  std::string database = "scores.sqlite";
  std::string site;
  std::string host = "127.0.0.1";
  int port = 8356;
  int threads = 64;
  int connections = 8;
  int databaseTimeoutMilliseconds = DefaultDatabaseTimeoutMilliseconds;
  bool forwardedFor = false;
  int tableCacheMilliseconds = DefaultTableCacheMilliseconds;
  RateLimits limits;
  ParSettings par{60, 0, DefaultParThreads()};
};

const char Usage[] =
    "usage: gribouk-server [--database FILE|postgresql://USER@HOST:PORT/DB|'host=H dbname=DB ...']\n"
    "                      [--site DIR]\n"
    "                      [--host ADDRESS] [--port N] [--threads N] [--db-connections N]\n"
    "                      [--games-a-minute N] [--moves-a-minute N] [--forwarded-for]\n"
    "                      [--table-cache-ms N] [--par-seconds N] [--par-threads N]\n"
    "                      [--par-nodes N] [--db-timeout-ms N]\n"
    "  --database        an SQLite file (default scores.sqlite, made at the first start) or a\n"
    "                    PostgreSQL address; its password comes from PGPASSWORD or PGPASSFILE\n"
    "  --site            the page's site folder, served at /\n"
    "  --host, --port    where to listen (default 127.0.0.1:8356; port 0: any free port)\n"
    "  --threads         connections answered at once (default 64); more wait their turn\n"
    "  --db-connections  PostgreSQL connections (default 8)\n"
    "  --db-timeout-ms   how long a request waits on the database before it is answered 503\n"
    "                    (default 800)\n"
    "  --games-a-minute  games one address may submit a minute (default 6)\n"
    "  --moves-a-minute  moves one address may submit a minute (default 200000)\n"
    "  --forwarded-for   behind a load balancer: a client's address is the last one of the\n"
    "                    X-Forwarded-For header the balancer sets\n"
    "  --table-cache-ms  how long a table read is answered again unless a game kept here\n"
    "                    enters it (default 1000; 0: every read goes to the database)\n"
    "  --par-seconds     how long the par of each Normal deal of the day is searched, once,\n"
    "                    unless the database holds it (default 60; 0: this server searches none)\n"
    "  --par-threads     threads of that search (default a quarter of the cores)\n"
    "  --par-nodes       at most this many positions as well (default no limit); the same\n"
    "                    number gives the same par\n";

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
  for (int i = 1; i < argc; i++) {
    const std::string option = argv[i];
    if (option == "--forwarded-for") {
      options.forwardedFor = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    int games = 0, moves = 0;
    bool ok = true;
    if (option == "--database") options.database = value;
    else if (option == "--site") options.site = value;
    else if (option == "--host") options.host = value;
    else if (option == "--port") ok = ReadCount(value, 0, 65535, options.port);
    else if (option == "--threads") ok = ReadCount(value, 1, 1024, options.threads);
    else if (option == "--table-cache-ms") ok = ReadCount(value, 0, 60000, options.tableCacheMilliseconds);
    else if (option == "--db-connections") ok = ReadCount(value, 1, 256, options.connections);
    else if (option == "--db-timeout-ms") ok = ReadCount(value, 10, 60000, options.databaseTimeoutMilliseconds);
    else if (option == "--par-seconds") ok = ReadCount(value, 0, 86400, options.par.seconds);
    else if (option == "--par-threads") ok = ReadCount(value, 1, 256, options.par.threads);
    else if (option == "--par-nodes") ok = ReadCount(value, 1, 1LL << 40, options.par.nodes);
    else if (option == "--games-a-minute") ok = ReadCount(value, 1, 100000000, games), options.limits.gamesAMinute = games;
    else if (option == "--moves-a-minute") ok = ReadCount(value, 1, 2000000000, moves), options.limits.movesAMinute = moves;
    else ok = false;
    if (!ok) return false;
  }
  return true;
}

void Send(httplib::Response& response, const Answer& answer) {
  response.status = answer.status;
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-Content-Type-Options", "nosniff");
  for (const auto& [name, value] : answer.headers) response.set_header(name, value);
  response.set_content(answer.body, "application/json; charset=utf-8");
}

// Runs one call of the API: a database that cannot be reached is 503 (the API tells the
// outage), any other failure 500, told on stderr without the request's content.
template <typename Call>
void Answered(httplib::Response& response, Call call) {
  try {
    Send(response, call());
  } catch (const DatabaseUnavailable&) {
    Send(response, UnavailableAnswer());
  } catch (const std::exception& failure) {
    fprintf(stderr, "gribouk-server: %s\n", failure.what());
    Send(response, ErrorAnswer(500, "the server failed to answer"));
  }
}

std::string Parameter(const httplib::Request& request, const char* name) {
  return request.has_param(name) ? request.get_param_value(name) : std::string();
}

// The address a submission counts against: the peer's, or behind a balancer the one it saw.
std::string ClientAddress(const httplib::Request& request, bool forwardedFor) {
  if (!forwardedFor || !request.has_header("X-Forwarded-For")) return request.remote_addr;
  const std::string chain = request.get_header_value("X-Forwarded-For");
  const size_t comma = chain.rfind(',');
  std::string last = chain.substr(comma == std::string::npos ? 0 : comma + 1);
  last.erase(0, last.find_first_not_of(' '));
  last.erase(last.find_last_not_of(' ') + 1);
  return last.empty() ? request.remote_addr : last.substr(0, 64);
}

void Route(httplib::Server& server, ScoresApi& api, bool forwardedFor) {
  server.Post("/api/games", [&api, forwardedFor](const httplib::Request& request, httplib::Response& response) {
    Answered(response, [&] { return api.Submit(request.body, ClientAddress(request, forwardedFor), Now()); });
  });
  server.Get("/api/table", [&api](const httplib::Request& request, httplib::Response& response) {
    Answered(response, [&] {
      return api.Table(Parameter(request, "mode"), Parameter(request, "day"), Parameter(request, "limit"), Now());
    });
  });
  server.Get(R"(/api/games/([^/]*))", [&api](const httplib::Request& request, httplib::Response& response) {
    Answered(response, [&] { return api.Game(request.matches[1]); });
  });
  server.Get("/api/today", [&api](const httplib::Request&, httplib::Response& response) {
    Answered(response, [&] { return api.Today(Now()); });
  });
  server.Get("/api/health", [&api](const httplib::Request&, httplib::Response& response) {
    Answered(response, [&] { return api.Health(); });
  });
  // Whatever the library refused on its own (a body too large, a path unknown under /api/)
  // still says what was wrong.
  server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
    if (!response.body.empty()) return;
    // The library takes at most 8 KiB as a form, whatever the limit of other bodies.
    if (response.status == 413 && request.get_header_value("Content-Type").find("form-urlencoded") != std::string::npos)
      Send(response, ErrorAnswer(413, "a form is limited to 8 KiB: send the game as application/json"));
    else if (response.status == 413) Send(response, ErrorAnswer(413, "the body is larger than 1 MiB"));
    else if (request.path.rfind("/api/", 0) == 0) Send(response, ErrorAnswer(response.status, "no such request"));
  });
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
  // Stopping asks the server to finish: a thread waits for the signal, so none comes mid-call.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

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

  httplib::Server server;
  const size_t threads = options.threads;
  server.new_task_queue = [threads] { return new WorkerPool(threads, threads * 4); };
  server.set_payload_max_length(MaxBodyBytes);
  server.set_keep_alive_max_count(1000);
  // An answer's head and body go out in two writes; without this, the second waits for the
  // client's delayed acknowledgement of the first (some 40 ms).
  server.set_tcp_nodelay(true);
  // A connection keeps its thread while it is open: an idle one is closed after 2 s.
  server.set_keep_alive_timeout(2);
  server.set_read_timeout(5, 0);
  server.set_write_timeout(5, 0);
  if (!options.site.empty() && !server.set_mount_point("/", options.site)) {
    fprintf(stderr, "gribouk-server: no site folder at %s\n", options.site.c_str());
    return 1;
  }
  Route(server, api, options.forwardedFor);

  const int port = options.port == 0 ? server.bind_to_any_port(options.host) : options.port;
  if (port < 0 || (options.port != 0 && !server.bind_to_port(options.host, options.port))) {
    fprintf(stderr, "gribouk-server: cannot listen on %s:%d\n", options.host.c_str(), options.port);
    return 1;
  }
  printf("gribouk-server: listening on http://%s:%d/ (%s)\n", options.host.c_str(), port,
         IsPostgresAddress(options.database) ? "PostgreSQL" : "SQLite");
  fflush(stdout);

  std::thread stopper([&server, stopSignals] {
    int signalNumber = 0;
    sigwait(&stopSignals, &signalNumber);
    server.stop();
  });
  stopper.detach();
  // Once the server stops, the par's search is cancelled and waited for.
  std::unique_ptr<ParSearch> par;
  if (options.par.seconds > 0)
    par = std::make_unique<ParSearch>(*store, options.par, Now, [&api](int64_t day) { api.ParFound(day); });
  return server.listen_after_bind() ? 0 : 1;
}
