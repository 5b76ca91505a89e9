/*
 * Drives BackendController operations from subscribe to final report and checks what each
 * subscription receives. An Outcome records the callbacks, and reports arrive while HeadlessDriver
 * steps frames, so a test subscribes first, steps next and asserts last. RunnerLoopback sends real
 * HTTP to a server on this machine and therefore waits in wall time. RunnerFake swaps in a
 * scripted transport, where a few steps are enough and the test picks each failure or body.
 * Between them they pin down cold observables, disposal, form contents, HTTP errors and decoding.
 */
#include "server/backend/BackendController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FrameWait.h"
#include "LoopbackGameServer.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/net/HttpForm.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/HeadlessDriver.h"
#include "server/protocol/ZUPResponses.h"

namespace {

using testsupport::StepFor;
using testsupport::StepUntil;
using Image = std::shared_ptr<const rt::Texture>;

// What one subscription received.
template <class T>
struct Outcome {
  std::vector<T> answers;
  std::vector<std::string> errors;
  // A count rather than a flag, so comparing it with 1 also catches a second completion.
  int completions = 0;
  bool Reported() const { return !answers.empty() || !errors.empty() || completions > 0; }

  // The callbacks capture this, so the Outcome must stay alive and in place until the last report,
  // which for an image fetch can come after Dispose(). Many tests ignore the returned Subscription
  // and still expect an answer: letting the handle go does not unsubscribe, only Dispose() does.
  rx::Subscription Watch(const rx::Observable<T>& source) {
    return source.Subscribe([this](const T& v) { answers.push_back(v); },
                            [this](const rx::Error& e) { errors.push_back(e.message); }, [this] { ++completions; });
  }
};

// Builds a picture of one opaque colour, four bytes per pixel. Only red varies, so a test can
// recognise its own picture by the first byte after decoding.
std::string PngOf(int w, int h, std::uint8_t red) {
  rt::Texture t;
  t.width = w;
  t.height = h;
  for (int i = 0; i < w * h; ++i) t.pixels.insert(t.pixels.end(), {red, 20, 30, 255});
  return rt::EncodePng(t);
}

// Member order matters: driver is built from engine, and server, declared last, is destroyed
// first, so its thread has ended before the engine goes away.
class RunnerLoopback : public ::testing::Test {
 protected:
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  testsupport::LoopbackGameServer server;
};

TEST_F(RunnerLoopback, ObservableIsColdAndEachSubscriptionSendsItsOwnRequest) {
  auto ads = BackendController::TryFetchAds(server.Api() + "get_ads/list");
  // A request sent too early would need time to reach the server, so the zero count means
  // something only after some frames have run.
  StepFor(driver, std::chrono::milliseconds(50));
  EXPECT_EQ(server.CountTo("/api/get_ads/list"), 0u) << "building the observable must send nothing";

  Outcome<std::string> first, second;
  first.Watch(ads);
  second.Watch(ads);
  // Both subscriptions are in flight together; stopping at the first completion could leave the
  // second request uncounted.
  ASSERT_TRUE(StepUntil(driver, [&] { return first.completions && second.completions; }));
  EXPECT_EQ(server.CountTo("/api/get_ads/list"), 2u);
  for (auto* o : {&first, &second}) {
    ASSERT_EQ(o->answers.size(), 1u);
    EXPECT_EQ(o->answers[0], R"({"status":"true","data":[]})");
    EXPECT_TRUE(o->errors.empty());
  }
}

TEST_F(RunnerLoopback, AnswerArrivesInALaterFrameNotDuringSubscribe) {
  Outcome<std::string> o;
  o.Watch(BackendController::TryFetchAds(server.Api() + "get_ads/list"));
  EXPECT_FALSE(o.Reported());
  // Read after Subscribe has returned, so a larger number later proves that at least one frame ran
  // before the completion.
  const auto frameAtSubscribe = engine.frameCount();
  ASSERT_TRUE(StepUntil(driver, [&] { return o.completions == 1; }));
  EXPECT_GT(engine.frameCount(), frameAtSubscribe);
}

TEST_F(RunnerLoopback, DisposedLeaderboardSubscriptionReportsNothing) {
  Outcome<std::string> o;
  auto sub = o.Watch(BackendController::TryGetLeaderboard(server.Api() + "get_leaderboard/highscore", "77",
                                                          LeaderboardFilter::All));
  // Holding() reaches 1 only inside the leaderboard handler. Waiting for it makes this a disposal
  // in mid-transfer, with the request delivered and the answer still outstanding.
  ASSERT_TRUE(StepUntil(driver, [&] { return server.Holding() == 1; }));
  sub.Dispose();
  server.Release();
  // The answer is now free to travel, and these frames give a report that was wrongly kept the
  // chance to show up.
  StepFor(driver, std::chrono::milliseconds(200));
  EXPECT_FALSE(o.Reported());
  EXPECT_EQ(BackendController::Transport().PendingCount(), 0u) << "the transfer ended and its report was dropped";

  // A subscription left alone still gets the answer.
  Outcome<std::string> kept;
  // The server needs no second Release(): once released it stays so, and this request is answered
  // at once.
  kept.Watch(BackendController::TryGetLeaderboard(server.Api() + "get_leaderboard/highscore", "77",
                                                  LeaderboardFilter::All));
  ASSERT_TRUE(StepUntil(driver, [&] { return kept.completions == 1; }));
  auto decoded = BackendController::DeserializeWebResponse<ZUPLeaderboardResponse>(kept.answers.at(0));
  ASSERT_TRUE(decoded) << decoded.Error();
  ASSERT_EQ(decoded->data.size(), 1u);
  EXPECT_EQ(decoded->data[0].name, "Sari");
}

// A subscription disposed at once, before any frame moved its transfer, still delivers its
// request: scores and registrations are not lost by callers that drop their subscription.
TEST_F(RunnerLoopback, DisposingBeforeTheFirstFrameStillSendsTheRequest) {
  const std::string api = server.Api();
  // The observables are cold, so filling this table sends nothing. Each request starts when the
  // loop subscribes to it.
  const std::pair<rx::Observable<std::string>, std::string> cases[] = {
      {BackendController::TrySendScore(api + "post_score/submit", "77", GameID::KuraKura, "120"), "/api/post_score/submit"},
      {BackendController::TryRegister(api + "register/register_post", "Ayu", "Bali"), "/api/register/register_post"},
  };
  for (const auto& [op, path] : cases) {
    SCOPED_TRACE(path);
    Outcome<std::string> o;
    // No frame runs between subscribing and disposing, which is the earliest moment a caller can
    // drop out.
    o.Watch(op).Dispose();
    // The path is copied with an init capture because C++17 does not let a lambda capture a
    // structured binding directly.
    ASSERT_TRUE(StepUntil(driver, [&, p = path] { return server.CountTo(p) == 1; }));
    // Silence proves something only once the transfer has ended, so the test waits for an empty
    // transport before looking at the Outcome.
    ASSERT_TRUE(StepUntil(driver, [&] { return BackendController::Transport().PendingCount() == 0; }));
    EXPECT_FALSE(o.Reported());
  }
}

// The image fetch cannot be cancelled: a disposed subscription still gets its picture.
TEST_F(RunnerLoopback, ImageFetchReportsEvenWhenItsSubscriptionIsDisposed) {
  // The name is stored without its extension; the server's image route strips ".png" before
  // looking it up.
  server.AddImage("kept", PngOf(3, 2, 90));
  Outcome<Image> o;
  o.Watch(BackendController::TryFetchImage(server.Base() + "img/kept.png")).Dispose();
  ASSERT_TRUE(StepUntil(driver, [&] { return o.Reported(); }));
  ASSERT_EQ(o.answers.size(), 1u);
  // An answer may be a null picture, as it is for undecodable bytes, so this must hold before the
  // width is read.
  ASSERT_TRUE(o.answers[0]);
  EXPECT_EQ(o.answers[0]->width, 3);
  EXPECT_EQ(o.completions, 1);
}

TEST_F(RunnerLoopback, Status404IsAnErrorWithStatusLineAndNoAnswer) {
  Outcome<std::string> o;
  o.Watch(BackendController::TryLogin(server.Api() + "dummyURI", "Ayu", "Bali"));
  ASSERT_TRUE(StepUntil(driver, [&] { return o.Reported(); }));
  EXPECT_TRUE(o.answers.empty());
  // An error ends the subscription by itself; no completion follows it.
  EXPECT_EQ(o.completions, 0);
  ASSERT_EQ(o.errors.size(), 1u);
  EXPECT_EQ(o.errors[0], "HTTP/1.1 404 Not Found");
}

// The transfer succeeds at HTTP level and only the JSON says "false". Such a refusal travels the
// answer channel, so callers must check the status field themselves and cannot rely on the error
// callback.
TEST_F(RunnerLoopback, StatusFalseBodyIsDeliveredAsAnAnswer) {
  Outcome<std::string> o;
  o.Watch(BackendController::TryRegister(server.Api() + "register/register_post", "Ayu", "Bali"));
  ASSERT_TRUE(StepUntil(driver, [&] { return o.completions == 1; }));
  EXPECT_TRUE(o.errors.empty());
  ASSERT_EQ(o.answers.size(), 1u);
  auto r = BackendController::DeserializeWebResponse<ZUPRegisterResponse>(o.answers[0]);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, "false");
  EXPECT_FALSE(IsSuccessStatus(r->status));
}

// Every POST operation sends its form, fields in the server's order, to the address given.
TEST_F(RunnerLoopback, PostOperationsSendTheirFormsInOrder) {
  struct Case {
    const char* label;
    rx::Observable<std::string> op;
    std::string path;
    rt::HttpForm form;
  };
  const std::string api = server.Api();
  // The values probe the edges: inner and outer spaces must survive encoding untrimmed, a score of
  // "0" must still be sent, and GameID::Voze must go out as "17". The field t_tnc is "1" although
  // no argument supplies it.
  std::vector<Case> cases{
      {"register", BackendController::TryRegister(api + "register/register_post", "Ayu Putri", "Jawa Barat"),
       "/api/register/register_post", {{"t_name", "Ayu Putri"}, {"t_prov", "Jawa Barat"}, {"t_tnc", "1"}}},
      {"login", BackendController::TryLogin(api + "login/login_post", " ayu ", "Bali"), "/api/login/login_post",
       {{"t_name", " ayu "}, {"t_prov", "Bali"}}},
      {"profile", BackendController::TryGetProfile(api + "get_profile/profile", "77"), "/api/get_profile/profile",
       {{"t_id_player", "77"}}},
      {"score", BackendController::TrySendScore(api + "post_score/submit", "77", GameID::Voze, "0"),
       "/api/post_score/submit", {{"id_player", "77"}, {"id_game", "17"}, {"score", "0"}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The server keeps requests from earlier cases, so each case compares against the count at its
    // own start and must add exactly one.
    const auto before = server.Received().size();
    Outcome<std::string> o;
    o.Watch(c.op);
    ASSERT_TRUE(StepUntil(driver, [&] { return o.completions == 1; }));
    auto received = server.Received();
    ASSERT_EQ(received.size(), before + 1);
    const auto& r = received.back();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, c.path);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and a trailing charset parameter would be accepted.
    EXPECT_EQ(r.contentType.rfind("application/x-www-form-urlencoded", 0), 0u) << r.contentType;
    // Decoding first undoes the escaping, so the comparison is between plain values and does not
    // depend on how a space was written.
    auto form = rt::DecodeForm(r.body);
    ASSERT_TRUE(form);
    EXPECT_EQ(*form, c.form);
  }
}

// Both fetches run at the same time, which also shows that the failing one does not disturb the
// other.
TEST_F(RunnerLoopback, ImageFetchDecodesPicturesAndReports500AsError) {
  server.AddImage("a", PngOf(3, 2, 200));
  Outcome<Image> ok, broken;
  ok.Watch(BackendController::TryFetchImage(server.Base() + "img/a.png"));
  broken.Watch(BackendController::TryFetchImage(server.Base() + "img/broken"));
  ASSERT_TRUE(StepUntil(driver, [&] { return ok.Reported() && broken.Reported(); }));

  ASSERT_EQ(ok.answers.size(), 1u);
  EXPECT_EQ(ok.completions, 1);
  ASSERT_TRUE(ok.answers[0]);
  EXPECT_EQ(ok.answers[0]->width, 3);
  EXPECT_EQ(ok.answers[0]->height, 2);
  // Six pixels of four bytes make 24. The size is asserted before the first byte is read.
  ASSERT_EQ(ok.answers[0]->pixels.size(), 3u * 2u * 4u);
  EXPECT_EQ(ok.answers[0]->pixels[0], 200);

  EXPECT_TRUE(broken.answers.empty());
  EXPECT_EQ(broken.completions, 0);
  ASSERT_EQ(broken.errors.size(), 1u);
  EXPECT_EQ(broken.errors[0], "HTTP/1.1 500 Internal Server Error");
}

TEST_F(RunnerLoopback, RefusedConnectionIsAnErrorNotACrash) {
  // Port 1 on loopback is closed on any test machine that does not run tcpmux.
  Outcome<std::string> o;
  o.Watch(BackendController::TryGetLocations("http://127.0.0.1:1/api/get_master_city/datacity"));
  ASSERT_TRUE(StepUntil(driver, [&] { return o.Reported(); }));
  EXPECT_TRUE(o.answers.empty());
  ASSERT_EQ(o.errors.size(), 1u);
  // The wording comes from the network layer and may differ between systems, so only its presence
  // is checked.
  EXPECT_FALSE(o.errors[0].empty());
}

// Failures that a real server cannot be made to produce on demand.
class RunnerFake : public ::testing::Test {
 protected:
  // The controller and the test share one fake object: answers scripted here are the ones the
  // controller receives, and its requests can be inspected afterwards.
  void SetUp() override { BackendController::SetTransport(fake); }
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  std::shared_ptr<rt::FakeHttpTransport> fake = std::make_shared<rt::FakeHttpTransport>();
};

TEST_F(RunnerFake, NetworkFailureCarriesTheTransportsText) {
  fake->Script("http://x/api/get_version/get", rt::FakeHttpTransport::Answer::Failure("Could not resolve host: x"));
  Outcome<std::string> o;
  o.Watch(BackendController::TryFetchGameVersion("http://x/api/get_version/get"));
  // No real network is involved, so a fixed number of frames replaces waiting on the clock.
  driver.Step(3);
  EXPECT_TRUE(o.answers.empty());
  EXPECT_EQ(o.errors, std::vector<std::string>{"Could not resolve host: x"});
  EXPECT_EQ(o.completions, 0);
}

// This address has no scripted answer, so the request stays open until Respond() supplies one.
// That lets the test dispose exactly between sending and answering.
TEST_F(RunnerFake, DisposingDropsTheReportButLetsTheTransferRun) {
  Outcome<std::string> o;
  auto sub = o.Watch(BackendController::TryFetchGameEvent("http://x/api/event"));
  driver.Step();
  ASSERT_EQ(fake->Requests().size(), 1u);
  sub.Dispose();
  EXPECT_FALSE(fake->Requests()[0].cancelled) << "the transfer must not be aborted";
  // True means the fake still accepted an answer for this handle, so the transfer was alive after
  // the disposal.
  EXPECT_TRUE(fake->Respond(fake->Requests()[0].handle, rt::FakeHttpTransport::Answer::Ok("late")));
  driver.Step(3);
  EXPECT_FALSE(o.Reported());
}

TEST_F(RunnerFake, UndecodableBodiesGoToTheErrorChannel) {
  fake->Script("http://x/img/not-a-picture", rt::FakeHttpTransport::Answer::Ok("<html>moved</html>"));
  // Two answers for one address are used up in order: the first subscription, notJson, gets the
  // HTML and the second, wrongShape, gets valid JSON whose "data" is an object instead of a list.
  // Swapping the scripts or the subscriptions would swap the expected errors.
  fake->Script("http://x/api/ads", rt::FakeHttpTransport::Answer::Ok("<html>moved</html>"));
  fake->Script("http://x/api/ads", rt::FakeHttpTransport::Answer::Ok(R"({"status":"true","data":{"x":1}})"));
  Outcome<Image> picture;
  Outcome<ZUPAdsResponse> notJson, wrongShape;
  picture.Watch(BackendController::TryFetchImage("http://x/img/not-a-picture"));
  notJson.Watch(BackendController::Decoded<ZUPAdsResponse>(BackendController::TryFetchAds("http://x/api/ads")));
  wrongShape.Watch(BackendController::Decoded<ZUPAdsResponse>(BackendController::TryFetchAds("http://x/api/ads")));
  driver.Step(3);
  // Bytes that are no picture are an absent picture, not a failed transfer.
  EXPECT_TRUE(picture.errors.empty());
  ASSERT_EQ(picture.answers.size(), 1u);
  EXPECT_EQ(picture.answers[0], nullptr);
  EXPECT_EQ(picture.completions, 1);
  // Both sizes are asserted before the messages are indexed below.
  for (auto* errors : {&notJson.errors, &wrongShape.errors}) ASSERT_EQ(errors->size(), 1u);
  EXPECT_EQ(notJson.errors[0].rfind(BackendController::kDecodeFailure, 0), 0u) << notJson.errors[0];
  // For JSON that parses but does not fit, the message has to name the offending field.
  EXPECT_NE(wrongShape.errors[0].find("data"), std::string::npos) << wrongShape.errors[0];
  EXPECT_TRUE(notJson.answers.empty() && wrongShape.answers.empty());
  EXPECT_EQ(notJson.completions + wrongShape.completions, 0);
}

TEST_F(RunnerFake, DecodedDeliversTheRecordThenCompletes) {
  // The key is written "Status" with a capital and must still fill status, while "link_adv" must
  // end up in link.
  fake->Script("http://x/api/ads",
               rt::FakeHttpTransport::Answer::Ok(R"({"Status":"true","data":[{"link_adv":"http://x/a.png"}]})"));
  Outcome<ZUPAdsResponse> o;
  o.Watch(BackendController::Decoded<ZUPAdsResponse>(BackendController::TryFetchAds("http://x/api/ads")));
  driver.Step(2);
  ASSERT_EQ(o.answers.size(), 1u);
  EXPECT_EQ(o.answers[0].status, "true");
  ASSERT_EQ(o.answers[0].data.size(), 1u);
  EXPECT_EQ(o.answers[0].data[0].link, "http://x/a.png");
  EXPECT_EQ(o.completions, 1);
}

}  // namespace
