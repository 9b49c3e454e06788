// PostgreSQL stalled (SIGSTOP), stopped, or down when the server starts: what needs it is
// answered 503 with Retry-After, the rest as usual, and it is served again once it is back,
// without a restart. Each test has a cluster of its own, so as to stop it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "rules/deal_of_the_day.h"
#include "server/game_check.h"
#include "server/random_play.h"
#include "server/refusal.h"
#include "server/wire_record.h"
#include "tests/server/server_process.h"

using nlohmann::json;

namespace {

GameState game;  // the test's own, on which it plays its games

std::string GameBody(uint32_t seed, const std::string& name) {
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  const uint32_t deal = DealOfTheDay(DayOfTime(now), CrazyShift);
  return json{{"deal", deal},
              {"mode", int(CrazyShift)},
              {"moves", EncodeActions(PlayRandomGame(game, deal, CrazyShift, seed, MaxActions))},
              {"name", name}}
      .dump();
}

// A server that does not answer fails the request after 5 s rather than hanging the test.
httplib::Result Send(const ServerProcess& server, const std::string& path, const std::string& body = "") {
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(5, 0);
  return body.empty() ? client.Get(path.c_str()) : client.Post(path.c_str(), body, "application/json");
}

// 503 saying to come back in a second.
void ExpectUnavailable(const httplib::Result& answer, const std::string& what) {
  ASSERT_TRUE(answer) << what << ": no answer";
  EXPECT_EQ(503, answer->status) << what << ": " << answer->body;
  EXPECT_EQ("1", answer->get_header_value("Retry-After")) << what;
  EXPECT_NE(std::string::npos, answer->body.find(std::string("\"code\":\"") + RefusedUnavailable + "\""))
      << what << ": " << answer->body;
}

int Status(const httplib::Result& answer) { return answer ? answer->status : 0; }

// libpq's other form of the cluster's address: postgresql://USER@HOST:PORT/DB.
std::string KeyValueAddress(const std::string& address) {
  const size_t user = address.find("://") + 3, at = address.find('@'), colon = address.find(':', at),
               slash = address.find('/', colon);
  return "user=" + address.substr(user, at - user) + " host=" + address.substr(at + 1, colon - at - 1) +
         " port=" + address.substr(colon + 1, slash - colon - 1) + " dbname=" + address.substr(slash + 1);
}

const std::vector<std::string> Quick = {"--db-timeout-ms", "200", "--par-seconds", "0", "--games-a-minute", "1000"};

std::vector<std::string> On(const std::string& database, std::vector<std::string> options) {
  options.insert(options.begin(), {"--database", database});
  return options;
}

}  // namespace

TEST(PostgresOutage, StalledOrStoppedItIsAnswered503AndServedAgainWithoutARestart) {
  OwnCluster cluster;
  ASSERT_FALSE(cluster.address().empty()) << "no PostgreSQL cluster";
  std::vector<std::string> options = On(cluster.address(), Quick);
  options.insert(options.end(), {"--table-cache-ms", "60000"});
  ServerProcess server(options);
  ASSERT_TRUE(server.running());
  ASSERT_EQ(200, Status(Send(server, "/api/games", GameBody(1, "Avant"))));
  auto table = Send(server, "/api/table?mode=1");
  ASSERT_EQ(200, Status(table));

  int round = 0;
  for (const auto& [away, back] : {std::pair{"pause", "resume"}, std::pair{"stop", "restart"}}) {
    SCOPED_TRACE(away);
    ASSERT_TRUE(cluster.Run(away));
    ExpectUnavailable(Send(server, "/api/games", GameBody(2, "Pendant")), "a game");
    ExpectUnavailable(Send(server, "/api/health"), "health");
    ExpectUnavailable(Send(server, "/api/games/1"), "a kept game");
    ExpectUnavailable(Send(server, "/api/table?mode=0"), "a table never read");
    EXPECT_EQ(200, Status(Send(server, "/api/today")));
    const auto cached = Send(server, "/api/table?mode=1");
    ASSERT_EQ(200, Status(cached));
    EXPECT_EQ(table->body, cached->body);

    ASSERT_TRUE(cluster.Run(back));
    EXPECT_EQ(200, Status(Send(server, "/api/health")));
    const auto kept = Send(server, "/api/games", GameBody(3 + round++, "Après"));
    EXPECT_EQ(200, Status(kept)) << (kept ? kept->body : "");
    EXPECT_EQ(200, Status(Send(server, "/api/games/1")));
    table = Send(server, "/api/table?mode=1");  // the game kept took it out of the cache
    ASSERT_EQ(200, Status(table));
  }
}

TEST(PostgresOutage, DownWhenTheServerStartsItIsWaitedFor) {
  OwnCluster cluster;
  ASSERT_FALSE(cluster.address().empty()) << "no PostgreSQL cluster";
  ASSERT_TRUE(cluster.Run("stop"));
  // Given in libpq's key=value form, which is PostgreSQL's too.
  ServerProcess server(On(KeyValueAddress(cluster.address()), Quick));
  ASSERT_TRUE(server.running());
  ExpectUnavailable(Send(server, "/api/health"), "health");
  ExpectUnavailable(Send(server, "/api/games", GameBody(1, "Tôt")), "a game");
  EXPECT_EQ(200, Status(Send(server, "/api/today")));

  ASSERT_TRUE(cluster.Run("restart"));
  EXPECT_EQ(200, Status(Send(server, "/api/health")));
  const auto kept = Send(server, "/api/games", GameBody(1, "Tôt"));
  ASSERT_EQ(200, Status(kept)) << (kept ? kept->body : "");
  const auto read = Send(server, "/api/games/" + std::to_string(json::parse(kept->body)["id"].get<int64_t>()));
  ASSERT_EQ(200, Status(read));
  EXPECT_EQ("Tôt", json::parse(read->body)["name"]);
}
