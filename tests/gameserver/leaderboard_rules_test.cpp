// The leaderboard rules over HTTP on both backends: best single score per window, ties to the
// earlier score, the WIB calendar month, the event's days, the top count and the own standing.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "admin.hpp"
#include "test_support.hpp"

namespace glintmask::server::testing {
namespace {

TimeUs At(const std::string& iso) { return *ParseInstant(iso); }

class LeaderboardRules : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    GM_REQUIRE_BACKEND(GetParam());
    ServiceOptions o;
    o.top_count = 3;
    server_ = std::make_unique<TestServer>(GetParam(), o);
  }
  TestServer& S() { return *server_; }
  void ScoreAt(const std::string& iso, const std::string& id, const std::string& score, const std::string& game = "12") {
    S().Clock().Set(At(iso));
    HttpResult r = S().Score(id, game, score);
    ASSERT_EQ(r.Status(), "true") << r.body;
  }
  // [(id, score)] of the highscore list.
  std::vector<std::pair<std::string, std::string>> Top(const std::string& requester, const std::string& filter) {
    HttpResult r = S().Board(requester, filter);
    EXPECT_EQ(r.Status(), "true") << r.body;
    std::vector<std::pair<std::string, std::string>> out;
    int rank = 0;
    for (const auto& e : r.json["highscore"]) {
      EXPECT_EQ(e["ranking"], std::to_string(++rank));
      out.emplace_back(e["id_player"], e["score"]);
    }
    return out;
  }
  nlohmann::json Mine(const std::string& requester, const std::string& filter) {
    return S().Board(requester, filter).json["myranking"];
  }
  std::unique_ptr<TestServer> server_;
};

using Rows = std::vector<std::pair<std::string, std::string>>;

TEST_P(LeaderboardRules, EachPlayersBestSingleScoreRanks) {
  std::string a = S().Register("A"), b = S().Register("B");
  ScoreAt("2024-03-10T10:00:00+07:00", a, "100");
  ScoreAt("2024-03-10T10:01:00+07:00", a, "300", "13");
  ScoreAt("2024-03-10T10:02:00+07:00", a, "200");
  ScoreAt("2024-03-10T10:03:00+07:00", b, "250");
  // Best single score, not a sum; one row per player; scores of all games rank together.
  EXPECT_EQ(Top(a, "all"), (Rows{{a, "300"}, {b, "250"}}));
  EXPECT_EQ(Top(a, "monthly"), (Rows{{a, "300"}, {b, "250"}}));
}

TEST_P(LeaderboardRules, TiesGoToTheEarlierScore) {
  std::string a = S().Register("A"), b = S().Register("B"), c = S().Register("C");
  ScoreAt("2024-03-10T10:00:00+07:00", b, "500");
  ScoreAt("2024-03-10T10:05:00+07:00", a, "500");
  ScoreAt("2024-03-10T10:06:00+07:00", c, "400");
  EXPECT_EQ(Top(a, "all"), (Rows{{b, "500"}, {a, "500"}, {c, "400"}}));
  // Scoring the same again later keeps the player's earlier time.
  ScoreAt("2024-03-10T11:00:00+07:00", b, "500");
  EXPECT_EQ(Top(a, "all"), (Rows{{b, "500"}, {a, "500"}, {c, "400"}}));
  // Two scores at the same instant: the one that arrived first ranks first.
  ScoreAt("2024-03-10T12:00:00+07:00", c, "600");
  ScoreAt("2024-03-10T12:00:00+07:00", a, "600");
  EXPECT_EQ(Top(a, "all"), (Rows{{c, "600"}, {a, "600"}, {b, "500"}}));
}

TEST_P(LeaderboardRules, MonthlyWindowIsTheWibCalendarMonth) {
  std::string a = S().Register("A"), b = S().Register("B");
  // 23:59 WIB on 31 January is 16:59 UTC: still January.
  ScoreAt("2024-01-31T16:59:00Z", a, "900");
  S().Clock().Set(At("2024-01-31T23:59:59+07:00"));
  EXPECT_EQ(Top(a, "monthly"), (Rows{{a, "900"}}));
  // 17:00 UTC the same day is 1 February in WIB: a new, empty month.
  S().Clock().Set(At("2024-01-31T17:00:00Z"));
  EXPECT_EQ(Top(a, "monthly"), Rows{});
  EXPECT_EQ(Mine(a, "monthly")["ranking"], "-");
  EXPECT_EQ(Top(a, "all"), (Rows{{a, "900"}}));
  ScoreAt("2024-02-01T00:00:00+07:00", b, "100");
  ScoreAt("2024-02-29T23:59:59+07:00", a, "50");
  EXPECT_EQ(Top(a, "monthly"), (Rows{{b, "100"}, {a, "50"}}));
  EXPECT_EQ(Top(a, "all"), (Rows{{a, "900"}, {b, "100"}}));
  // Back in January (a clock moved back) the January board is rebuilt from storage.
  S().Clock().Set(At("2024-01-15T00:00:00+07:00"));
  EXPECT_EQ(Top(a, "monthly"), (Rows{{a, "900"}}));
}

TEST_P(LeaderboardRules, EventWindowIsTheDaysOfTheActiveEvent) {
  std::string a = S().Register("A"), b = S().Register("B"), c = S().Register("C");
  ScoreAt("2024-08-04T23:59:59+07:00", a, "999");  // the day before
  ScoreAt("2024-08-05T00:00:00+07:00", b, "100");  // first moment
  // An event added after some of its scores were made still counts them.
  AdminAddEvent(S().Db(), "Agustusan", "2024-08-05", "2024-08-20");
  S().Clock().Set(At("2024-08-06T09:00:00+07:00"));
  EXPECT_EQ(Top(a, "event"), (Rows{{b, "100"}}));
  EXPECT_EQ(Mine(a, "event")["ranking"], "-");
  ScoreAt("2024-08-20T23:59:59+07:00", c, "300");  // last moment
  EXPECT_EQ(Top(a, "event"), (Rows{{c, "300"}, {b, "100"}}));
  // The day after, no event runs.
  S().Clock().Set(At("2024-08-21T00:00:00+07:00"));
  HttpResult after = S().Board(a, "event");
  EXPECT_EQ(after.Status(), "false");
  EXPECT_EQ(S().Get("/api/Get_master_event/Get_masterevent").Status(), "false");
  // Another event has its own window.
  AdminAddEvent(S().Db(), "September", "2024-09-01", "2024-09-07");
  ScoreAt("2024-09-02T10:00:00+07:00", a, "10");
  EXPECT_EQ(Top(a, "event"), (Rows{{a, "10"}}));
  EXPECT_EQ(Top(a, "all"), (Rows{{a, "999"}, {c, "300"}, {b, "100"}}));
}

TEST_P(LeaderboardRules, HighscoreHoldsTheTopEntriesAndMyrankingTheRequester) {
  std::vector<std::string> ids;
  for (const char* name : {"P0", "P1", "P2", "P3", "P4", "P5"}) ids.push_back(S().Register(name));
  std::string none = S().Register("NoScore");
  const char* times[] = {"2024-03-10T10:00:00+07:00", "2024-03-10T10:01:00+07:00", "2024-03-10T10:02:00+07:00",
                         "2024-03-10T10:03:00+07:00", "2024-03-10T10:04:00+07:00", "2024-03-10T10:05:00+07:00"};
  const char* scores[] = {"100", "200", "300", "400", "500", "600"};
  for (size_t i = 0; i < 6; ++i) ScoreAt(times[i], ids[i], scores[i]);
  Rows top = Top(ids[0], "all");
  EXPECT_EQ(top, (Rows{{ids[5], "600"}, {ids[4], "500"}, {ids[3], "400"}}));  // top count 3
  // Ranked outside the top: its real place.
  EXPECT_EQ(Mine(ids[0], "all"), (nlohmann::json{{"ranking", "6"}, {"id_player", ids[0]}, {"name", "P0"}, {"score", "100"}}));
  // Ranked inside the top: the same place as in the list.
  EXPECT_EQ(Mine(ids[4], "monthly")["ranking"], "2");
  // Not ranked at all.
  EXPECT_EQ(Mine(none, "all"), (nlohmann::json{{"ranking", "-"}, {"id_player", none}, {"name", "NoScore"}, {"score", "-"}}));
  // A new best enters the top and pushes the others down.
  ScoreAt("2024-03-10T11:00:00+07:00", ids[0], "450");
  EXPECT_EQ(Top(ids[0], "all"), (Rows{{ids[5], "600"}, {ids[4], "500"}, {ids[0], "450"}}));
  EXPECT_EQ(Mine(ids[3], "all")["ranking"], "4");
}

TEST_P(LeaderboardRules, ConcurrentScoresAndQueriesEndInTheRightOrder) {
  std::vector<std::string> ids;
  for (const char* name : {"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7"}) ids.push_back(S().Register(name));
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (size_t t = 0; t < ids.size(); ++t) {
    threads.emplace_back([&, t] {
      httplib::Client c("127.0.0.1", S().Port());
      c.set_tcp_nodelay(true);
      for (int n = 0; n < 40; ++n) {
        std::string score = std::to_string((n * 37 + static_cast<int>(t) * 11) % 1000);
        auto r = c.Post("/api/post_score/submit", "id_player=" + ids[t] + "&id_game=14&score=" + score + "&token=" + S().Token(ids[t]),
                        "application/x-www-form-urlencoded");
        if (!r || r->body.find("\"status\":\"true\"") == std::string::npos) ++failures;
        auto b = c.Post("/api/get_leaderboard/highscore", "id_player=" + ids[t] + "&filter=monthly",
                        "application/x-www-form-urlencoded");
        if (!b || b->body.find("\"status\":\"true\"") == std::string::npos) ++failures;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  // Each player's best is the highest of its 40 scores; the board must list them in that order.
  std::vector<std::pair<int, size_t>> best;
  for (size_t t = 0; t < ids.size(); ++t) {
    int b = 0;
    for (int n = 0; n < 40; ++n) b = std::max(b, (n * 37 + static_cast<int>(t) * 11) % 1000);
    best.emplace_back(b, t);
  }
  std::sort(best.begin(), best.end(), [](auto& x, auto& y) { return x.first > y.first; });
  Rows top = Top(ids[0], "all");
  ASSERT_EQ(top.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(top[i].second, std::to_string(best[i].first));
  EXPECT_EQ(S().Db().CountScores(), 320);
}

INSTANTIATE_TEST_SUITE_P(Backends, LeaderboardRules, kBackends, BackendName);

// Restart on the same database (needs the URL, so it owns its TestDatabase).
class Restart : public ::testing::TestWithParam<Backend> {};

TEST_P(Restart, BoardsAndPlayersSurviveARestart) {
  GM_REQUIRE_BACKEND(GetParam());
  TestDatabase db(GetParam());
  std::string a, b, token;
  {
    TestServer s(db.Open(), db.Dir());
    a = s.Register("A");
    b = s.Register("B");
    token = s.Token(a);
    s.Clock().Set(At("2024-02-20T10:00:00+07:00"));
    s.Score(a, "12", "700");
    s.Clock().Set(At("2024-03-05T10:00:00+07:00"));
    s.Score(b, "12", "300");
    s.Score(a, "12", "200");
    s.Score(b, "12", "250");
  }
  TestServer s(db.Open(), db.Dir());
  s.Clock().Set(At("2024-03-10T12:00:00+07:00"));
  HttpResult r = s.Board(a, "monthly");
  ASSERT_EQ(r.Status(), "true");
  ASSERT_EQ(r.json["highscore"].size(), 2u);
  EXPECT_EQ(r.json["highscore"][0]["id_player"], b);
  EXPECT_EQ(r.json["highscore"][0]["score"], "300");
  EXPECT_EQ(r.json["highscore"][1]["score"], "200");
  EXPECT_EQ(r.json["myranking"]["ranking"], "2");
  HttpResult all_r = s.Board(b, "all");
  EXPECT_EQ(all_r.json["highscore"][0]["score"], "700");
  EXPECT_EQ(all_r.json["myranking"]["ranking"], "2");
  EXPECT_EQ(s.Post("/api/login/login_post", {{"t_name", "A"}, {"t_prov", "Bali"}}).json["data"][0]["id_player"], a);
  // Sign-in tokens outlive the restart (their hashes are stored).
  EXPECT_EQ(s.Post("/api/post_score/submit", {{"id_player", a}, {"id_game", "12"}, {"score", "1"}, {"token", token}}).Status(), "true");
}

INSTANTIATE_TEST_SUITE_P(Backends, Restart, kBackends, BackendName);

}  // namespace
}  // namespace glintmask::server::testing
