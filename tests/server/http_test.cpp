// The HTTP layer as a hostile or careless client meets it, in raw bytes to a real gribouk-server:
// bounds on heads and bodies, deadlines, caps on connections, framing, the site's paths and
// the access log.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "server/access_log.h"
#include "server/refusal.h"
#include "server/request_parts.h"
#include "tests/server/http_client.h"
#include "tests/server/server_process.h"

namespace fs = std::filesystem;

class Http : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = NewSqliteDatabase();  // a fresh folder's scores.sqlite
    site_ = fs::path(folder_).parent_path() / "site";
    fs::create_directories(site_);
    std::ofstream(site_ / "a.txt") << "A\n";
    std::ofstream(site_ / "index.html") << "<p>Gribouk</p>\n";
  }
  void TearDown() override { fs::remove_all(fs::path(folder_).parent_path()); }
  std::unique_ptr<ServerProcess> Start(std::vector<std::string> options = {}) {
    options.insert(options.begin(), {"--database", folder_, "--par-seconds", "0", "--site", site_.string()});
    auto server = std::make_unique<ServerProcess>(options);
    EXPECT_TRUE(server->running());
    return server;
  }
  std::string folder_;
  fs::path site_;
};

static std::string Get(const std::string& path, const std::string& headers = "") {
  return "GET " + path + " HTTP/1.1\r\nHost: t\r\n" + headers + "\r\n";
}

// Requests that differ only in their bytes: the status, whether the connection is closed after
// it, a header the answer must carry, and a refusal's code.
TEST_F(Http, EachRequestGetsItsStatusAndBadFramingClosesTheConnection) {
  auto server = Start();
  const std::string chunkTooLarge = "POST /api/games HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n100001\r\n" +
                                    std::string(0x100001, 'x') + "\r\n0\r\n\r\n";
  const struct {
    const char* what;
    std::string request;
    int status;
    bool closed;
    const char* header;  // "name: value", or ""
    const char* code = "";  // a refusal's
  } cases[] = {
      {"a site file", Get("/a.txt"), 200, false, "x-content-type-options: nosniff"},
      {"its type", Get("/a.txt"), 200, false, "content-type: text/plain"},
      {"the index", Get("/"), 200, false, "content-type: text/html"},
      {"a NUL before another extension", Get("/a.txt%00.html"), 404, false, "", RefusedNotFound},
      {"a bad escape", Get("/a.txt%zz"), 404, false, "", RefusedNotFound},
      {"an escape cut short", Get("/a.txt%4"), 404, false, "", RefusedNotFound},
      {"a way out of the site", Get("/../a.txt"), 404, false, "", RefusedNotFound},
      {"an API answer", Get("/api/today"), 200, false, "x-content-type-options: nosniff"},
      {"a known path, another method", "PUT /api/games HTTP/1.1\r\nHost: t\r\nContent-Length: 0\r\n\r\n", 405, false,
       "allow: POST", RefusedMethod},
      {"a read posted", "POST /api/table HTTP/1.1\r\nHost: t\r\nContent-Length: 0\r\n\r\n", 405, false,
       "allow: GET, HEAD", RefusedMethod},
      {"both framings",
       "POST /api/games HTTP/1.1\r\nHost: t\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400,
       true, "connection: close", RefusedMalformed},
      {"a framing that is not chunked", "POST /api/games HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: gzip\r\n\r\n", 400,
       true, "", RefusedMalformed},
      {"a negative length", "POST /api/games HTTP/1.1\r\nHost: t\r\nContent-Length: -1\r\n\r\n", 400, true, "",
       RefusedMalformed},
      {"a chunked body over 1 MiB", chunkTooLarge, 413, true, "", RefusedTooLarge},
      {"not HTTP", "HELLO\r\n\r\n", 400, true, "", RefusedMalformed},
  };
  for (const auto& one : cases) {
    Connection connection(server->port());
    connection.Send(one.request);  // may fail once the server has answered and closed
    const auto answer = connection.Read();
    ASSERT_TRUE(answer) << one.what;
    EXPECT_EQ(one.status, answer->status) << one.what << ": " << answer->body;
    if (*one.code) {
      EXPECT_NE(std::string::npos, answer->body.find("\"code\":\"" + std::string(one.code) + "\""))
          << one.what << ": " << answer->body;
    }
    const std::string header = one.header;
    if (!header.empty()) {
      const size_t colon = header.find(": ");
      EXPECT_EQ(header.substr(colon + 2), answer->header(header.substr(0, colon))) << one.what;
    }
    if (one.closed) {
      EXPECT_TRUE(connection.ClosedWithin(5000)) << one.what;
    } else {  // the connection serves the next request
      connection.Send(Get("/api/today"));
      const auto next = connection.Read();
      EXPECT_TRUE(next && next->status == 200) << one.what;
    }
  }
}

TEST_F(Http, PipelinedRequestsAreAnsweredInTheirOrder) {
  auto server = Start();
  Connection connection(server->port());
  connection.Send(Get("/a.txt") + Get("/api/table?mode=0") + Get("/api/today") + Get("/nothing"));
  const auto file = connection.Read(), table = connection.Read(), today = connection.Read(), none = connection.Read();
  ASSERT_TRUE(file && table && today && none);
  EXPECT_EQ("A\n", file->body);
  EXPECT_NE(std::string::npos, table->body.find("\"entries\"")) << table->body;
  EXPECT_NE(std::string::npos, today->body.find("\"deals\"")) << today->body;
  EXPECT_EQ(404, none->status);
}

TEST_F(Http, AHeadPastItsBoundIs431AndTheServerStaysSmall) {
  auto server = Start();  // 16 KiB by default
  const std::string line = "X-Pad: " + std::string(1000, 'p') + "\r\n";
  std::string under, over;
  for (int i = 0; i < 12; i++) under += line;
  for (int i = 0; i < 64; i++) over += line;
  const auto answered = Ask(server->port(), "GET", "/api/today", "", under);
  ASSERT_TRUE(answered);
  EXPECT_EQ(200, answered->status);
  {
    Connection connection(server->port());
    connection.Send(Get("/api/today", over));
    const auto answer = connection.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(431, answer->status);
    EXPECT_NE(std::string::npos, answer->body.find(std::string("\"code\":\"") + RefusedTooLarge + "\"")) << answer->body;
    EXPECT_TRUE(connection.ClosedWithin(5000));
  }
  // Four clients that would send 64 MB of header lines each are cut off long before; the
  // server's memory stays where it was.
  auto residentKiB = [&] {
    std::ifstream status("/proc/" + std::to_string(server->pid()) + "/status");
    std::string word;
    while (status >> word && word != "VmRSS:") {}
    long kib = 0;
    status >> kib;
    return kib;
  };
  const long before = residentKiB();
  std::vector<std::thread> clients;
  std::atomic<int> cutOff{0};
  for (int c = 0; c < 4; c++)
    clients.emplace_back([&] {
      Connection connection(server->port());
      std::string lines;
      for (int i = 0; i < 64; i++) lines += line;
      bool sending = connection.Send("GET / HTTP/1.1\r\n");
      for (int sent = 0; sending && sent < 1000; sent++) sending = connection.Send(lines);
      if (!sending) cutOff++;
    });
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(4, cutOff);
  EXPECT_LT(residentKiB() - before, 16 * 1024);
}

// Each wait has its deadline, short here: a client that trickles a byte now and then is still
// closed once its deadline passes.
TEST_F(Http, SlowOrIdleClientsAreClosedAtTheirDeadlines) {
  auto server = Start({"--head-ms", "300", "--body-ms", "300", "--idle-ms", "300"});
  const struct {
    const char* what;
    std::string first;
    bool answered;  // the first bytes are a whole request
    std::string trickle;
  } cases[] = {
      {"a head sent a byte at a time", "GET / HTTP/1.1\r\nHost: t\r\n", false, "X"},
      {"a body sent a byte at a time", "POST /api/games HTTP/1.1\r\nHost: t\r\nContent-Length: 1000\r\n\r\n{", false,
       " "},
      {"a connection kept idle", Get("/api/today"), true, ""},
      {"a connection opened and left", "", false, ""},
  };
  for (const auto& one : cases) {
    Connection connection(server->port());
    if (!one.first.empty()) connection.Send(one.first);
    if (one.answered) {
      ASSERT_TRUE(connection.Read()) << one.what;
    }
    bool closed = false;
    for (int i = 0; i < 100 && !closed; i++) {  // 10 s at most, for a loaded machine
      if (!one.trickle.empty() && !connection.Send(one.trickle)) closed = true;
      closed = closed || connection.ClosedWithin(100);
    }
    EXPECT_TRUE(closed) << one.what;
  }
}

TEST_F(Http, ConnectionsAreCappedPerClientAndInAll) {
  {
    auto server = Start({"--connections-per-address", "3"});
    std::vector<std::unique_ptr<Connection>> held;
    for (int i = 0; i < 3; i++) held.push_back(std::make_unique<Connection>(server->port()));
    Connection fourth(server->port());
    EXPECT_TRUE(fourth.ClosedWithin(5000));
    held[0]->Send(Get("/api/today"));
    EXPECT_EQ(200, held[0]->Read()->status);
    held.pop_back();  // one closed: room for another
    for (int i = 0; i < 50; i++) {
      Connection again(server->port());
      again.Send(Get("/api/today"));
      if (const auto answer = again.Read()) {
        EXPECT_EQ(200, answer->status);
        break;
      }
    }
  }
  // Past the cap in all, a connection waits in the kernel's queue until one closes.
  auto server = Start({"--max-connections", "2"});
  auto first = std::make_unique<Connection>(server->port());
  Connection second(server->port());
  second.Send(Get("/api/today"));
  ASSERT_TRUE(second.Read());
  Connection waiting(server->port());
  ASSERT_TRUE(waiting.open());
  waiting.Send(Get("/api/today"));
  second.Send(Get("/api/today"));
  ASSERT_TRUE(second.Read());  // the server answers, but not the third connection yet
  EXPECT_FALSE(waiting.ClosedWithin(0));
  first.reset();
  const auto answer = waiting.Read();
  ASSERT_TRUE(answer);
  EXPECT_EQ(200, answer->status);
}

TEST_F(Http, EveryRequestHasALogLineAndSighupOpensTheLogAgain) {
  const fs::path log = fs::path(folder_).parent_path() / "access.log";
  auto server = Start({"--log", log.string()});
  Ask(server->port(), "GET", "/api/table?mode=0&secret=hunter2");
  Ask(server->port(), "GET", "/a\"\xe9%0A.txt");
  {
    Connection connection(server->port());
    connection.Send("GET /a.txt HTTP/1.1\r\nHost: t\r\nX-Pad: " + std::string(20000, 'p') + "\r\n\r\n");
    connection.Read();
  }
  auto lines = [](const fs::path& file, size_t count) {
    std::vector<std::string> read;
    for (int i = 0; i < 100 && read.size() < count; i++) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      read.clear();
      std::ifstream in(file);
      for (std::string line; std::getline(in, line);) read.push_back(line);
    }
    return read;
  };
  const std::vector<std::string> first = lines(log, 3);
  ASSERT_EQ(3u, first.size());
  // Each written as its answer went out: three connections may end in any order.
  auto with = [&](const char* part) {
    for (const std::string& line : first)
      if (line.find(part) != std::string::npos) return line;
    return "no line with " + std::string(part);
  };
  // time, address, method, path, status, bytes, milliseconds
  std::istringstream fields(with("/api/table"));
  std::string when, address, method, path;
  int status = 0;
  long bytes = 0;
  double milliseconds = -1;
  fields >> when >> address >> method >> path >> status >> bytes >> milliseconds;
  EXPECT_EQ(24u, when.size()) << fields.str();
  EXPECT_EQ("127.0.0.1", address);
  EXPECT_EQ("GET", method);
  EXPECT_EQ("/api/table", path);  // the query is not for a log
  EXPECT_EQ(200, status);
  EXPECT_GT(bytes, 0);
  EXPECT_GE(milliseconds, 0);
  EXPECT_NE(std::string::npos, with("/a%22").find(" GET /a%22%E9%0A.txt 404 ")) << with("/a%22");
  EXPECT_NE(std::string::npos, with(" 431 ").find(" - - 431 ")) << with(" 431 ");

  fs::rename(log, log.string() + ".1");
  kill(server->pid(), SIGHUP);
  for (int i = 0; i < 100 && !fs::exists(log); i++) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Ask(server->port(), "GET", "/api/today");
  const std::vector<std::string> second = lines(log, 1);
  ASSERT_EQ(1u, second.size());
  EXPECT_NE(std::string::npos, second[0].find(" GET /api/today 200 ")) << second[0];
  EXPECT_EQ(3u, lines(log.string() + ".1", 3).size());
}

// A log that is not taken (a pipe nobody reads, here a FIFO held open and never read) costs
// its lines, never an answer.
TEST_F(Http, ALogNobodyTakesNeverHoldsUpAnswers) {
  const fs::path fifo = fs::path(folder_).parent_path() / "log.fifo";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  auto server = Start({"--log", fifo.string()});
  Connection connection(server->port());
  int answered = 0;
  for (int batch = 0; batch < 30 && answered == batch * 100; batch++) {  // some 180 KB of lines, more than a pipe holds
    std::string requests;
    for (int i = 0; i < 100; i++) requests += Get("/api/today");
    connection.Send(requests);
    for (int i = 0; i < 100 && connection.Read(); i++) answered++;
  }
  EXPECT_EQ(3000, answered);
  close(reader);  // a writer still stuck is freed, so that the server can stop
}

TEST(HttpParts, TheClientBehindABalancerIsTheLastAddressItAdded) {
  const struct {
    std::vector<std::string_view> lines;
    const char* client;
  } cases[] = {
      {{}, "10.0.0.1"},
      {{"203.0.113.9"}, "203.0.113.9"},
      {{"203.0.113.9, 198.51.100.1"}, "198.51.100.1"},
      {{"1.2.3.4", "198.51.100.1"}, "198.51.100.1"},  // the client's own line first
      {{"198.51.100.1", " 2001:db8::1 "}, "2001:db8::1"},
      {{"1.2.3.4", "not an address"}, "10.0.0.1"},
      {{"1.2.3.4, "}, "10.0.0.1"},
  };
  for (const auto& one : cases) EXPECT_EQ(one.client, ForwardedClient(one.lines, "10.0.0.1"));
}

// The log's time is worked out from the milliseconds alone: the first of them, a leap day, the
// last second of a year.
TEST(HttpParts, ALogLineTellsItsTimeInUtcToTheMillisecond) {
  const struct {
    int64_t unixMilliseconds;
    const char* line;
  } cases[] = {
      {0, "1970-01-01T00:00:00.000Z 10.0.0.1 GET /api/today 200 12 0.5"},
      {951782400999, "2000-02-29T00:00:00.999Z 10.0.0.1 GET /api/today 200 12 0.5"},
      {1798761599123, "2026-12-31T23:59:59.123Z 10.0.0.1 GET /api/today 200 12 0.5"},
  };
  for (const auto& one : cases)
    EXPECT_EQ(one.line, AccessLine(AccessRecord{one.unixMilliseconds, "10.0.0.1", "GET", "/api/today", 200, 12, 0.5}));
}
