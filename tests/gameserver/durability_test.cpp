// kill -9 during a load of score submissions loses no acknowledged score.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <httplib.h>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include "test_support.hpp"

namespace glintmask::server::testing {
namespace {

class Durability : public ::testing::TestWithParam<Backend> {};

TEST_P(Durability, KillNineDuringLoadLosesNoAcknowledgedScore) {
  GM_REQUIRE_BACKEND(GetParam());
  TestDatabase db(GetParam());
  std::vector<std::string> players;
  {
    // The block ends this Storage before the server starts, so the test holds none of its own
    // during the load.
    auto s = db.Open();
    for (int i = 0; i < 16; ++i) players.push_back(std::to_string(*s->InsertPlayer("Load" + std::to_string(i), "Bali", 0)));
  }
  ChildProcess server({GLINTMASK_SERVER_BINARY, "--listen", "127.0.0.1:0", "--database", db.Url(), "--data-dir",
                       db.Dir().string(), "--rate-limit", "0",
                       // Room for every client's scores (client * 1,000,000 + n).
                       "--default-max-score", "1000000000"});
  auto line = server.ReadLine(30000);
  ASSERT_TRUE(line) << server.Stderr();
  int port = std::stoi(line->substr(line->rfind(':') + 1));
  // Each player signs in for the token its scores carry.
  std::vector<std::string> tokens;
  {
    // Logins follow the order of the inserts, so tokens[i] belongs to players[i], and client t can
    // use one index for both.
    httplib::Client c("127.0.0.1", port);
    for (int i = 0; i < 16; ++i) {
      auto r = c.Post("/api/login/login_post", "t_name=Load" + std::to_string(i) + "&t_prov=Bali", "application/x-www-form-urlencoded");
      ASSERT_TRUE(r);
      tokens.push_back(nlohmann::json::parse(r->body)["data"][0]["token"].get<std::string>());
    }
  }

  // Each client sends scores unique to it (client * 1,000,000 + n) and notes the acknowledged ones.
  std::mutex mu;
  std::set<std::pair<std::string, std::int64_t>> acknowledged;
  std::atomic<bool> stop{false};
  std::atomic<int> sent{0};
  std::vector<std::thread> clients;
  const int kClients = 16;
  for (int t = 0; t < kClients; ++t) {
    // t is copied because the loop changes it while threads start; the rest is captured by
    // reference and stays alive until the joins below.
    clients.emplace_back([&, t] {
      httplib::Client c("127.0.0.1", port);
      c.set_keep_alive(true);
      c.set_tcp_nodelay(true);
      c.set_read_timeout(5);
      for (std::int64_t n = 0; !stop.load(); ++n) {
        // Client 3's fifth score is 3000004, so a player and score pair names one single request.
        std::int64_t score = t * 1'000'000 + n;
        std::string body = "id_player=" + players[static_cast<size_t>(t)] + "&id_game=13&score=" + std::to_string(score) +
                           "&token=" + tokens[static_cast<size_t>(t)];
        ++sent;
        auto r = c.Post("/api/post_score/submit", body, "application/x-www-form-urlencoded");
        if (!r) break;  // the server died under this request: not acknowledged, and nothing after it
        if (r->status == 200 && r->body.find("\"status\":\"true\"") != std::string::npos) {
          std::lock_guard lock(mu);
          acknowledged.emplace(players[static_cast<size_t>(t)], score);
        }
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  server.Signal(SIGKILL);
  // 128 + 9 = 137: the server was ended by the signal in the middle of the load, not by an exit of
  // its own.
  EXPECT_EQ(server.Wait(10000), 128 + SIGKILL);
  stop = true;
  // After the joins no client writes acknowledged any more, so it is read below without the lock.
  for (auto& th : clients) th.join();

  // Opened only after the server is dead, so the count rests on what the database kept, not on
  // anything in the server's memory.
  auto s = db.Open();
  std::set<std::pair<std::string, std::int64_t>> stored;
  s->ForEachScore(std::numeric_limits<TimeUs>::min(), std::numeric_limits<TimeUs>::max(),
                  [&](const ScoreRow& r) { stored.emplace(std::to_string(r.player_id), r.score); });
  size_t missing = 0;
  for (const auto& a : acknowledged) missing += stored.count(a) ? 0 : 1;
  std::printf("[durability] %s: %d sent, %zu acknowledged, %zu stored, %zu acknowledged but missing\n",
              GetParam() == Backend::Sqlite ? "sqlite" : "postgres", sent.load(), acknowledged.size(), stored.size(), missing);
  // Without a minimum, a run in which hardly any score was acknowledged would pass the missing
  // check while proving little.
  EXPECT_GT(acknowledged.size(), 100u) << server.Stderr();
  EXPECT_EQ(missing, 0u);
  // More may be stored than acknowledged, since a score can be committed just before the kill cuts
  // off its answer.
  EXPECT_GE(stored.size(), acknowledged.size());
}

INSTANTIATE_TEST_SUITE_P(Backends, Durability, kBackends, BackendName);

}  // namespace
}  // namespace glintmask::server::testing
