// Every endpoint over HTTP against a real server on a loopback port, on both backends.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <tuple>
#include <httplib.h>

#include "admin.hpp"
#include "sign_in.hpp"
#include "test_support.hpp"

namespace glintmask::server::testing {
namespace {

// Fixture for the tests that run once per storage backend. Each test gets a fixture object of its
// own, so SetUp gives it a fresh server and tests may count rows from zero. The helpers post the
// same form fields a client would, while PlayerCount goes past HTTP to the storage, so a test can
// compare what was answered with what was kept.
class EndpointTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    GM_REQUIRE_BACKEND(GetParam());
    ServiceOptions o;
    // Only game 12 gets a ceiling of its own. The score test relies on this: 5000 passes and 5001
    // fails for game 12, while game 13 still falls under the default ceiling. The game master test
    // reads the same 5000 back.
    o.max_score = {{12, 5000}};
    // Differs from the 1.0.3 that the version test publishes, so the answer shows which of the two
    // sources it came from.
    o.builtin_version = "9.9.9";
    server_ = std::make_unique<TestServer>(GetParam(), o);
  }
  TestServer& S() { return *server_; }
  HttpResult Register(const std::string& name, const std::string& prov, const std::string& tnc = "1") {
    return S().Post("/api/register/register_post", {{"t_name", name}, {"t_prov", prov}, {"t_tnc", tnc}});
  }
  HttpResult Login(const std::string& name, const std::string& prov) {
    return S().Post("/api/login/login_post", {{"t_name", name}, {"t_prov", prov}});
  }
  // Walks the stored rows instead of trusting an answer, so a request that is refused but still
  // writes a player is noticed.
  std::int64_t PlayerCount() {
    std::int64_t n = 0;
    S().Db().ForEachPlayer([&](PlayerRow&&) { ++n; });
    return n;
  }
  std::unique_ptr<TestServer> server_;
};

// ---- registration ----

TEST_P(EndpointTest, RegisterAnswersTheNewPlayer) {
  HttpResult r = Register("Budi", "Jawa Barat");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.content_type, "application/json; charset=utf-8");
  ASSERT_EQ(r.Status(), "true") << r.body;
  EXPECT_EQ(r.json["code"], "200");
  EXPECT_TRUE(r.json["message"].is_string());
  // The player comes as the first element of an array, even though a registration yields just one.
  const auto& p = r.json["data"][0];
  EXPECT_EQ(p["name"], "Budi");
  EXPECT_EQ(p["prov"], "Jawa Barat");
  EXPECT_EQ(p["kode"].get<std::string>().size(), 6u);
  // IDs travel as JSON strings, not numbers; other tests put them straight back into form fields.
  EXPECT_TRUE(p["id_player"].is_string());
  EXPECT_EQ(p["tnc"], "1");
}

TEST_P(EndpointTest, SecondRegistrationOfTheSamePairIsRefused) {
  ASSERT_EQ(Register("Budi", "Bali").Status(), "true");
  HttpResult again = Register("Budi", "Bali");
  // A refusal by the game's own rules is still HTTP 200. The outcome is in the status and code
  // fields of the JSON, so both have to be checked.
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.Status(), "false");
  EXPECT_EQ(again.json["code"], "name_taken");
  EXPECT_EQ(PlayerCount(), 1);
  // The same name elsewhere, or with other letter case, is another player.
  EXPECT_EQ(Register("Budi", "Aceh").Status(), "true");
  EXPECT_EQ(Register("budi", "Bali").Status(), "true");
  EXPECT_EQ(PlayerCount(), 3);
}

TEST_P(EndpointTest, RegisterValidatesEveryValueAndChangesNothing) {
  // Each entry breaks one rule and keeps the other fields valid, so a refusal points at that rule.
  // The names are empty, 41 characters long, invalid UTF-8, or hold a control character: newline,
  // DEL, U+0085 or NUL. The NUL case passes its length of 5, since a plain literal would end at
  // the zero byte. Provinces must match by exact name and letter case, t_tnc must be present and
  // not "0", and a repeated field is refused instead of one value being picked.
  const std::vector<Fields> bad = {
      {{"t_name", ""}, {"t_prov", "Bali"}, {"t_tnc", "1"}},
      {{"t_name", std::string(41, 'a')}, {"t_prov", "Bali"}, {"t_tnc", "1"}},
      {{"t_name", "bad\xFFutf8"}, {"t_prov", "Bali"}, {"t_tnc", "1"}},
      {{"t_name", "line\nbreak"}, {"t_prov", "Bali"}, {"t_tnc", "1"}},
      {{"t_name", "del\x7F"}, {"t_prov", "Bali"}, {"t_tnc", "1"}},
      {{"t_name", "c1\xC2\x85"}, {"t_prov", "Bali"}, {"t_tnc", "1"}},
      {{"t_name", std::string("nul\0x", 5)}, {"t_prov", "Bali"}, {"t_tnc", "1"}},
      {{"t_name", "Budi"}, {"t_prov", "Atlantis"}, {"t_tnc", "1"}},
      {{"t_name", "Budi"}, {"t_prov", "51"}, {"t_tnc", "1"}},
      {{"t_name", "Budi"}, {"t_prov", "bali"}, {"t_tnc", "1"}},
      {{"t_name", "Budi"}, {"t_prov", "Bali"}, {"t_tnc", "0"}},
      {{"t_name", "Budi"}, {"t_prov", "Bali"}},
      {{"t_prov", "Bali"}, {"t_tnc", "1"}},
      {{"t_name", "Budi"}, {"t_name", "Ani"}, {"t_prov", "Bali"}, {"t_tnc", "1"}},
  };
  for (const auto& fields : bad) {
    HttpResult r = S().Post("/api/register/register_post", fields);
    // The encoded form is printed on failure, as the loop index alone would not tell which entry
    // was accepted.
    EXPECT_EQ(r.status, 200) << EncodeForm(fields);
    EXPECT_EQ(r.Status(), "false") << EncodeForm(fields);
    EXPECT_TRUE(r.json["message"].is_string() && !r.json["message"].get<std::string>().empty());
  }
  // One count after the loop covers all the entries: had any of them been stored, it would not be
  // zero.
  EXPECT_EQ(PlayerCount(), 0);
}

TEST_P(EndpointTest, NamesAreStoredAndReturnedExactlyAsSent) {
  // Each star takes three bytes in UTF-8, so this name is 120 bytes but 40 characters. Its
  // acceptance, next to the refusal of 41 letters above, shows that the limit counts characters
  // and not bytes.
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "\xE2\x98\x85";  // 40 stars
  // Every name is risky for a different layer: outer spaces for trimming, the quote and semicolons
  // for SQL, the quote and backslash for JSON, the four-byte turtle for UTF-8 handling, and the
  // plus, ampersand, equals and percent signs for form decoding.
  for (const std::string& name : {std::string("  spaced  "), std::string("Robert'); DROP TABLE players;--"),
                                  std::string("quote\" back\\slash"), std::string("\xF0\x9F\x90\xA2 Kura"), forty,
                                  std::string("a+b&c=d%20")}) {
    HttpResult r = Register(name, "Bali");
    ASSERT_EQ(r.Status(), "true") << name;
    EXPECT_EQ(r.json["data"][0]["name"], name);
    HttpResult l = Login(name, "Bali");
    ASSERT_EQ(l.Status(), "true") << name;
    EXPECT_EQ(l.json["data"][0]["name"], name);
    std::string id = l.json["data"][0]["id_player"];
    // The score brings the player onto the leaderboard, so the name is also checked on that path
    // and not only in the register and login answers.
    ASSERT_EQ(S().Post("/api/post_score/submit", {{"id_player", id}, {"id_game", "13"}, {"score", "10"}, {"token", l.json["data"][0]["token"]}})
                  .Status(),
              "true");
    HttpResult b = S().Board(id, "all");
    EXPECT_EQ(b.json["myranking"]["name"], name);
  }
  EXPECT_EQ(PlayerCount(), 6);
}

// ---- login ----

TEST_P(EndpointTest, LoginFindsThePlayerByNameAndProvince) {
  HttpResult reg = Register("Siti", "Aceh");
  HttpResult r = Login("Siti", "Aceh");
  ASSERT_EQ(r.Status(), "true");
  // The same profile, with a sign-in token of its own.
  auto profile = r.json["data"][0], registered = reg.json["data"][0];
  // Each sign-in hands out a new token, so this is the one field that must differ. It is then
  // erased from both copies, and the comparison below covers all the remaining fields at once.
  EXPECT_NE(profile["token"], registered["token"]);
  profile.erase("token");
  registered.erase("token");
  EXPECT_EQ(profile, registered);
  // Name and province must both match exactly: a right name with another province, or with other
  // letter case, finds nobody.
  EXPECT_EQ(Login("Siti", "Bali").Status(), "false");
  EXPECT_EQ(Login("siti", "Aceh").Status(), "false");
  EXPECT_EQ(Login("Nobody", "Aceh").Status(), "false");
  EXPECT_EQ(Login("", "Aceh").Status(), "false");
  EXPECT_EQ(Login("Siti", "Nowhere").Status(), "false");
  EXPECT_EQ(S().Post("/api/login/login_post", {{"t_name", "Siti"}}).Status(), "false");
}

// ---- province list ----

TEST_P(EndpointTest, ProvinceListHasTheThirtyEightProvinces) {
  HttpResult r = S().Get("/api/get_master_city/datacity");
  ASSERT_EQ(r.Status(), "true");
  const auto& data = r.json["data"];
  ASSERT_EQ(data.size(), 38u);
  EXPECT_EQ(data[0]["name"], "Aceh");
  EXPECT_EQ(data[0]["id_city"], "11");
  EXPECT_EQ(data[37]["name"], "Papua Barat Daya");
  // Registering once with every listed name ties the list to the validation: a province that is
  // offered here but refused by registration would fail. The "P " prefix only gives each player a
  // distinct name.
  for (const auto& p : data) EXPECT_EQ(Register("P " + p["name"].get<std::string>(), p["name"]).Status(), "true");
}

// ---- score ----

TEST_P(EndpointTest, ScoreIsStoredAndRanked) {
  std::string id = S().Register("Ani");
  HttpResult r = S().Score(id, "15", "1234");
  ASSERT_EQ(r.Status(), "true") << r.body;
  // Counted in the storage right after the answer, so a score that was acknowledged must already
  // have been written.
  EXPECT_EQ(S().Db().CountScores(), 1);
  EXPECT_EQ(S().Board(id, "all").json["myranking"]["score"], "1234");
  EXPECT_EQ(S().Score(id, "17", "0").Status(), "true");  // a zero and the flavour game
  EXPECT_EQ(S().Db().CountScores(), 2);
}

TEST_P(EndpointTest, ScoreValidatesEveryValueAndChangesNothing) {
  std::string id = S().Register("Ani");
  // A well-formed ID that belongs to nobody: with one player registered as 1, this is 101. It
  // tests the lookup, where "abc" and the empty string test the parsing.
  std::string unknown = std::to_string(std::stoll(id) + 100);
  // The IDs 11 and 18 lie just outside the accepted games, and a game's name does not replace its
  // number. Scores must be plain digits: a sign, a space, a fraction or a trailing letter is
  // refused. The twenty-digit score exceeds a 64-bit integer and must be refused, not wrapped
  // round to a small value. As with registration, missing and repeated fields count as errors.
  const std::vector<Fields> bad = {
      {{"id_player", unknown}, {"id_game", "12"}, {"score", "1"}},
      {{"id_player", "0"}, {"id_game", "12"}, {"score", "1"}},
      {{"id_player", "abc"}, {"id_game", "12"}, {"score", "1"}},
      {{"id_player", ""}, {"id_game", "12"}, {"score", "1"}},
      {{"id_player", id}, {"id_game", "11"}, {"score", "1"}},
      {{"id_player", id}, {"id_game", "18"}, {"score", "1"}},
      {{"id_player", id}, {"id_game", "KuraKura"}, {"score", "1"}},
      {{"id_player", id}, {"id_game", "12"}, {"score", "-1"}},
      {{"id_player", id}, {"id_game", "12"}, {"score", "12a"}},
      {{"id_player", id}, {"id_game", "12"}, {"score", " 5"}},
      {{"id_player", id}, {"id_game", "12"}, {"score", "1.5"}},
      {{"id_player", id}, {"id_game", "12"}, {"score", ""}},
      {{"id_player", id}, {"id_game", "12"}, {"score", "5001"}},  // above the ceiling of game 12
      {{"id_player", id}, {"id_game", "13"}, {"score", "1000001"}},  // above the default ceiling
      {{"id_player", id}, {"id_game", "12"}, {"score", "99999999999999999999"}},
      {{"id_player", id}, {"id_game", "12"}},
      {{"id_player", id}, {"score", "1"}},
      {{"id_game", "12"}, {"score", "1"}},
      {{"id_player", id}, {"id_game", "12"}, {"score", "1"}, {"score", "2"}},
  };
  // Taken by copy because the token is appended to it. Without a valid token an entry could be
  // refused for that alone, and the checks of the values would go unproved.
  for (Fields fields : bad) {
    fields.emplace_back("token", S().Token(id));
    HttpResult r = S().Post("/api/post_score/submit", fields);
    EXPECT_EQ(r.status, 200) << EncodeForm(fields);
    EXPECT_EQ(r.Status(), "false") << EncodeForm(fields);
  }
  EXPECT_EQ(S().Db().CountScores(), 0);
  // The board is checked as well as the storage, so a refused score cannot linger in what the
  // leaderboard shows.
  EXPECT_EQ(S().Board(id, "all").json["highscore"].size(), 0u);
  // The ceilings are inclusive. 5000 and 1000000 pass, while 5001 and 1000001 were refused above.
  EXPECT_EQ(S().Score(id, "12", "5000").Status(), "true");  // exactly the ceiling
  EXPECT_EQ(S().Score(id, "13", "1000000").Status(), "true");
}

TEST_P(EndpointTest, ScoresNeedTheSignInTokenOfTheirPlayer) {
  HttpResult reg = Register("Ayu", "Bali");
  std::string id = reg.json["data"][0]["id_player"];
  std::string first = reg.json["data"][0]["token"];
  // A second token for the same player, so that the test can show below that a login does not end
  // the earlier one.
  std::string later = Login("Ayu", "Bali").json["data"][0]["token"];
  std::string other = Register("Eko", "Bali").json["data"][0]["token"];
  // The made-up token below has the same 64 characters, so its refusal cannot come from its length
  // alone.
  ASSERT_EQ(first.size(), 64u);
  // The score itself is valid and stays the same in each call; only the appended token fields
  // vary, so they alone decide the outcome.
  auto score = [&](const Fields& extra) {
    Fields f{{"id_player", id}, {"id_game", "12"}, {"score", "10"}};
    f.insert(f.end(), extra.begin(), extra.end());
    return S().Post("/api/post_score/submit", f);
  };
  const std::vector<std::pair<const char*, Fields>> refused = {
      {"no token", {}},
      {"another player's token", {{"token", other}}},
      {"a made-up token", {{"token", std::string(64, 'a')}}},
      {"an empty token", {{"token", ""}}},
      {"a token twice", {{"token", first}, {"token", first}}},
  };
  for (const auto& [what, extra] : refused) {
    HttpResult r = score(extra);
    EXPECT_EQ(r.status, 200) << what;
    EXPECT_EQ(r.Status(), "false") << what;
    EXPECT_EQ(r.json["code"], "invalid_token") << what;
  }
  // None of the five refused attempts may have left a row. This must stand before the two accepted
  // scores that follow.
  EXPECT_EQ(S().Db().CountScores(), 0);
  // A token stays valid after later logins.
  EXPECT_EQ(score({{"token", first}}).Status(), "true");
  EXPECT_EQ(score({{"token", later}}).Status(), "true");
  // Stored as hashes only.
  std::vector<std::string> hashes;
  S().Db().ForEachToken([&](std::int64_t, const std::string& h) { hashes.push_back(h); });
  // Three sign-ins took place: Ayu registering, Ayu logging in and Eko registering. Each adds a
  // row, and Ayu's login does not replace the first one.
  ASSERT_EQ(hashes.size(), 3u);
  for (const std::string& h : hashes) EXPECT_TRUE(h != first && h != later && h != other);
  // Searches all the rows, since the order in which ForEachToken visits them is not part of the
  // test.
  EXPECT_NE(std::find(hashes.begin(), hashes.end(), SignInTokens::HashHex(first)), hashes.end());
}

// In Optional mode a missing token is accepted but a token that is sent must still belong to the
// player. The middle request offers B's token for A's score, so falling back to "no token" for a
// wrong one would make this test fail.
TEST(ScoreAuth, OptionalAcceptsScoresWithoutATokenButNotWithAWrongOne) {
  ServiceOptions o;
  o.score_auth = ScoreAuth::Optional;
  TestServer s(Backend::Sqlite, o);
  std::string a = s.Register("A"), b = s.Register("B");
  EXPECT_EQ(s.Post("/api/post_score/submit", {{"id_player", a}, {"id_game", "12"}, {"score", "1"}}).Status(), "true");
  EXPECT_EQ(s.Post("/api/post_score/submit", {{"id_player", a}, {"id_game", "12"}, {"score", "1"}, {"token", s.Token(b)}}).Status(),
            "false");
  EXPECT_EQ(s.Score(a, "12", "2").Status(), "true");
}

// ---- leaderboard ----

TEST_P(EndpointTest, LeaderboardAnswerShape) {
  std::string a = S().Register("A");
  std::string b = S().Register("B");
  // The two scores belong to different games yet are expected on one board, so the ranking spans
  // the games.
  S().Score(a, "12", "100");
  S().Score(b, "13", "200");
  // The scores are sent at the server's current time, so they count for this month as well as for
  // all time and both filters must give the same answer.
  for (const std::string filter : {"monthly", "all"}) {
    HttpResult r = S().Board(a, filter);
    ASSERT_EQ(r.Status(), "true") << r.body;
    const auto& hs = r.json["highscore"];
    ASSERT_EQ(hs.size(), 2u);
    // Compares the whole object, so an added field, a missing one or a number in place of a string
    // fails the test, not just a wrong value.
    EXPECT_EQ(hs[0], (nlohmann::json{{"ranking", "1"}, {"id_player", b}, {"name", "B"}, {"score", "200"}}));
    EXPECT_EQ(hs[1]["ranking"], "2");
    EXPECT_EQ(r.json["myranking"], (nlohmann::json{{"ranking", "2"}, {"id_player", a}, {"name", "A"}, {"score", "100"}}));
  }
}

TEST_P(EndpointTest, LeaderboardValidatesItsFields) {
  std::string a = S().Register("A");
  // Filters are matched by exact spelling, so "Monthly" is as wrong as "weekly". The rest leave
  // out a field, name a player who does not exist or send an ID that is not a number.
  for (const Fields& f : std::vector<Fields>{{{"id_player", a}, {"filter", "Monthly"}},
                                             {{"id_player", a}, {"filter", "weekly"}},
                                             {{"id_player", a}},
                                             {{"filter", "all"}},
                                             {{"id_player", "999999"}, {"filter", "all"}},
                                             {{"id_player", "x"}, {"filter", "all"}}}) {
    HttpResult r = S().Post("/api/get_leaderboard/highscore", f);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.Status(), "false") << EncodeForm(f);
  }
}

// ---- game event ----

TEST_P(EndpointTest, GameEventAnswersTheActiveEvent) {
  HttpResult none = S().Get("/api/Get_master_event/Get_masterevent");
  // With no event running the status is "false", though nothing went wrong; the list is then
  // empty.
  EXPECT_EQ(none.Status(), "false");
  EXPECT_EQ(none.json["all_master_event"].size(), 0u);
  // The test clock stands at 2024-03-10 12:00 WIB.
  AdminAddEvent(S().Db(), "Past", "2024-02-01", "2024-02-20");
  // Runs from 1 to 31 March and so contains the clock's 10 March, while the event before it ended
  // on 20 February. Exactly one of the two stored events may therefore be listed.
  std::int64_t id = AdminAddEvent(S().Db(), "Ramadan Seru", "2024-03-01", "2024-03-31");
  HttpResult r = S().Get("/api/Get_master_event/Get_masterevent");
  ASSERT_EQ(r.Status(), "true") << r.body;
  EXPECT_EQ(r.json["active_status"], "1");
  ASSERT_EQ(r.json["all_master_event"].size(), 1u);
  const auto& e = r.json["all_master_event"][0];
  // Types differ within this answer: the event's own ID and active_status are numbers, while the
  // outer active_status is the string "1".
  EXPECT_EQ(e["id_event"], id);
  EXPECT_EQ(e["nama"], "Ramadan Seru");
  // Event dates are sent as midnight with the +07:00 offset, matching the WIB time of the test
  // clock.
  EXPECT_EQ(e["date_start"], "2024-03-01T00:00:00+07:00");
  EXPECT_EQ(e["date_end"], "2024-03-31T00:00:00+07:00");
  EXPECT_EQ(e["active_status"], 1);
  // Starts on the very day the stored event ends. Both bounds belong to an event, so one shared
  // day is already an overlap.
  EXPECT_THROW(AdminAddEvent(S().Db(), "Overlap", "2024-03-31", "2024-04-02"), AdminError);
  EXPECT_THROW(AdminAddEvent(S().Db(), "Backwards", "2024-05-02", "2024-05-01"), AdminError);
  EXPECT_THROW(AdminAddEvent(S().Db(), "Bad", "2024-05-32", "2024-06-01"), AdminError);
}

// ---- version ----

TEST_P(EndpointTest, VersionIsTheBuiltInOneUntilPublished) {
  HttpResult r = S().Get("/api/get_version/get");
  ASSERT_EQ(r.Status(), "true");
  EXPECT_EQ(r.json["data"]["version"], "9.9.9");
  // Published while the server runs: the next request must show it, without a restart.
  AdminSetVersion(S().Db(), "1.0.3", "bug fixes", S().Clock().Now());
  r = S().Get("/api/get_version/get");
  EXPECT_EQ(r.json["data"]["version"], "1.0.3");
  EXPECT_EQ(r.json["data"]["detail"], "bug fixes");
  // Noon WIB is seven hours ahead of UTC, hence 05:00Z. Unlike the event dates, this time is
  // written in UTC.
  EXPECT_EQ(r.json["data"]["date_update"], "2024-03-10T05:00:00Z");
  EXPECT_TRUE(r.json["data"]["id_version"].is_string());
}

// ---- banners ----

TEST_P(EndpointTest, BannersListAbsoluteLinksServedByTheServer) {
  HttpResult empty = S().Get("/api/get_ads/list");
  ASSERT_EQ(empty.Status(), "true");
  EXPECT_EQ(empty.json["data"].size(), 0u);

  const std::string png = ReadFile(SamplePicture("astronaut.png"));
  // Guards the test's own premise: the picture must be large enough for the download below to
  // exercise sending in pieces.
  ASSERT_GT(png.size(), 100000u);
  // Added first but given position 2, so the order of the list has to come from the position and
  // not from the ID or the time of adding.
  std::int64_t second = AdminAddBanner(S().Db(), S().BannerDir(), "Second", SamplePicture("camera.png"), "later", 2);
  std::int64_t first = AdminAddBanner(S().Db(), S().BannerDir(), "First", SamplePicture("astronaut.png"), "sooner", 1);

  HttpResult r = S().Get("/api/get_ads/list");
  ASSERT_EQ(r.Status(), "true");
  ASSERT_EQ(r.json["data"].size(), 2u);
  const auto& b = r.json["data"][0];
  EXPECT_EQ(b["id_adv"], std::to_string(first));
  EXPECT_EQ(b["name_adv"], "First");
  EXPECT_EQ(b["details"], "sooner");
  std::string link = b["link_adv"];
  std::string prefix = "http://127.0.0.1:" + std::to_string(S().Port()) + "/api/banners/";
  // Searching backwards from position 0 can match only at the start, so this checks that the link
  // begins with the prefix.
  ASSERT_EQ(link.rfind(prefix, 0), 0u) << link;
  // Get takes a path, so the scheme, host and port are cut off the absolute link first.
  HttpResult image = S().Get(link.substr(link.find("/api/")));
  EXPECT_EQ(image.status, 200);
  EXPECT_EQ(image.content_type, "image/png");
  EXPECT_EQ(image.body, png);  // streamed in pieces, whole at the other end
  EXPECT_EQ(r.json["data"][1]["id_adv"], std::to_string(second));

  EXPECT_EQ(S().Get("/api/banners/999.png").status, 404);
  // Tries to climb out of the banner folder, here with an encoded slash and in the next check with
  // a plain one. Both must get the same 404 as a banner that does not exist.
  EXPECT_EQ(S().Get("/api/banners/..%2Fglintmask.db").status, 404);
  EXPECT_EQ(S().Get("/api/banners/../test.db").status, 404);
  EXPECT_EQ(S().Get("/api/banners/1.txt").status, 404);
  AdminRemoveBanner(S().Db(), S().BannerDir(), first);
  // Removing a banner takes effect at once, for the picture's link as well as for the list.
  EXPECT_EQ(S().Get(link.substr(link.find("/api/"))).status, 404);
  EXPECT_EQ(S().Get("/api/get_ads/list").json["data"].size(), 1u);
}

// ---- banner files (the folder is the same on both backends) ----

TEST(BannerFiles, OnlyTheRegularFileOfAListedBannerIsServed) {
  TestServer s(Backend::Sqlite);
  std::int64_t id = AdminAddBanner(s.Db(), s.BannerDir(), "Promo", SamplePicture("astronaut.png"), "", 0);
  // The stored file is named after the banner's ID plus the picture's extension, which lets the
  // test swap the file on disk.
  const std::string name = std::to_string(id) + ".png";
  const std::filesystem::path file = s.BannerDir() / name;
  const std::string path = "/api/banners/" + name;
  // Opens a new connection for each fetch, so one odd answer cannot disturb the next. If nothing
  // arrives in time an empty answer is returned, and the status check fails instead of the test
  // reading from an empty vector.
  auto fetch = [&] {
    RawConnection c(s.Port());
    c.Send("GET " + path + " HTTP/1.1\r\nHost: t\r\n\r\n");
    auto answers = SplitAnswers(c.ReadAnswers(1, 10000));
    return answers.empty() ? RawAnswer{} : answers[0];
  };
  RawAnswer good = fetch();
  EXPECT_EQ(good.status, 200);
  EXPECT_EQ(good.body, ReadFile(SamplePicture("astronaut.png")));
  EXPECT_NE(good.head.find("Cache-Control: public"), std::string::npos) << good.head;

  // The bytes are kept before the file is deleted, to be put back at the end. The banner stays in
  // the list throughout, so below only the kind of file on disk changes.
  const std::string kept = ReadFile(file);
  std::filesystem::remove(file);
  // Each entry creates something other than a regular file under the listed banner's name. The
  // link to a real picture matters too: links are refused as such, whatever they point to.
  const std::vector<std::pair<const char*, std::function<void()>>> hostile = {
      {"a link to a system file", [&] { std::filesystem::create_symlink("/etc/passwd", file); }},
      {"a link to another picture", [&] { std::filesystem::create_symlink(SamplePicture("camera.png"), file); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
      {"a folder", [&] { std::filesystem::create_directory(file); }},
  };
  for (const auto& [what, make] : hostile) {
    make();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fetch().status, 404) << what;
    // Opening a FIFO for reading normally blocks until a writer appears. The time limit catches a
    // server that hangs there, even if it answered 404 in the end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << what;
    // Removes the link itself, not its target, and also works for the FIFO and the empty folder,
    // so the name is free for the next case.
    std::filesystem::remove(file);
  }
  // A file named like a banner that the list does not hold.
  std::ofstream(s.BannerDir() / "99.png", std::ios::binary) << kept;
  EXPECT_EQ(s.Get("/api/banners/99.png").status, 404);
  // The banner's file with another extension than the one stored.
  std::ofstream(s.BannerDir() / (std::to_string(id) + ".gif"), std::ios::binary) << kept;
  EXPECT_EQ(s.Get("/api/banners/" + std::to_string(id) + ".gif").status, 404);
  std::ofstream(file, std::ios::binary) << kept;
  // The same path works again with the original bytes in place, so the refusals above came from
  // the file and not from a banner dropped along the way.
  EXPECT_EQ(fetch().status, 200);
  // HEAD answers the length without the body.
  HttpResult head = s.Request("HEAD", path);
  EXPECT_EQ(head.status, 200);
  EXPECT_TRUE(head.body.empty());
}

TEST(BannerFiles, AddKeepsOnlyWholePicturesUnderTheirRealFormat) {
  TestServer s(Backend::Sqlite);
  auto dir = MakeTempDir("pictures");
  const std::string jpeg = ReadFile(SamplePicture("hubble_deep_field.jpg"));
  const std::string png = ReadFile(SamplePicture("camera.png"));
  // A PNG whose header claims 100000 x 100000 pixels.
  std::string giant = png.substr(0, 33);
  // Width starts at byte 16 and height at byte 20, each four bytes with the highest first. 00 01
  // 86 A0 is 65536 + 134 * 256 + 160 = 100000.
  for (int at : {16, 20}) {
    giant[at] = 0;
    giant[at + 1] = 1;
    giant[at + 2] = static_cast<char>(0x86);
    giant[at + 3] = static_cast<char>(0xA0);
  }
  giant += png.substr(33);
  // Each case holds the source file's name, its bytes and the extension expected on the stored
  // copy; an empty extension means the picture must be refused. The last two show that the format
  // is read from the bytes: a wrong or missing extension on the source does not matter.
  const std::vector<std::tuple<const char*, std::string, std::string>> cases = {
      {"text.png", "this is text, not a picture", ""},
      {"empty.png", "", ""},
      {"cut.png", png.substr(0, png.size() / 3), ""},
      {"cut.jpg", jpeg.substr(0, 600), ""},
      {"giant.png", giant, ""},
      {"photo.png", jpeg, "jpg"},  // named .png, really a JPEG
      {"plain", png, "png"},       // no extension at all
  };
  for (const auto& [file, bytes, ext] : cases) {
    std::ofstream(dir / file, std::ios::binary) << bytes;
    if (ext.empty()) {
      EXPECT_THROW(AdminAddBanner(s.Db(), s.BannerDir(), "x", dir / file, "", 0), AdminError) << file;
      continue;
    }
    std::int64_t id = AdminAddBanner(s.Db(), s.BannerDir(), "x", dir / file, "", 0);
    // The stored copy must equal the source byte for byte, so the picture is checked but not
    // encoded anew.
    EXPECT_EQ(ReadFile(s.BannerDir() / (std::to_string(id) + "." + ext)), bytes) << file;
  }
  auto list = s.Get("/api/get_ads/list");
  // Two of the seven cases were accepted. A refused picture must not leave an entry in the list
  // either.
  ASSERT_EQ(list.json["data"].size(), 2u);
  for (const auto& b : list.json["data"]) {
    std::string link = b["link_adv"];
    EXPECT_EQ(s.Get(link.substr(link.find("/api/"))).status, 200) << link;
  }
  std::filesystem::remove_all(dir);
}

TEST(BannerFiles, LinksComeFromThePublicUrlElseAPlainHostHeader) {
  HttpOptions h = TestServer::DefaultHttp();
  TestServer plain(Backend::Sqlite, {}, h);
  AdminAddBanner(plain.Db(), plain.BannerDir(), "Promo", SamplePicture("camera.png"), "", 0);
  // Uses a raw connection so that the Host header can hold whatever the test wants, including text
  // that is no valid host.
  auto link_for = [](TestServer& s, const std::string& host) {
    RawConnection c(s.Port());
    c.Send("GET /api/get_ads/list HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
    auto answers = SplitAnswers(c.ReadAnswers(1, 10000));
    if (answers.empty()) return std::string("<no answer>");
    return nlohmann::json::parse(answers[0].body)["data"][0]["link_adv"].get<std::string>();
  };
  EXPECT_EQ(link_for(plain, "game.example:8080"), "http://game.example:8080/api/banners/1.png");
  const std::string local = "http://127.0.0.1:" + std::to_string(plain.Port()) + "/api/banners/1.png";
  // A slash, question mark, quote or angle bracket does not belong in a plain host and port. Such
  // a header is not copied into the link; the server's own address and port are used instead.
  EXPECT_EQ(link_for(plain, "evil.example/phish?"), local);
  EXPECT_EQ(link_for(plain, "a\"b<script>"), local);
  // Already ends in /api, and the expected link has that part only once: just banners/1.png is
  // added. The Host header sent below is a valid one, which shows that the configured URL goes
  // first.
  h.public_url = "https://cdn.game.example/api";
  TestServer pub(Backend::Sqlite, {}, h);
  AdminAddBanner(pub.Db(), pub.BannerDir(), "Promo", SamplePicture("camera.png"), "", 0);
  EXPECT_EQ(link_for(pub, "game.example:8080"), "https://cdn.game.example/api/banners/1.png");
}

// ---- profile ----

TEST_P(EndpointTest, ProfileShowsTheAllTimeRank) {
  std::string a = S().Register("A", "Riau");
  std::string b = S().Register("B");
  HttpResult unranked = S().Post("/api/get_profile/profile", {{"t_id_player", a}});
  ASSERT_EQ(unranked.Status(), "true");
  EXPECT_EQ(unranked.json["data"]["profile"]["name"], "A");
  EXPECT_EQ(unranked.json["data"]["profile"]["prov"], "Riau");
  // A player without a score still has a profile; the rank is then a dash instead of a number.
  EXPECT_EQ(unranked.json["data"]["my_rank"]["ranking"], "-");
  // B's 50 beats A's 40, so A must come second although A registered first.
  S().Score(b, "12", "50");
  S().Score(a, "12", "40");
  HttpResult ranked = S().Post("/api/get_profile/profile", {{"t_id_player", a}});
  EXPECT_EQ(ranked.json["data"]["my_rank"]["ranking"], "2");
  EXPECT_EQ(ranked.json["data"]["my_rank"]["score"], "40");
  EXPECT_EQ(S().Post("/api/get_profile/profile", {{"t_id_player", "424242"}}).Status(), "false");
  EXPECT_EQ(S().Post("/api/get_profile/profile", {}).Status(), "false");
}

// ---- game master ----

TEST_P(EndpointTest, GameMasterListsTheSixGames) {
  HttpResult r = S().Get("/api/Get_master_game/Get_MasterGame");
  ASSERT_EQ(r.Status(), "true");
  ASSERT_EQ(r.json["data"].size(), 6u);
  // The 5000 is the ceiling set in SetUp, so clients are told the same limit that the score
  // endpoint enforces.
  EXPECT_EQ(r.json["data"][0], (nlohmann::json{{"id_game", "12"}, {"name", "KuraKura"}, {"max_score", "5000"}}));
  EXPECT_EQ(r.json["data"][5]["name"], "Voze");
}

// ---- HTTP rules ----

TEST_P(EndpointTest, WrongMethodIs405) {
  HttpResult r = S().Get("/api/post_score/submit");
  EXPECT_EQ(r.status, 405);
  // Even errors at the HTTP level carry the JSON body with its status field, so a client can read
  // each refusal in the same way.
  EXPECT_EQ(r.Status(), "false");
  EXPECT_EQ(S().PostRaw("/api/get_version/get", "", "application/x-www-form-urlencoded").status, 405);
  EXPECT_EQ(S().Request("PUT", "/api/register/register_post", "t_name=a", "application/x-www-form-urlencoded").status, 405);
  EXPECT_EQ(S().Request("DELETE", "/api/get_master_city/datacity").status, 405);
}

TEST_P(EndpointTest, WrongContentTypeIs415) {
  // A body that would register a player if it were labelled correctly, as the accepted request
  // further down proves. The content type is thus the only reason for the refusals.
  std::string body = "t_name=Budi&t_prov=Bali&t_tnc=1";
  EXPECT_EQ(S().PostRaw("/api/register/register_post", body, "text/plain").status, 415);
  EXPECT_EQ(S().PostRaw("/api/register/register_post", body, "application/json").status, 415);
  const std::string multipart = "--x\r\nContent-Disposition: form-data; name=\"t_name\"\r\n\r\nBudi\r\n--x--\r\n";
  EXPECT_EQ(S().PostRaw("/api/register/register_post", multipart, "multipart/form-data; boundary=x").status, 415);
  EXPECT_EQ(PlayerCount(), 0);
  // Parameters after the media type are ignored, and in the next check so is its letter case. That
  // login needs the player registered here, so the order of the two matters.
  EXPECT_EQ(S().PostRaw("/api/register/register_post", body, "application/x-www-form-urlencoded; charset=UTF-8").Status(), "true");
  EXPECT_EQ(S().PostRaw("/api/login/login_post", "t_name=Budi&t_prov=Bali", "Application/X-WWW-Form-URLEncoded").Status(), "true");
}

TEST_P(EndpointTest, OversizedBodyIs413) {
  // The name is far too long as well, but that alone would give a 200 with status "false". The 413
  // shows that the size of the body is judged before its fields.
  std::string body = "t_name=" + std::string(5000, 'a') + "&t_prov=Bali&t_tnc=1";
  HttpResult r = S().PostRaw("/api/register/register_post", body, "application/x-www-form-urlencoded");
  EXPECT_EQ(r.status, 413);
  EXPECT_EQ(PlayerCount(), 0);
}

TEST_P(EndpointTest, MalformedFormIs400AndUnknownPathIs404) {
  // "%zz" is not a valid percent escape, so the form cannot be decoded at all. That is a 400,
  // unlike a form that decodes well but holds a bad value.
  EXPECT_EQ(S().PostRaw("/api/register/register_post", "t_name=%zz&t_prov=Bali&t_tnc=1", "application/x-www-form-urlencoded").status, 400);
  EXPECT_EQ(PlayerCount(), 0);
  HttpResult r = S().Get("/api/nothing/here");
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.Status(), "false");
  EXPECT_EQ(S().Get("/api/get_version/GET").status, 404);  // paths are exact
  EXPECT_EQ(S().Get("/index.html").status, 404);  // "/" is the public board page
}

// The TEST_P bodies above run only through this line, once for each entry of kBackends;
// BackendName supplies the suffix that tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Backends, EndpointTest, kBackends, BackendName);

// ---- rate limit and internal errors (one backend is enough: no storage involved) ----

TEST(HttpLimits, RateLimitAnswers429PerAddress) {
  HttpOptions h = TestServer::DefaultHttp();
  h.rate_limit = 5;
  h.rate_burst = 10;
  TestServer s(Backend::Sqlite, {}, h);
  // The fixture's start-up probe used one token.
  int ok = 0, limited = 0;
  for (int i = 0; i < 15; ++i) {
    HttpResult r = s.Get("/api/get_version/get");
    if (r.status == 200) ++ok;
    if (r.status == 429) {
      ++limited;
      EXPECT_EQ(r.Status(), "false");
    }
  }
  // The burst allows 10 and the probe took one, which leaves 9 plus whatever is refilled during
  // the loop; the bound has room for one refill. The next check is the other side of it: 15
  // requests less 10 leaves at least 5 limited.
  EXPECT_LE(ok, 10);
  EXPECT_GE(limited, 5);
}

TEST(HttpLimits, DefaultLimitLetsABurstOf500Through) {
  HttpOptions h = TestServer::DefaultHttp();
  // Both limits are taken from a default HttpOptions, so the test covers the values a server has
  // when nothing is configured, not those of the test helper.
  h.rate_limit = HttpOptions{}.rate_limit;
  h.rate_burst = HttpOptions{}.rate_burst;
  EXPECT_GE(h.rate_limit, 100);
  EXPECT_GE(h.rate_burst, 500);
  TestServer s(Backend::Sqlite, {}, h);
  // Goes past the required burst of 500. Requests beyond the actual burst have to be covered by
  // the refill while the loop runs.
  for (int i = 0; i < 600; ++i) ASSERT_EQ(s.Get("/api/get_master_city/datacity").status, 200) << i;
}

// A storage whose reads of the version fail, to see a 500 without details.
class BrokenVersionStorage : public ForwardingStorage {
 public:
  using ForwardingStorage::ForwardingStorage;
  // Fails only while the switch is on, so one test can see a score refused and then accepted by
  // the same server.
  void InsertScores(std::vector<ScoreRow>& rows) override {
    if (fail_scores) throw StorageError("disk on fire at /secret/path");
    ForwardingStorage::InsertScores(rows);
  }
  std::optional<VersionRow> LatestVersion() override { throw StorageError("secret detail: table versions is gone"); }
  // Atomic because the test flips it while the server's threads may be reading it.
  std::atomic<bool> fail_scores{false};
};

TEST(HttpLimits, InternalErrorIs500WithoutDetails) {
  TestDatabase db(Backend::Sqlite);
  auto storage = std::make_unique<BrokenVersionStorage>(db.Open());
  // Taken before the storage is moved into the server, which owns it from then on. The pointer may
  // be used only as long as the server lives.
  BrokenVersionStorage* broken = storage.get();
  TestServer s(std::move(storage), db.Dir());
  HttpResult r = s.Get("/api/get_version/get");
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.Status(), "false");
  // Both exception texts hold words that are searched for in the answers, here "secret" and below
  // "disk", so a leaked message would be found.
  EXPECT_EQ(r.body.find("secret"), std::string::npos) << r.body;
  // A score that cannot be committed is not acknowledged: 503, the player may send it again.
  std::string id = s.Register("A");
  broken->fail_scores = true;
  HttpResult score = s.Score(id, "12", "10");
  EXPECT_EQ(score.status, 503);
  EXPECT_EQ(score.json["code"], "storage_unavailable");
  EXPECT_EQ(score.body.find("disk"), std::string::npos);
  // Neither the storage nor the board may hold the score that failed. Otherwise a player who sends
  // it again after the 503 could be counted twice.
  EXPECT_EQ(s.Db().CountScores(), 0);
  EXPECT_EQ(s.Board(id, "all").json["highscore"].size(), 0u);
  broken->fail_scores = false;
  EXPECT_EQ(s.Score(id, "12", "10").Status(), "true");
}

// ---- limits against abuse ----

TEST(AbuseLimits, GuessingTheProvinceOfANameIsSlowedPerNameAndPerAddress) {
  ServiceOptions o;
  o.failed_logins_per_minute_per_name = 4;
  // Set so high that it cannot interfere, which leaves the limit per name as the only one that can
  // act in this half.
  o.failed_logins_per_minute_per_address = 1000;
  TestServer s(Backend::Sqlite, o);
  s.Register("Juara", "Papua");
  auto login = [&](const std::string& name, const std::string& prov) {
    return s.Post("/api/login/login_post", {{"t_name", name}, {"t_prov", prov}});
  };
  // Four wrong provinces, then even the right one waits: the name is being guessed.
  for (const char* prov : {"Aceh", "Bali", "Banten", "Bengkulu"}) EXPECT_EQ(login("Juara", prov).json["code"], "unknown_player");
  // The fifth attempt is refused although name and province are right. If the right pair still
  // passed, guessing could simply go on until it succeeded.
  HttpResult limited = login("Juara", "Papua");
  EXPECT_EQ(limited.Status(), "false");
  EXPECT_EQ(limited.json["code"], "too_many_attempts");
  // Other names are not held up by it.
  s.Register("Lain", "Bali");
  EXPECT_EQ(login("Lain", "Bali").Status(), "true");

  ServiceOptions by_address;
  // The second half swaps the limits: three different names fail once each, so only the count per
  // address can stop the fourth login, again one with the right pair.
  by_address.failed_logins_per_minute_per_address = 3;
  by_address.failed_logins_per_minute_per_name = 1000;
  TestServer t(Backend::Sqlite, by_address);
  t.Register("Ada", "Bali");
  for (const char* name : {"X1", "X2", "X3"})
    EXPECT_EQ(t.Post("/api/login/login_post", {{"t_name", name}, {"t_prov", "Bali"}}).json["code"], "unknown_player");
  EXPECT_EQ(t.Post("/api/login/login_post", {{"t_name", "Ada"}, {"t_prov", "Bali"}}).json["code"], "too_many_attempts");
}

TEST(AbuseLimits, RegistrationsPerAddressAreLimited) {
  ServiceOptions o;
  o.registrations_per_hour = 3;
  TestServer s(Backend::Sqlite, o);
  for (const char* name : {"R1", "R2", "R3"}) EXPECT_FALSE(s.Register(name).empty());
  HttpResult r = s.Post("/api/register/register_post", {{"t_name", "R4"}, {"t_prov", "Bali"}, {"t_tnc", "1"}});
  EXPECT_EQ(r.Status(), "false");
  EXPECT_EQ(r.json["code"], "too_many_registrations");
  // Counts the stored rows, so the fourth registration is known to be refused before it is written
  // and not merely answered as refused.
  std::int64_t players = 0;
  s.Db().ForEachPlayer([&](PlayerRow&&) { ++players; });
  EXPECT_EQ(players, 3);
}

// Counts the lookups of single players, to see which requests reach the database.
class CountingStorage : public ForwardingStorage {
 public:
  using ForwardingStorage::ForwardingStorage;
  std::optional<PlayerRow> FindPlayer(std::int64_t id) override {
    // Counts the call before passing it on unchanged, so lookups that find nobody are counted too.
    // The counter is atomic because calls come from the server's threads.
    ++lookups;
    return ForwardingStorage::FindPlayer(id);
  }
  std::atomic<int> lookups{0};
};

TEST(AbuseLimits, UnknownPlayerIdsAreAnsweredFromMemory) {
  TestDatabase db(Backend::Sqlite);
  auto storage = std::make_unique<CountingStorage>(db.Open());
  CountingStorage* counting = storage.get();
  TestServer s(std::move(storage), db.Dir());
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(s.Board("3", "all").json["code"], "unknown_player");
    EXPECT_EQ(s.Post("/api/get_profile/profile", {{"t_id_player", "3"}}).json["code"], "unknown_player");
  }
  // The loop sent 100 requests over two endpoints, and only the first reached the database. Both
  // endpoints therefore share the same memory of unknown IDs.
  EXPECT_EQ(counting->lookups, 1);
  // Registering the ID ends its time in the cache at once.
  s.Register("P1");
  s.Register("P2");
  // The two registrations before this one use up the IDs 1 and 2, so the third player gets exactly
  // the ID that was remembered as unknown. A stale entry would make the next request answer
  // unknown_player.
  ASSERT_EQ(s.Register("P3"), "3");
  EXPECT_EQ(s.Board("3", "all").Status(), "true");
}

}  // namespace
}  // namespace glintmask::server::testing
