// The API as a page meets it, over HTTP, against a real gribouk-server on each database.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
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
  } cases[] = {
      {"{\"deal\": ", 400, "not readable JSON"},
      {"[1, 2]", 400, "JSON object"},
      {"{\"deal\":" + deal + ",\"mode\":0,\"moves\":\"" + moves + "\"}", 400, "missing field: name"},
      {"{\"deal\":" + deal + ",\"mode\":0,\"moves\":\"" + moves + "\",\"name\":\"A\",\"score\":99999}", 400,
       "unknown field: score"},
      {"{\"deal\":\"" + deal + "\",\"mode\":0,\"moves\":\"" + moves + "\",\"name\":\"A\"}", 400, "deal:"},
      {"{\"deal\":" + deal + ",\"mode\":2,\"moves\":\"" + moves + "\",\"name\":\"A\"}", 400, "mode:"},
      {"{\"deal\":" + deal + ",\"mode\":0,\"moves\":\"not base64!\",\"name\":\"A\"}", 400, "moves:"},
      {Body(tooLong, "A"), 400, "more than 100000 moves"},
      {Body(good, " \u00a0 "), 400, "name: empty"},
      {Body(good, std::string(33, 'x')), 400, "longer than 32"},
      {Body(good, "A\tB"), 400, "control character"},
      {Body(good, "Admin\u202E"), 400, "format character"},
      {"{\"deal\":" + deal + ",\"mode\":0,\"moves\":\"" + moves + "\",\"name\":\"\xC3\"}", 400, "not readable JSON"},
      {Body(oldDeal, "A"), 422, "not a deal of the day"},
      {Body(otherMode, "A"), 422, "other mode"},
      {Body(offTheBoard, "A"), 422, "off the board"},
      {Body(playsOnPastTheEnd, "A"), 422, "destroys no block"},
      {Body(unfinished, "A"), 422, "not finished"},
      {"{\"pad\":\"" + std::string(MaxBodyBytes, 'x') + "\"}", 413, "larger than 1 MiB"},
  };
  for (const auto& bad : cases) {
    auto answer = Post(*server, bad.body);
    ASSERT_TRUE(answer) << bad.says;
    EXPECT_EQ(bad.status, answer->status) << bad.says << ": " << answer->body;
    const json error = json::parse(answer->body, nullptr, false);
    ASSERT_TRUE(error.is_object()) << answer->body;
    EXPECT_NE(std::string::npos, error.value("error", "").find(bad.says)) << answer->body;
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
  for (const char* path : {"/api/table?mode=2", "/api/table?mode=0&day=2026-02-30", "/api/table?mode=0&limit=101",
                           "/api/table", "/api/games/abc", "/api/games/-1"})
    EXPECT_TRUE(Get(*server, path, 400).contains("error")) << path;
  EXPECT_TRUE(Get(*server, "/api/nothing", 404).contains("error"));
}

TEST_P(Api, AnAddressMaySubmitAFewGamesAMinuteByDefault) {
  auto server = Start({});
  for (int i = 0; i < 6; i++) EXPECT_EQ(400, Post(*server, "{}")->status);
  auto refused = Post(*server, Body(FinishedGame(Normal, 5), "A"));
  EXPECT_EQ(429, refused->status);
  EXPECT_NE(std::string::npos, refused->body.find("too many games"));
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
  ASSERT_TRUE(ReplayFinishedGame(DealOfTheDay(TestDay, Normal), Normal, actions, score, error)) << error;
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
    EXPECT_TRUE(ReplayFinishedGame(stored["deal"], static_cast<GameMode>(stored["mode"].get<int>()), actions, score,
                                   error))
        << id << ": " << error;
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
