// The request runner against the real game server, started on loopback for each case.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FrameWait.h"
#include "platform/process/ChildProcess.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/HeadlessDriver.h"
#include "server/backend/BackendController.h"
#include "server/protocol/ZUPResponses.h"

namespace {

using testsupport::StepFor;
using testsupport::StepUntil;

// Completions are not recorded here: Reported() turns true on the first answer or error. The
// callbacks hold a pointer to this object, so it must outlive them.
struct TextOutcome {
  std::vector<std::string> answers, errors;
  bool Reported() const { return !answers.empty() || !errors.empty(); }
  rx::Subscription Watch(const rx::Observable<std::string>& o) {
    return o.Subscribe([this](const std::string& t) { answers.push_back(t); },
                       [this](const rx::Error& e) { errors.push_back(e.message); });
  }
};

class RunnerGameServer : public ::testing::Test {
 protected:
  // A fatal assertion here makes the test framework skip the test body but still run TearDown().
  void SetUp() override {
    const std::string binary = GLINTMASK_SERVER_BINARY;
    ASSERT_FALSE(binary.empty()) << "glintmask-server is not part of this build; build it to run these tests";
    ASSERT_TRUE(std::filesystem::exists(binary)) << "glintmask-server not built at " << binary;
    // The process ID and test name keep runs in parallel from sharing a data directory, for
    // example "glintmask-runner-4242-" followed by the test name.
    dataDir = std::filesystem::temp_directory_path() /
              ("glintmask-runner-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process IDs are reused, so a directory left by an interrupted run may already exist.
    // Removing it makes every test start with no stored players.
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    // Port 0 lets the system choose a free port, so the real address is known only from the line
    // the server prints.
    ASSERT_TRUE(server.Start(binary, {"--listen", "127.0.0.1:0", "--data-dir", dataDir.string()})) << server.Error();
    auto ready = server.WaitForLine("glintmask-server: listening on ", std::chrono::seconds(10));
    ASSERT_TRUE(ready) << "no ready line from glintmask-server";
    api = "http://" + ready->substr(std::string("glintmask-server: listening on ").size()) + "/api/";
  }
  void TearDown() override {
    // The server is stopped before its directory is deleted, so it cannot be using the files at
    // that moment.
    server.Stop();
    std::filesystem::remove_all(dataDir);
  }
  // Asks the server for a province it knows, so that registration does not depend on a name
  // written into the test. A timeout, an error, an undecodable body or an empty list all give an
  // empty string, which the caller asserts against. EXPECT is used because a fatal ASSERT cannot
  // return from a function with a result.
  std::string FirstProvince() {
    TextOutcome o;
    o.Watch(BackendController::TryGetLocations(api + "get_master_city/datacity"));
    EXPECT_TRUE(StepUntil(driver, [&] { return o.Reported(); }));
    auto r = BackendController::DeserializeWebResponse<ZUPResponseLocation>(o.answers.empty() ? "" : o.answers[0]);
    return r && !r->data.empty() ? r->data[0].name : std::string();
  }

  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  rt::ChildProcess server;
  std::filesystem::path dataDir;
  std::string api;
};

// The steps build on each other: the province feeds the registration, the login needs the
// registered player, and the score needs the ID and token from the login.
TEST_F(RunnerGameServer, RegisterThenLoginGivesThePlayerId) {
  const std::string province = FirstProvince();
  ASSERT_FALSE(province.empty());
  TextOutcome reg;
  reg.Watch(BackendController::TryRegister(api + "register/register_post", "Ayu Putri", province));
  ASSERT_TRUE(StepUntil(driver, [&] { return reg.Reported(); }));
  ASSERT_EQ(reg.answers.size(), 1u) << (reg.errors.empty() ? "" : reg.errors[0]);
  auto r = BackendController::DeserializeWebResponse<ZUPRegisterResponse>(reg.answers[0]);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, "true") << reg.answers[0];

  TextOutcome login;
  login.Watch(BackendController::TryLogin(api + "login/login_post", "Ayu Putri", province));
  ASSERT_TRUE(StepUntil(driver, [&] { return login.Reported(); }));
  ASSERT_EQ(login.answers.size(), 1u) << (login.errors.empty() ? "" : login.errors[0]);
  auto l = BackendController::DeserializeWebResponse<ZUPLoginResponse>(login.answers[0]);
  ASSERT_TRUE(l) << l.Error();
  EXPECT_TRUE(IsSuccessStatus(l->status)) << login.answers[0];
  ASSERT_FALSE(l->data.empty());
  EXPECT_FALSE(l->data[0].id_player.empty());
  EXPECT_EQ(l->data[0].name, "Ayu Putri");

  // The login's sign-in token goes with the player's scores; without it a score is refused.
  ASSERT_TRUE(l->data[0].token.has_value()) << login.answers[0];
  // The first round sends the real token and expects "true"; the second sends an empty one and
  // expects "false". The refusal still arrives as an answer, not as an error.
  for (const std::string& token : {*l->data[0].token, std::string()}) {
    TextOutcome score;
    score.Watch(BackendController::TrySendScore(api + "post_score/submit", l->data[0].id_player, GameID::KuraKura, "150", token));
    ASSERT_TRUE(StepUntil(driver, [&] { return score.Reported(); }));
    ASSERT_EQ(score.answers.size(), 1u) << (score.errors.empty() ? "" : score.errors[0]);
    auto sr = BackendController::DeserializeWebResponse<ZUPScoreResponse>(score.answers[0]);
    ASSERT_TRUE(sr);
    EXPECT_EQ(sr->status, token.empty() ? "false" : "true") << score.answers[0];
  }
}

// One observable is subscribed to twice, and each subscription must bring back a banner list that
// decodes.
TEST_F(RunnerGameServer, TwoSubscriptionsToOneBannerListAreTwoAnswers) {
  auto ads = BackendController::TryFetchAds(api + "get_ads/list");
  TextOutcome a, b;
  a.Watch(ads);
  b.Watch(ads);
  ASSERT_TRUE(StepUntil(driver, [&] { return a.Reported() && b.Reported(); }));
  ASSERT_EQ(a.answers.size() + b.answers.size(), 2u);
  for (auto* o : {&a, &b}) EXPECT_TRUE(BackendController::DeserializeWebResponse<ZUPAdsResponse>(o->answers[0]));
}

TEST_F(RunnerGameServer, UnknownPathIs404AndDisposedLeaderboardReportsNothing) {
  TextOutcome missing;
  missing.Watch(BackendController::TryLogin(api + "dummyURI", "Ayu", "Bali"));
  TextOutcome board;
  auto sub = board.Watch(BackendController::TryGetLeaderboard(api + "get_leaderboard/highscore", "1",
                                                              LeaderboardFilter::Monthly));
  // Disposed before any frame has run, while the login request beside it stays subscribed.
  sub.Dispose();
  ASSERT_TRUE(StepUntil(driver, [&] { return missing.Reported(); }));
  EXPECT_EQ(missing.errors, std::vector<std::string>{"HTTP/1.1 404 Not Found"});
  EXPECT_TRUE(missing.answers.empty());
  // The 404 may arrive before the leaderboard answer, so extra frames give a late report time to
  // appear.
  StepFor(driver, std::chrono::milliseconds(200));
  EXPECT_FALSE(board.Reported());
}

}  // namespace
