/*
 * Operates a BackendManager component as a person at its console would: set fields, call an
 * action, then read the log. Each test steps frames until an expected log text appears and then
 * checks the order of the lines, the stored profile ID or the request body the loopback server
 * received. The log is shared by the whole process, so the fixture clears it before each test.
 */
#include "server/backend/BackendManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FrameWait.h"
#include "LoopbackGameServer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/runtime/Log.h"

namespace {

using testsupport::StepUntil;

std::vector<std::string> LogTexts() {
  std::vector<std::string> out;
  for (auto& l : rt::Log::Lines()) out.push_back(l.text);
  return out;
}

// Index of the first line equal to `text` at or after `from`; npos when absent.
std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& text, std::size_t from = 0) {
  // A start of npos skips the loop and gives npos again. Searches can therefore be chained, each
  // starting at the previous result, and one missing line makes the last result npos.
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i] == text) return i;
  return std::string::npos;
}

class ConsoleLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Log::Clear();
    auto& obj = engine.scenes().PersistentScene().CreateObject("BackendConsole");
    console = &obj.AddComponent<BackendManager>();
    console->hostURI = server.Api();
    console->loginURI = "login/login_post";
    console->profileURI = "get_profile/profile";
    driver.Step();
  }
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  testsupport::LoopbackGameServer server;
  // The scene object owns the component, so this pointer must not be used once that object is
  // destroyed.
  BackendManager* console = nullptr;
};

TEST_F(ConsoleLoopback, LoginTakesThePlayerIdAndScoreUsesIt) {
  console->login_Username = "Ayu";
  console->login_Daerah = "Bali";
  console->Login();
  ASSERT_TRUE(StepUntil(driver, [] { return rt::Log::Contains("Login Success"); }));
  // The ID comes from the login answer, and SendScore() below relies on it because the test never
  // sets it.
  EXPECT_EQ(console->profileID, "77");

  console->gameID = GameID::Ikan;
  console->gameScore = 1500;
  console->SendScore();
  ASSERT_TRUE(StepUntil(driver, [] { return rt::Log::Contains("Score Send : "); }));
  auto lines = LogTexts();
  const auto a = IndexOf(lines, "Send profile 77");
  const auto b = IndexOf(lines, "Send gameID 16", a);
  const auto c = IndexOf(lines, "Send score 1500", b);
  const auto raw = IndexOf(lines, R"({"status":"true","code":"200","message":"saved"})", c);
  // The final link of the chain: it is found only if all the earlier lines exist and come in this
  // order.
  const auto d = IndexOf(lines, "Score Send : true", raw);
  EXPECT_NE(d, std::string::npos) << "lines out of order or missing";
  auto received = server.Received();
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back().body, "id_player=77&id_game=16&score=1500");
}

TEST_F(ConsoleLoopback, AnswersAreLoggedRawAndFailuresNamed) {
  console->register_Username = "Ayu";
  console->register_Daerah = "Bali";
  console->Register();
  console->GetGameMaster();
  console->profileID = "77";
  console->GetProfile();
  // The three requests overlap and may finish in any order, so the wait needs a mark from each.
  // The checks below then compare order only within one operation's lines.
  ASSERT_TRUE(StepUntil(driver, [] {
    return rt::Log::Contains("Register Failed") && rt::Log::Contains("not json at all") &&
           rt::Log::Contains(R"("my_rank")");
  }));
  auto lines = LogTexts();
  const auto raw = IndexOf(lines, R"({"status":"false","code":"409","message":"name taken"})");
  EXPECT_NE(IndexOf(lines, "Register Failed", raw), std::string::npos);
  const auto name = IndexOf(lines, "Ayu");
  const auto id = IndexOf(lines, "77", name);
  EXPECT_NE(IndexOf(lines, "3", id), std::string::npos);
}

TEST_F(ConsoleLoopback, AnswerAfterTheConsoleIsGoneIsDropped) {
  console->GetLeaderboard();
  // The request must have reached the server before the console is destroyed, or no answer would
  // be outstanding.
  ASSERT_TRUE(StepUntil(driver, [&] { return server.Holding() == 1; }));
  rt::Component::Destroy(console->gameObject());
  driver.Step();
  server.Release();
  testsupport::StepFor(driver, std::chrono::milliseconds(150));
  // "Sari" is the name in the held leaderboard answer, so its absence shows that the answer was
  // not logged.
  EXPECT_FALSE(rt::Log::Contains("Sari"));
}

}  // namespace
