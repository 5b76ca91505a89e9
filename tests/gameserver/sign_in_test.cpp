// Sign-in tokens across server processes on one database: a token that one process issued is
// accepted by the others (their memory learns it from the database), and a wrong one is not.
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace glintmask::server::testing {
namespace {

class SharedTokens : public ::testing::TestWithParam<Backend> {};

TEST_P(SharedTokens, ATokenIssuedByOneServerIsAcceptedByAnother) {
  GM_REQUIRE_BACKEND(GetParam());
  TestDatabase db(GetParam());
  TestServer first(db.Open(), db.Dir());
  TestServer second(db.Open(), db.Dir());  // started before the player signs in
  std::string id = first.Register("Budi");
  std::string token = first.Token(id);
  ASSERT_EQ(token.size(), 64u);
  auto score = [&](TestServer& s, const std::string& t, const std::string& value) {
    return s.Post("/api/post_score/submit", {{"id_player", id}, {"id_game", "13"}, {"score", value}, {"token", t}});
  };
  EXPECT_EQ(score(second, token, "10").Status(), "true");
  EXPECT_EQ(score(second, token, "11").Status(), "true");  // now from memory
  // Another player's token, a made-up one, or the right one for another player: refused.
  std::string other = second.Register("Siti");
  EXPECT_EQ(score(first, second.Token(other), "12").json["code"], "invalid_token");
  EXPECT_EQ(score(first, std::string(64, 'a'), "13").json["code"], "invalid_token");
  EXPECT_EQ(second.Post("/api/post_score/submit", {{"id_player", other}, {"id_game", "13"}, {"score", "14"}, {"token", token}})
                .json["code"],
            "invalid_token");
  EXPECT_EQ(db.Open()->CountScores(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, SharedTokens, kBackends, BackendName);

}  // namespace
}  // namespace glintmask::server::testing
