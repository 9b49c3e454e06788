// The API as a page meets it, over HTTP, against a real gribouk-server on each database.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "rules/deal_of_the_day.h"
#include "rules/game_record.h"
#include "server/game_check.h"
#include "server/random_play.h"
#include "server/scores_api.h"
#include "server/wire_record.h"
#include "tests/server/server_process.h"

using nlohmann::json;

static int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A test's day is fixed when it starts, so that a run across midnight still reads one table.
static const int64_t TestDay = DayOfTime(Now());

struct Game {
  uint32_t deal;
  GameMode mode;
  std::vector<uint8_t> actions;
  int32_t score;  // as this test's own replay scored it
};

static GameState game;  // the test's own, on which it plays and replays games

static Game FinishedGame(GameMode mode, uint32_t seed) {
  Game played{DealOfTheDay(TestDay, mode), mode, {}, 0};
  played.actions = PlayRandomGame(game, played.deal, mode, seed, MaxActions);
  played.score = game.score;
  return played;
}

static std::string Body(const Game& played, const std::string& name) {
  return json{{"deal", played.deal}, {"mode", int(played.mode)}, {"moves", EncodeActions(played.actions)}, {"name", name}}
      .dump();
}

class Api : public testing::TestWithParam<const char*> {
 protected:
  std::string Database() {
    if (database_.empty()) database_ = std::string(GetParam()) == "sqlite" ? NewSqliteDatabase() : NewPostgresDatabase();
    return database_;
  }
  void SetUp() override {
    if (Database().empty()) GTEST_SKIP() << "no PostgreSQL cluster (GRIBOUK_TEST_POSTGRES)";
  }
  // The servers have stopped by now; an SQLite database goes with its folder.
  void TearDown() override {
    if (std::string(GetParam()) == "sqlite") std::filesystem::remove_all(std::filesystem::path(database_).parent_path());
  }
  // A server on the test's database; generous limits unless the test gives its own, and no
  // search of the par unless it asks for one.
  std::unique_ptr<ServerProcess> Start(std::vector<std::string> options = {"--games-a-minute", "100000"}) {
    options.insert(options.begin(), {"--database", Database(), "--par-seconds", "0"});
    auto server = std::make_unique<ServerProcess>(options);
    EXPECT_TRUE(server->running());
    return server;
  }
  std::string database_;
};

static httplib::Result Post(const ServerProcess& server, const std::string& body) {
  httplib::Client client("127.0.0.1", server.port());
  return client.Post("/api/games", body, "application/json");
}

static json Get(const ServerProcess& server, const std::string& path, int expectedStatus = 200) {
  httplib::Client client("127.0.0.1", server.port());
  auto answer = client.Get(path.c_str());
  EXPECT_TRUE(answer);
  if (!answer) return json();
  EXPECT_EQ(expectedStatus, answer->status) << path << ": " << answer->body;
  return json::parse(answer->body);
}

static json Table(const ServerProcess& server, GameMode mode) {
  return Get(server, "/api/table?mode=" + std::to_string(int(mode)) + "&day=" + DayText(TestDay) + "&limit=100");
}

TEST_P(Api, SubmittedGamesAreRankedReadAndReplayToTheirScore) {
  auto server = Start();
  std::vector<Game> games;
  for (uint32_t seed : {1u, 2u, 3u}) games.push_back(FinishedGame(Normal, seed));
  games.push_back(FinishedGame(CrazyShift, 4));
  std::vector<int64_t> ids;
  for (size_t i = 0; i < games.size(); i++) {
    auto answer = Post(*server, Body(games[i], "Joueur " + std::to_string(i) + " <b>&amp;</b>"));
    ASSERT_TRUE(answer);
    ASSERT_EQ(200, answer->status) << answer->body;
    const json receipt = json::parse(answer->body);
    EXPECT_EQ(games[i].score, receipt["score"]);  // the server's own replay gives the same
    ids.push_back(receipt["id"]);
  }

  const json table = Get(*server, "/api/table?mode=0");  // today's by default
  ASSERT_EQ(3u, table["entries"].size());
  EXPECT_EQ(DealOfTheDay(TestDay, Normal), table["deal"]);
  int previous = INT32_MAX;
  for (const json& entry : table["entries"]) {
    EXPECT_LE(entry["score"].get<int>(), previous);
    previous = entry["score"];
  }
  EXPECT_EQ(1, table["entries"][0]["rank"]);
  EXPECT_EQ(1u, Table(*server, CrazyShift)["entries"].size());

  // Each game read back replays, through the rules, to the score the table shows.
  for (size_t i = 0; i < games.size(); i++) {
    const json stored = Get(*server, "/api/games/" + std::to_string(ids[i]));
    EXPECT_EQ("Joueur " + std::to_string(i) + " <b>&amp;</b>", stored["name"]);
    std::vector<uint8_t> actions;
    std::string error;
    ASSERT_TRUE(DecodeActions(stored["moves"].get<std::string>(), actions, error));
    EXPECT_EQ(games[i].actions, actions);
    const GameMode mode = static_cast<GameMode>(stored["mode"].get<int>());
    ASSERT_EQ(actions.size(), ReplayRecord(game, stored["deal"], mode, actions.data(), actions.size()));
    EXPECT_EQ(stored["score"], game.score);
  }
  Get(*server, "/api/games/999999", 404);
  EXPECT_EQ("answers", Get(*server, "/api/health")["database"]);
}

TEST_P(Api, TheSameGameTwiceIsKeptOnceAndAnsweredAlike) {
  auto server = Start();
  const std::string body = Body(FinishedGame(Normal, 7), "Zoé");
  auto first = Post(*server, body);
  auto second = Post(*server, body);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(200, second->status);
  EXPECT_EQ(first->body, second->body);
  EXPECT_EQ(1u, Table(*server, Normal)["entries"].size());
  // Another name is another player's game; the same score shares the rank.
  auto other = Post(*server, Body(FinishedGame(Normal, 7), "Zoe"));
  EXPECT_EQ(200, other->status);
  EXPECT_EQ(1, json::parse(other->body)["rank"]);
  const json table = Table(*server, Normal);
  ASSERT_EQ(2u, table["entries"].size());
  EXPECT_EQ("Zoé", table["entries"][0]["name"]);  // the earlier first
  EXPECT_EQ(1, table["entries"][1]["rank"]);
  // A better game ranks first, and the two others second.
  Game better = FinishedGame(Normal, 7);
  for (uint32_t seed = 8; better.score <= json::parse(first->body)["score"].get<int>(); seed++)
    better = FinishedGame(Normal, seed);
  EXPECT_EQ(1, json::parse(Post(*server, Body(better, "Ana"))->body)["rank"]);
  EXPECT_EQ(2, Table(*server, Normal)["entries"][2]["rank"]);
}

TEST_P(Api, EveryBadSubmissionIsRefusedSayingWhyAndKeepsNothing) {
  auto server = Start();
  Game good = FinishedGame(Normal, 11);
  Game unfinished = good;
  unfinished.actions.pop_back();
  Game playsOnPastTheEnd = good;
  playsOnPastTheEnd.actions.push_back(0);
  Game offTheBoard = good;
  offTheBoard.actions[0] = CellCount;
  Game oldDeal = good;
  oldDeal.deal = DealOfTheDay(TestDay - 2, Normal);
  Game otherMode = good;
  otherMode.mode = CrazyShift;
  Game tooLong = good;
  tooLong.actions.assign(MaxActions + 1, 0);
  const std::string moves = EncodeActions(good.actions);
  const std::string deal = std::to_string(good.deal);
  const struct {
    std::string body;
    int status;
    const char* says;
    const char* code;
  } cases[] = {
      {"{\"deal\": ", 400, "not readable JSON", RefusedMalformed},
      {"[1, 2]", 400, "JSON object", RefusedMalformed},
      {"{\"deal\":" + deal + ",\"mode\":0,\"moves\":\"" + moves + "\"}", 400, "missing field: name", RefusedMalformed},
      {"{\"deal\":" + deal + ",\"mode\":0,\"moves\":\"" + moves + "\",\"name\":\"A\",\"score\":99999}", 400,
       "unknown field: score", RefusedMalformed},
      {"{\"deal\":\"" + deal + "\",\"mode\":0,\"moves\":\"" + moves + "\",\"name\":\"A\"}", 400, "deal:", RefusedDeal},
      {"{\"deal\":" + deal + ",\"mode\":2,\"moves\":\"" + moves + "\",\"name\":\"A\"}", 400, "mode:", RefusedMalformed},
      {"{\"deal\":" + deal + ",\"mode\":0,\"moves\":\"not base64!\",\"name\":\"A\"}", 400, "moves:", RefusedMoves},
      {Body(tooLong, "A"), 400, "more than 100000 moves", RefusedMoves},
      {Body(good, " \u00a0 "), 400, "name: empty", RefusedName},
      {Body(good, std::string(33, 'x')), 400, "longer than 32", RefusedName},
      {Body(good, "A\tB"), 400, "control character", RefusedName},
      {Body(good, "Admin\u202E"), 400, "format character", RefusedName},
      {"{\"deal\":" + deal + ",\"mode\":0,\"moves\":\"" + moves + "\",\"name\":\"\xC3\"}", 400, "not readable JSON",
       RefusedMalformed},
      {Body(oldDeal, "A"), 422, "not a deal of the day", RefusedDeal},
      {Body(otherMode, "A"), 422, "other mode", RefusedDealOtherMode},
      {Body(offTheBoard, "A"), 422, "off the board", RefusedMoves},
      {Body(playsOnPastTheEnd, "A"), 422, "destroys no block", RefusedMoves},
      {Body(unfinished, "A"), 422, "not finished", RefusedUnfinished},
      {"{\"pad\":\"" + std::string(MaxBodyBytes, 'x') + "\"}", 413, "larger than 1 MiB", RefusedTooLarge},
  };
  for (const auto& bad : cases) {
    auto answer = Post(*server, bad.body);
    ASSERT_TRUE(answer) << bad.says;
    EXPECT_EQ(bad.status, answer->status) << bad.says << ": " << answer->body;
    const json error = json::parse(answer->body, nullptr, false);
    ASSERT_TRUE(error.is_object()) << answer->body;
    EXPECT_NE(std::string::npos, error.value("error", "").find(bad.says)) << answer->body;
    EXPECT_EQ(bad.code, error.value("code", "")) << answer->body;
  }
  EXPECT_TRUE(Table(*server, Normal)["entries"].empty());
  EXPECT_TRUE(Table(*server, CrazyShift)["entries"].empty());
  Get(*server, "/api/games/1", 404);
  // The good game itself goes through, as the first kept.
  auto answer = Post(*server, Body(good, "A"));
  EXPECT_EQ(200, answer->status);
  EXPECT_EQ(1, json::parse(answer->body)["id"]);
}

TEST_P(Api, BadReadsAreRefusedSayingWhy) {
  auto server = Start();
  const struct {
    const char* path;
    int status;
    const char* code;
  } cases[] = {
      {"/api/table?mode=2", 400, RefusedMalformed},
      {"/api/table?mode=0&day=2026-02-30", 400, RefusedMalformed},
      {"/api/table?mode=0&limit=101", 400, RefusedMalformed},
      {"/api/table", 400, RefusedMalformed},
      {"/api/games/abc", 400, RefusedMalformed},
      {"/api/games/-1", 400, RefusedMalformed},
      {"/api/games/1", 404, RefusedNotFound},
      {"/api/nothing", 404, RefusedNotFound},
  };
  for (const auto& bad : cases) {
    const json refusal = Get(*server, bad.path, bad.status);
    EXPECT_TRUE(refusal.contains("error")) << bad.path;
    EXPECT_EQ(bad.code, refusal.value("code", "")) << bad.path;
  }
}

TEST_P(Api, AnAddressMaySubmitAFewGamesAMinuteByDefault) {
  auto server = Start({});
  for (int i = 0; i < 6; i++) EXPECT_EQ(400, Post(*server, "{}")->status);
  auto refused = Post(*server, Body(FinishedGame(Normal, 5), "A"));
  EXPECT_EQ(429, refused->status);
  EXPECT_NE(std::string::npos, refused->body.find("too many games"));
  EXPECT_EQ(RefusedRate, json::parse(refused->body).value("code", ""));
  const int retryAfter = atoi(refused->get_header_value("Retry-After").c_str());  // a game comes back every 10 s
  EXPECT_TRUE(retryAfter >= 1 && retryAfter <= 10) << refused->get_header_value("Retry-After");
  EXPECT_TRUE(Table(*server, Normal)["entries"].empty());
}

TEST_P(Api, BehindABalancerEachClientHasItsOwnAllowance) {
  auto server = Start({"--forwarded-for"});
  httplib::Client client("127.0.0.1", server->port());
  auto from = [&](const httplib::Headers& lines) {
    return client.Post("/api/games", lines, "{}", "application/json")->status;
  };
  for (int i = 0; i < 6; i++) EXPECT_EQ(400, from({{"X-Forwarded-For", "203.0.113.9, 198.51.100.1"}}));
  EXPECT_EQ(429, from({{"X-Forwarded-For", "198.51.100.1"}}));
  EXPECT_EQ(400, from({{"X-Forwarded-For", "198.51.100.2"}}));
  // The balancer appends its own line after the client's: a client that rotates its own line
  // is still counted by the address the balancer saw.
  for (int i = 0; i < 7; i++)
    EXPECT_EQ(i < 6 ? 400 : 429, from({{"X-Forwarded-For", "10.9.9." + std::to_string(i)},
                                       {"X-Forwarded-For", "198.51.100.3"}}));
}

TEST_P(Api, TheTableOutlivesTheServer) {
  Game played = FinishedGame(CrazyShift, 9);
  {
    auto server = Start();
    EXPECT_EQ(200, Post(*server, Body(played, "A"))->status);
  }
  auto again = Start();
  EXPECT_EQ(played.score, Table(*again, CrazyShift)["entries"][0]["score"]);
}

// The par of the day with a budget in positions, which gives the same par every time.
const std::vector<std::string> TinyParSearch = {"--par-seconds", "60", "--par-nodes", "2000", "--par-threads", "2"};

// Today's Normal table once it shows a par, a minute at most (a loaded machine is slow).
static json TableWithPar(const ServerProcess& server) {
  json table;
  for (int i = 0; i < 600; i++) {
    table = Table(server, Normal);
    if (!table.value("par", json()).is_null()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return table;
}

TEST_P(Api, TheParOfTheDayShowsWithTheNormalTableReplaysAndOutlivesTheServer) {
  json par;
  {
    auto server = Start(TinyParSearch);
    par = TableWithPar(*server)["par"];
    ASSERT_TRUE(par.is_object()) << par;
    EXPECT_FALSE(Table(*server, CrazyShift).contains("par"));
  }
  std::vector<uint8_t> actions;
  std::string error;
  ASSERT_TRUE(DecodeActions(par["moves"].get<std::string>(), actions, error)) << error;
  int32_t score = 0;
  Refusal refusal;
  ASSERT_TRUE(ReplayFinishedGame(DealOfTheDay(TestDay, Normal), Normal, actions, score, refusal)) << refusal.error;
  EXPECT_EQ(par["score"], score);
  // Started again with a search that would last ten minutes, it shows the par kept at once.
  auto again = Start({"--par-seconds", "600", "--par-threads", "1"});
  EXPECT_EQ(par, Table(*again, Normal)["par"]);
}

TEST_P(Api, WhileItsParIsSearchedTheServerAnswersAndStopsWhenAsked) {
  auto server = Start({"--games-a-minute", "100000", "--par-seconds", "600", "--par-threads", "2"});
  const json table = Table(*server, Normal);
  EXPECT_TRUE(table.contains("par") && table["par"].is_null()) << table;
  EXPECT_EQ(200, Post(*server, Body(FinishedGame(Normal, 3), "A"))->status);
  EXPECT_EQ(1u, Table(*server, Normal)["entries"].size());
  // Stopped by SIGTERM, it cancels the search: the test would time out otherwise.
}

// Two servers on one database, each searching unless the other has kept the par: one par for both.
TEST_P(Api, TwoServersOnOneDatabaseShowOnePar) {
  auto first = Start(TinyParSearch);
  std::vector<std::string> larger = TinyParSearch;
  larger[3] = "4000";
  auto second = Start(larger);
  TableWithPar(*first);
  TableWithPar(*second);
  json one, other;
  for (int i = 0; i < 50 && (one.is_null() || one != other); i++) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    one = Table(*first, Normal)["par"];
    other = Table(*second, Normal)["par"];
  }
  EXPECT_EQ(one, other);
}

// SIGKILLed while clients submit, and started again: each client sends its game again until
// it is answered, as a page does.
TEST_P(Api, KilledUnderSubmissionsItKeepsEveryAcknowledgedGameOnceAndNoneHalfWritten) {
  auto server = Start();
  const std::vector<Game> games = {FinishedGame(Normal, 31), FinishedGame(Normal, 32), FinishedGame(CrazyShift, 33)};
  std::atomic<int> port{server->port()};
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::map<std::string, std::pair<int64_t, size_t>> acknowledged;  // name: id, game
  auto submit = [&](int client) {
    for (int count = 0; !stop; count++) {
      const std::string name = "K" + std::to_string(client) + "-" + std::to_string(count);
      const std::string body = Body(games[count % games.size()], name);
      while (!stop) {
        httplib::Client http("127.0.0.1", port);
        http.set_read_timeout(5, 0);
        auto answer = http.Post("/api/games", body, "application/json");
        if (answer && answer->status == 200) {
          std::lock_guard<std::mutex> hold(lock);
          acknowledged[name] = {json::parse(answer->body)["id"].get<int64_t>(), count % games.size()};
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
  };
  auto waitFor = [&](size_t count) {
    for (int i = 0; i < 3000; i++) {
      {
        std::lock_guard<std::mutex> hold(lock);
        if (acknowledged.size() >= count) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  std::vector<std::thread> clients;
  for (int client = 0; client < 8; client++) clients.emplace_back(submit, client);
  waitFor(100);
  server->Kill();
  server = Start();
  port = server->port();
  waitFor(200);
  stop = true;
  for (std::thread& client : clients) client.join();
  ASSERT_GE(acknowledged.size(), 200u);

  // Each acknowledged game is there under its id, and sent again it is the same game.
  int64_t lastId = 0;
  for (const auto& [name, kept] : acknowledged) {
    const json stored = Get(*server, "/api/games/" + std::to_string(kept.first));
    EXPECT_EQ(name, stored.value("name", ""));
    EXPECT_EQ(EncodeActions(games[kept.second].actions), stored.value("moves", ""));
    EXPECT_EQ(kept.first, json::parse(Post(*server, Body(games[kept.second], name))->body)["id"]) << name;
    lastId = std::max(lastId, kept.first);
  }
  // Every game kept, acknowledged or not, is whole: its moves replay to its score.
  for (int64_t id = 1; id <= lastId + 8; id++) {
    httplib::Client http("127.0.0.1", server->port());
    auto answer = http.Get(("/api/games/" + std::to_string(id)).c_str());
    ASSERT_TRUE(answer);
    if (answer->status == 404) continue;
    const json stored = json::parse(answer->body);
    std::vector<uint8_t> actions;
    std::string error;
    int32_t score = 0;
    ASSERT_TRUE(DecodeActions(stored["moves"].get<std::string>(), actions, error)) << id;
    EXPECT_EQ(stored["moveCount"], actions.size()) << id;
    Refusal refusal;
    EXPECT_TRUE(ReplayFinishedGame(stored["deal"], static_cast<GameMode>(stored["mode"].get<int>()), actions, score,
                                   refusal))
        << id << ": " << refusal.error;
    EXPECT_EQ(stored["score"], score) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Databases, Api, testing::Values("sqlite", "postgres"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Servers behind one load balancer keep nothing of their own: what one keeps, all show.
TEST(ApiOnPostgres, TwoServersOnOneDatabaseShowOneTable) {
  const std::string database = NewPostgresDatabase();
  if (database.empty()) GTEST_SKIP() << "no PostgreSQL cluster (GRIBOUK_TEST_POSTGRES)";
  ServerProcess first({"--database", database, "--games-a-minute", "1000", "--par-seconds", "0"});
  ServerProcess second({"--database", database, "--games-a-minute", "1000", "--par-seconds", "0"});
  ASSERT_TRUE(first.running() && second.running());
  const std::string body = Body(FinishedGame(Normal, 21), "Un");
  EXPECT_EQ(200, Post(first, body)->status);
  EXPECT_EQ(1u, Table(first, Normal)["entries"].size());
  EXPECT_EQ(200, Post(second, Body(FinishedGame(Normal, 22), "Deux"))->status);
  // The same game through the other server is the same game.
  EXPECT_EQ(Post(first, body)->body, Post(second, body)->body);
  // The first server may answer its table read again for up to a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(Table(first, Normal), Table(second, Normal));
  EXPECT_EQ(2u, Table(first, Normal)["entries"].size());
}

// HAProxy before two servers on one PostgreSQL (tools/balancer.sh), as the README sets them up:
// each server with --forwarded-for, HAProxy adding its own X-Forwarded-For line and sending the
// requests to the servers in turn.
class Balancer : public testing::Test {
 protected:
  void SetUp() override { Start(NewPostgresDatabase()); }
  void Start(const std::string& database) {
    if (database.empty()) GTEST_SKIP() << "no PostgreSQL cluster (GRIBOUK_TEST_POSTGRES)";
    char folder[] = "/tmp/gribouk-balancer-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    folder_ = folder;
    const char* program = getenv("GRIBOUK_SERVER");
    const std::string command = std::string("bash ") + GRIBOUK_BALANCER_SCRIPT + " start " + folder_ + " --program " +
                                (program ? program : GRIBOUK_SERVER_PROGRAM) + " --database " + database +
                                " -- --games-a-minute 3 --table-cache-ms 0 --par-seconds 0 >/dev/null";
    ASSERT_EQ(0, system(command.c_str()));
    balancer_ = PortIn(folder_ + "/address");
    std::ifstream servers(folder_ + "/servers");
    for (std::string url; std::getline(servers, url);) servers_.push_back(std::stoi(url.substr(url.rfind(':') + 1)));
    ASSERT_EQ(2u, servers_.size());
  }
  void TearDown() override {
    if (folder_.empty()) return;
    EXPECT_EQ(0, system((std::string("bash ") + GRIBOUK_BALANCER_SCRIPT + " stop " + folder_).c_str()));
    std::filesystem::remove_all(folder_);
  }
  static int PortIn(const std::string& file) {
    std::ifstream in(file);
    std::string url;
    std::getline(in, url);  // http://127.0.0.1:PORT/
    return std::stoi(url.substr(url.rfind(':') + 1));
  }
  // A submission from a client at this address of the loopback (127.0.0.0/8 is all this machine).
  int PostFrom(const char* client, const std::string& body, const httplib::Headers& headers = {}) {
    httplib::Client connection("127.0.0.1", balancer_);
    connection.set_interface(client);
    auto answer = connection.Post("/api/games", headers, body, "application/json");
    return answer ? answer->status : 0;
  }
  json TableFrom(int port) {
    httplib::Client connection("127.0.0.1", port);
    auto answer = connection.Get(("/api/table?mode=0&day=" + DayText(TestDay) + "&limit=100").c_str());
    return answer && answer->status == 200 ? json::parse(answer->body) : json();
  }
  std::string folder_;
  int balancer_ = 0;
  std::vector<int> servers_;
};

// 3 games a minute on each of two servers: 6 for each client through the balancer.
static const std::vector<int> SixThenRefused = {400, 400, 400, 400, 400, 400, 429, 429};

TEST_F(Balancer, EachClientIsCountedByTheAddressTheBalancerSaw) {
  std::vector<int> first, second;
  for (size_t i = 0; i < SixThenRefused.size(); i++) first.push_back(PostFrom("127.0.0.2", "{}"));
  EXPECT_EQ(SixThenRefused, first);
  // Another client keeps its own allowance, though both reach the servers from the balancer.
  for (size_t i = 0; i < SixThenRefused.size(); i++) second.push_back(PostFrom("127.0.0.3", "{}"));
  EXPECT_EQ(SixThenRefused, second);
}

// A client that sends X-Forwarded-For lines of its own, another each time, is still one client:
// the address that counts is the one the balancer added, on the last line.
TEST_F(Balancer, AClientNamingItselfInItsOwnForwardedLineIsStillCountedOnce) {
  std::vector<int> statuses;
  for (size_t i = 0; i < SixThenRefused.size(); i++)
    statuses.push_back(PostFrom("127.0.0.4", "{}", {{"X-Forwarded-For", "198.51.100." + std::to_string(i + 1)}}));
  EXPECT_EQ(SixThenRefused, statuses);
}

TEST_F(Balancer, AGameSentThroughBothServersAtOnceIsKeptOnceAndBothShowOneTable) {
  const std::string body = Body(FinishedGame(Normal, 31), "Deux fois");
  std::vector<std::string> answers(4);
  std::vector<std::thread> clients;
  for (size_t i = 0; i < answers.size(); i++)
    clients.emplace_back([&, i] {
      httplib::Client connection("127.0.0.1", balancer_);
      auto answer = connection.Post("/api/games", body, "application/json");
      answers[i] = answer ? std::to_string(answer->status) + " " + answer->body : "no answer";
    });
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(0u, answers[0].rfind("200 ", 0)) << answers[0];
  for (const std::string& answer : answers) EXPECT_EQ(answers[0], answer);
  EXPECT_EQ(200, PostFrom("127.0.0.5", Body(FinishedGame(Normal, 32), "Une fois")));

  const json table = TableFrom(servers_[0]);
  ASSERT_EQ(2u, table["entries"].size()) << table;
  EXPECT_EQ(table, TableFrom(servers_[1]));
  EXPECT_EQ(table, TableFrom(balancer_));
}

// A balancer whose database a test may stall: a cluster of its own.
class BalancerOnItsOwnCluster : public Balancer {
 protected:
  void SetUp() override { Start(cluster_.address()); }
  OwnCluster cluster_;
};

// Both servers' health checks fail when their one database stalls: HAProxy must still let them
// answer what needs no database, and their own 503 for what does, rather than its own 503.
TEST_F(BalancerOnItsOwnCluster, WithTheDatabaseStalledTheServersStillAnswerThroughIt) {
  ASSERT_TRUE(cluster_.Run("pause"));
  bool bothOut = false;
  for (int i = 0; i < 150 && !bothOut; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream log(folder_ + "/haproxy.log");
    for (std::string line; std::getline(log, line);) bothOut |= line.find(" 0 active and") != std::string::npos;
  }
  ASSERT_TRUE(bothOut) << "HAProxy did not find both servers' checks failing";
  httplib::Client connection("127.0.0.1", balancer_);
  auto today = connection.Get("/api/today");
  ASSERT_TRUE(today);
  EXPECT_EQ(200, today->status) << today->body;
  auto game = connection.Post("/api/games", Body(FinishedGame(Normal, 33), "Pendant"), "application/json");
  ASSERT_TRUE(game);
  EXPECT_EQ(503, game->status);
  EXPECT_TRUE(game->has_header("Retry-After"));
  EXPECT_TRUE(json::parse(game->body, nullptr, false).contains("error")) << game->body;
  EXPECT_TRUE(cluster_.Run("resume"));
}
