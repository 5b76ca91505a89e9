/*
 * Checks the banner window from the fetched list to the pages on screen. AdsController asks a
 * loopback server for the list, downloads each linked picture and hands the results to
 * DynamicContentController, which fills the SnapScroller and opens the window. BannerWindow builds
 * those objects for the tests, which step the engine until the completed event or another
 * condition comes true. Further tests cover failures, objects destroyed while a fetch runs, a real
 * game server process, and the timed page changes without a network.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../backend/FrameWait.h"
#include "../backend/LoopbackGameServer.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/process/ChildProcess.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"
#include "platform/snapscroll/SnapScroller.h"
#include "platform/ui/CanvasGroup.h"
#include "server/ads/AdsController.h"
#include "server/ads/AdsImage.h"
#include "server/ads/DynamicContentController.h"
#include "server/ads/ExtensionMethods.h"
#include "server/backend/BackendController.h"
#include "server/protocol/ZUPAdsResponse.h"
#include "platform/ui/RectTransform.h"

#include <filesystem>
#include <fstream>

namespace {

using testsupport::StepUntil;

// Makes an opaque picture one pixel high. Width and red value differ between the test pictures, so
// a mix-up can be told from the decoded size.
std::string PngOf(int w, std::uint8_t red) {
  rt::Texture t;
  t.width = w;
  t.height = 1;
  t.pixels.assign(std::size_t(w) * 4, 0);
  // Four bytes per pixel: red is set, green and blue stay 0, and alpha is 255.
  for (std::size_t i = 0; i < t.pixels.size(); i += 4) {
    t.pixels[i] = red;
    t.pixels[i + 3] = 255;
  }
  return rt::EncodePng(t);
}

// A 4 x 2 texture that needs no download; its name is what the page checks compare.
std::shared_ptr<const rt::Texture> TextureNamed(std::string name) {
  auto t = std::make_shared<rt::Texture>();
  t->width = 4;
  t->height = 2;
  t->pixels.assign(4 * 2 * 4, 255);
  t->name = std::move(name);
  return t;
}

// The banner window as the login scene builds it: scroller, content, dot row, window group.
class BannerWindow {
 public:
  explicit BannerWindow(rt::Scene& scene)
      : page_("BannerPage",
              [](rt::GameObject& o) {
                o.AddComponent<rt::Image>();
                o.AddComponent<AdsImage>();
              }),
        dot_("PageDot",
             [](rt::GameObject& o) {
               o.AddComponent<rt::PageDot>();
               o.AddComponent<rt::RectTransform>().sizeDelta = {24, 24};
             }) {
    auto& window = scene.CreateObject("AdsWindow");
    auto& contentObj = scene.CreateObject("Content", &window.transform());
    auto& dotsObj = scene.CreateObject("Dots", &window.transform());
    dotsObj.transform().SetLocalPosition({0, -300, 0});
    window.AddComponent<rt::CanvasGroup>();
    scroller = &window.AddComponent<rt::SnapScroller>();
    scroller->content = &contentObj;
    scroller->pagination = &dotsObj;
    content = &window.AddComponent<DynamicContentController>();
    content->panel = &page_;
    content->toggle = &dot_;
    // The controller asks this callback whether a finger is down, so a test can hold and release
    // the page by setting pointerDown, without real input.
    content->isPointerHeld = [this] { return pointerDown; };
    group = window.GetComponent<rt::CanvasGroup>();
  }

  // Texture names of the pages, in page order.
  std::vector<std::string> PageNames() const {
    // A page that lacks a picture gives "?", so it shows up as a wrong name in the comparison
    // instead of a crash.
    std::vector<std::string> names;
    for (int i = 0; i < scroller->PageCount(); ++i) {
      auto* image = scroller->Page(i)->GetComponent<rt::Image>();
      names.push_back(image && image->sprite && image->sprite->texture ? image->sprite->texture->name : "?");
    }
    return names;
  }

  rt::SnapScroller* scroller = nullptr;
  DynamicContentController* content = nullptr;
  rt::CanvasGroup* group = nullptr;
  bool pointerDown = false;

 private:
  rt::Prefab page_;
  rt::Prefab dot_;
};

// Joins a loopback server, a banner window and a controller in the persistent scene, and counts
// the controller's started and completed events. A test chooses isTesting and the served list,
// then calls StartFetchAds and steps until Done.
class BannersLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is shared by the whole process, so entries from an earlier test could otherwise
    // satisfy a Contains check.
    rt::Log::Clear();
    hosting.HostURI = server.Api();
    hosting.AdsURI = "get_ads/list";
    auto& obj = scene().CreateObject("AdsController");
    ads = &obj.AddComponent<AdsController>();
    ads->hostingData = &hosting;
    ads->adsContentController = window.content;
    ads->OnFetchLeaderboardDataStartedEvent.AddListener([this] { ++started; });
    ads->OnFetchLeaderboardDataCompletedEvent.AddListener([this] { ++completed; });
    // The widths 1, 2 and 3 tell the pictures apart: the sprite made from c must be 3 wide.
    server.AddImage("a", PngOf(1, 10));
    server.AddImage("b", PngOf(2, 20));
    server.AddImage("c", PngOf(3, 30));
    driver.Step();
  }
  rt::Scene& scene() { return engine.scenes().PersistentScene(); }
  // Takes the file name with its extension, as in Img("a.png"), while AddImage registers the same
  // picture as "a".
  std::string Img(const std::string& name) const { return server.Base() + "img/" + name; }
  // Writes the list's JSON by hand. A comma goes before each entry but the first, so two links
  // give two objects with one comma between them and no links give an empty array.
  void ServeList(const std::vector<std::string>& links, const std::string& status = "true") {
    std::string data;
    for (auto& l : links) data += std::string(data.empty() ? "" : ",") + R"({"id_adv":"1","link_adv":")" + l + "\"}";
    server.SetAdsBody(R"({"status":")" + status + R"(","data":[)" + data + "]}");
  }
  // Stays true once a fetch has completed, so a test that fetches again must first set completed
  // back to 0.
  bool Done() const { return completed > 0; }

  // The engine comes first because the initializers of driver and window below already use it.
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  testsupport::LoopbackGameServer server;
  HostingData hosting;
  BannerWindow window{scene()};
  AdsController* ads = nullptr;
  int started = 0, completed = 0;
};

TEST_F(BannersLoopback, ThreePicturesGivePagesInReverseListOrder) {
  ads->isTesting = false;
  ServeList({Img("a.png"), Img("b.png"), Img("c.png")});
  EXPECT_FALSE(window.content->IsWindowOpen());
  ads->StartFetchAds();
  // The started event comes from within StartFetchAds, before the driver has made a step.
  EXPECT_EQ(started, 1);
  ASSERT_TRUE(StepUntil(driver, [&] { return Done(); }));
  EXPECT_EQ(completed, 1);
  // Each texture is named after the full link it came from, so this checks the order and the
  // source together.
  EXPECT_EQ(window.PageNames(), (std::vector<std::string>{Img("c.png"), Img("b.png"), Img("a.png")}));
  EXPECT_TRUE(window.content->IsWindowOpen());
  EXPECT_TRUE(window.content->isAnimating);
  auto dots = window.scroller->Dots();
  ASSERT_EQ(dots.size(), 3u);
  // Dots stand the template's width (24) apart, the first one width away from the row.
  const float rowX = window.scroller->pagination->transform().position().x;
  // With a width of 24 the dots stand at 24, 48 and 72 to the right of the row.
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(dots[std::size_t(i)]->transform().position().x, rowX + 24.0f * float(i + 1)) << "dot " << i;
  EXPECT_TRUE(dots[0]->isOn());
  EXPECT_FALSE(dots[1]->isOn() || dots[2]->isOn());
  // The sprite covers the whole picture: c.png is 3 x 1.
  auto* image = window.scroller->Page(0)->GetComponent<rt::Image>();
  ASSERT_TRUE(image && image->sprite);
  EXPECT_EQ(image->sprite->rect, (rt::Rect{0, 0, 3, 1}));
  // The window is still animating right after it opens, so its alpha is checked half a second
  // later.
  driver.RunFor(0.5);
  EXPECT_FLOAT_EQ(window.group->alpha, 1.0f);
}

TEST_F(BannersLoopback, TestingTakesImageUriInsteadOfTheListsLinks) {
  ads->isTesting = true;
  ads->imageUri = {Img("a.png")};
  ServeList({Img("b.png"), Img("c.png")});
  ads->StartFetchAds();
  ASSERT_TRUE(StepUntil(driver, [&] { return Done(); }));
  EXPECT_EQ(window.PageNames(), std::vector<std::string>{Img("a.png")});
  // Both pictures are on the server and would have been delivered, so counts of 0 show that the
  // list's links were not requested.
  EXPECT_EQ(server.CountTo("/img/b.png") + server.CountTo("/img/c.png"), 0u);
}

// Ends that open no window but still tell the login form the fetch is over.
TEST_F(BannersLoopback, FailuresAndEmptyListsOpenNoWindowAndComplete) {
  // One way for a fetch to end without a window; the two strings that may be absent or partial
  // matter just for the log check.
  struct Case {
    const char* label;
    std::vector<std::string> links;
    std::string status;
    const char* logged;  // expected log fragment, or null
  };
  // In the second case a.png itself downloads well, yet one failed picture is enough to leave the
  // window closed and without pages.
  const std::vector<Case> cases{
      {"empty list", {}, "true", nullptr},
      {"one download fails", {Img("a.png"), Img("broken")}, "true", "HTTP/1.1 500 Internal Server Error"},
      {"missing picture", {Img("nothere.png")}, "true", "HTTP/1.1 404 Not Found"},
      {"refused list", {Img("a.png")}, "false", "Ads list refused"},
  };
  ads->isTesting = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Without this reset, Done would be true from the case before and the wait would end at once.
    completed = 0;
    rt::Log::Clear();
    ServeList(c.links, c.status);
    ads->StartFetchAds();
    ASSERT_TRUE(StepUntil(driver, [&] { return Done(); }));
    // Waits a little longer so that a second completed event or a window opening late would be
    // caught by the checks below.
    testsupport::StepFor(driver, std::chrono::milliseconds(30));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(window.scroller->PageCount(), 0);
    EXPECT_FALSE(window.content->IsWindowOpen());
    if (c.logged) {
      EXPECT_TRUE(rt::Log::Contains(c.logged));
    }
  }
  // The list address itself failing is logged the same way.
  hosting.AdsURI = "no/such/list";
  // The last case of the loop left a count of 1, so it is cleared for this extra fetch.
  completed = 0;
  ads->StartFetchAds();
  ASSERT_TRUE(StepUntil(driver, [&] { return Done(); }));
  EXPECT_TRUE(rt::Log::Contains("HTTP/1.1 404 Not Found"));
  EXPECT_FALSE(window.content->IsWindowOpen());
}

// Leaving the scene while the fetch runs: the transfers go on to their end and nothing that
// was destroyed is touched (run under the sanitizers).
TEST(BannersSceneLeft, FetchOutlivesTheSceneAndSkipsWhatWasDestroyed) {
  struct Case {
    const char* label;
    const char* heldPath;  // the request answered only after the scene has gone
  };
  for (const Case c : {Case{"left before the list", "/api/get_ads/list"}, Case{"left before the picture", "/img/a.png"}}) {
    SCOPED_TRACE(c.label);
    rt::Engine engine;
    rt::HeadlessDriver driver{engine};
    testsupport::LoopbackGameServer server;
    server.AddImage("a", PngOf(1, 10));
    server.SetAdsBody(R"({"status":"true","data":[{"link_adv":")" + server.Base() + R"(img/a.png"}]})");
    // The server keeps this request unanswered until Release, which fixes the moment at which the
    // scene is left.
    server.Hold(c.heldPath);
    HostingData hosting;
    hosting.HostURI = server.Api();
    hosting.AdsURI = "get_ads/list";
    // These live outside the scene's builder because the test still reads them after the scene has
    // been built and, for completed, after it has gone.
    AdsController* ads = nullptr;
    std::unique_ptr<BannerWindow> window;
    int completed = 0;
    engine.scenes().Register("Login", [&](rt::Scene& scene) {
      window = std::make_unique<BannerWindow>(scene);
      ads = &scene.CreateObject("AdsController").AddComponent<AdsController>();
      ads->hostingData = &hosting;
      ads->isTesting = false;
      ads->adsContentController = window->content;
      ads->OnFetchLeaderboardDataCompletedEvent.AddListener([&completed] { ++completed; });
    });
    engine.scenes().LoadScene("Login");
    driver.Step();
    ASSERT_NE(ads, nullptr);
    ads->StartFetchAds();
    // Waits until the request has reached the server, so the unload below really happens in the
    // middle of a transfer.
    ASSERT_TRUE(StepUntil(driver, [&] { return server.Holding() == 1; }));
    engine.scenes().UnloadSceneAsync("Login");
    ASSERT_TRUE(StepUntil(driver, [&] { return !engine.scenes().IsLoaded("Login"); }));
    EXPECT_EQ(BackendController::Transport().PendingCount(), 1u) << "leaving the scene must not abort the transfer";
    server.Release();
    // The count falling to 0 means that the transfer came to its own end after the release.
    ASSERT_TRUE(StepUntil(driver, [&] { return BackendController::Transport().PendingCount() == 0; }));
    // Gives late callbacks time to run, since a use of the destroyed objects would happen here.
    testsupport::StepFor(driver, std::chrono::milliseconds(50));
    EXPECT_EQ(server.CountTo(c.heldPath), 1u) << "the held request ran to its end";
    EXPECT_EQ(completed, 0) << "the controller went with its scene";
  }
}

// The window's content gone mid-fetch: the controller still ends the fetch and tells so.
TEST_F(BannersLoopback, ContentDestroyedMidFetchStillCompletes) {
  ads->isTesting = false;
  ServeList({Img("a.png"), Img("b.png")});
  ads->StartFetchAds();
  // The controller for the content sits on the window object itself, so the scroller and the
  // canvas group are destroyed with it.
  rt::Component::Destroy(window.content->gameObject());
  ASSERT_TRUE(StepUntil(driver, [&] { return Done(); }));
  EXPECT_EQ(completed, 1);
  // Both pictures are still requested, although there is no window left to show them.
  EXPECT_EQ(server.CountTo("/img/a.png") + server.CountTo("/img/b.png"), 2u);
}

// The real game server's banner list, its links pointing at a loopback file server: a 200
// answer whose bytes are no picture is an absent banner and the other one shows; a picture
// that cannot be fetched fails the whole fetch and no window opens.
TEST(BannersFromTheGameServer, UndecodableBannerIsSkippedAndFailedFetchShowsNone) {
  const std::string binary = GLINTMASK_SERVER_BINARY;
  ASSERT_FALSE(binary.empty()) << "glintmask-server is not part of this build";
  testsupport::LoopbackGameServer files;
  // The process id keeps test runs going on at the same time out of each other's directory.
  // Leftovers under the same name are removed first.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("glintmask-banners-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string good = PngOf(5, 40);
  // Both banners are stored with a good picture. What the game downloads later comes from the
  // loopback file server, so each round below can decide which bytes a link yields.
  for (const char* banner : {"first", "second"}) {
    const auto file = dir / (std::string(banner) + ".png");
    std::ofstream(file, std::ios::binary) << good;
    rt::ChildProcess admin;
    ASSERT_TRUE(admin.Start(binary, {"--data-dir", dir.string(), "admin", "banner", "add", "--name", banner, "--image",
                                     file.string()}))
        << admin.Error();
    // The printed line confirms that the banner was added before this process is stopped and the
    // next one opens the same data directory.
    ASSERT_TRUE(admin.WaitForLine("banner ", std::chrono::seconds(20))) << "banner " << banner << " not added";
    admin.Stop();
  }
  rt::ChildProcess server;
  // Port 0 lets the system pick a free port, which the test then reads from the server's ready
  // line. The public URL makes the links in the list point at the loopback file server.
  ASSERT_TRUE(server.Start(binary, {"--listen", "127.0.0.1:0", "--data-dir", dir.string(), "--public-url",
                                    files.Base() + "img/"}))
      << server.Error();
  const std::string ready = "glintmask-server: listening on ";
  auto line = server.WaitForLine(ready, std::chrono::seconds(20));
  ASSERT_TRUE(line) << "the game server did not start";
  HostingData hosting;
  // What follows the ready text is the host and port, so it can be cut off and put straight into
  // the base address.
  hosting.HostURI = "http://" + line->substr(ready.size()) + "/api/";
  hosting.AdsURI = "get_ads/list";

  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  // The server's own list, to learn which picture each link names.
  std::vector<std::string> links;
  // The names in the links are chosen by the server, so the test fetches the list once itself to
  // learn what to register with the file server.
  BackendController::Decoded<ZUPAdsResponse>(BackendController::TryFetchAds(hosting.AdsAddress()))
      .Subscribe([&](const ZUPAdsResponse& r) {
        for (auto& ad : r.data) links.push_back(ad.link);
      });
  ASSERT_TRUE(StepUntil(driver, [&] { return links.size() == 2; }, std::chrono::seconds(10)));
  auto imageName = [&](const std::string& link) {
    const std::string prefix = files.Base() + "img/";
    // Searching backwards from position 0 can match just at the start, so this checks that the
    // link begins with the prefix.
    EXPECT_EQ(link.rfind(prefix, 0), 0u) << link;
    // The 4 is the length of ".png": a link ending in "img/x7.png" gives "x7", the form that
    // AddImage expects.
    return link.substr(prefix.size(), link.size() - prefix.size() - 4);  // without ".png"
  };

  // One round with the real list: what the first link yields, how many pages must result and what
  // must be logged.
  struct Case {
    const char* label;
    std::string firstBytes;  // served for the first link; the second link is a good picture
    bool serveFirst;
    int pages;
    const char* logged;
  };
  const Case cases[] = {
      {"bytes that are no picture", "<html>moved</html>", true, 1, "Image could not be decoded"},
      {"picture missing (404)", "", false, 0, "HTTP/1.1 404 Not Found"},
  };
  // Numbers the controller objects, so the two rounds do not share an object name in the
  // persistent scene.
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    rt::Log::Clear();
    // Fresh names per round, so a picture served in an earlier round is not found again.
    auto& scene = engine.scenes().PersistentScene();
    BannerWindow window{scene};
    auto& ads = scene.CreateObject("AdsController" + std::to_string(round++)).AddComponent<AdsController>();
    ads.hostingData = &hosting;
    ads.isTesting = false;
    ads.adsContentController = window.content;
    int completed = 0;
    ads.OnFetchLeaderboardDataCompletedEvent.AddListener([&] { ++completed; });
    driver.Step();
    // In the second round the first link is left unregistered, which makes the file server answer
    // 404.
    if (c.serveFirst) files.AddImage(imageName(links[0]), c.firstBytes);
    files.AddImage(imageName(links[1]), good);
    ads.StartFetchAds();
    ASSERT_TRUE(StepUntil(driver, [&] { return completed > 0; }, std::chrono::seconds(10)));
    // Bytes that cannot be decoded cost one banner, so one page of two remains. A failed download
    // costs them all, and with 0 pages the window must stay closed.
    EXPECT_EQ(window.scroller->PageCount(), c.pages);
    EXPECT_EQ(window.content->IsWindowOpen(), c.pages > 0);
    EXPECT_TRUE(rt::Log::Contains(c.logged));
    // Without this, the bytes of the first round would still be served in the second and the
    // expected 404 would not come.
    files.RemoveImages();
  }
  // The server is stopped before its data directory is deleted.
  server.Stop();
  std::filesystem::remove_all(dir);
}

// Runs the page timer on a window without a network. The parameter says whether the scroller is
// endless.
class BannerAdvance : public ::testing::TestWithParam<bool> {
 protected:
  rt::Engine engine;
  // Each step lasts 0.1 s, so running for 2.0 s takes about 20 steps.
  rt::HeadlessDriver driver{engine, 0.1f};
  BannerWindow window{engine.scenes().PersistentScene()};
};

TEST_P(BannerAdvance, HeldPointerKeepsThePageAndTheLastPageWrapsOnlyWhenEndless) {
  window.scroller->infinitelyScroll = GetParam();
  driver.Step();
  // Each picture is inserted at index 0 and pushes the others back, so adding A, B and C gives C,
  // B, A.
  for (const char* n : {"A", "B", "C"}) window.content->Add(0, TextureNamed(n));
  ASSERT_EQ(window.PageNames(), (std::vector<std::string>{"C", "B", "A"}));
  window.content->Show();

  window.pointerDown = true;
  // Five seconds is more than two page intervals, so the page would have moved if the pointer were
  // not held.
  driver.RunFor(5.0);
  EXPECT_EQ(window.scroller->CurrentPage(), 0) << "a finger on the screen holds the page";
  window.pointerDown = false;
  // The wait starts afresh at the release: 1.5 s is still too short, and the further 0.5 s
  // completes the two seconds.
  driver.RunFor(1.5);
  EXPECT_EQ(window.scroller->CurrentPage(), 0);
  driver.RunFor(0.5);
  EXPECT_EQ(window.scroller->CurrentPage(), 1) << "two seconds after release the next page comes";
  EXPECT_TRUE(window.scroller->Dots()[1]->isOn());

  driver.RunFor(2.0);
  EXPECT_EQ(window.scroller->CurrentPage(), 2);
  driver.RunFor(2.0);
  // Page 2 is the last of the three, so the next interval leads back to 0 when endless and stays
  // at 2 when bounded.
  EXPECT_EQ(window.scroller->CurrentPage(), GetParam() ? 0 : 2);

  window.content->Hide();
  // Remembered after hiding, because the page reached so far differs between the two modes. The 5
  // s that follow must not move it.
  const int page = window.scroller->CurrentPage();
  driver.RunFor(5.0);
  EXPECT_EQ(window.scroller->CurrentPage(), page);
  EXPECT_FALSE(window.content->IsWindowOpen());
  EXPECT_FLOAT_EQ(window.group->alpha, 0.0f);
}

// Runs the test once with false and once with true, and names the runs by mode instead of by
// number.
INSTANTIATE_TEST_SUITE_P(Endless, BannerAdvance, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Endless" : "Bounded"; });

TEST(ConvertToSprite, CoversTheWholeTextureFromTheLowerLeftCorner) {
  auto sprite = ExtensionMethods::ConvertToSprite(TextureNamed("banner"));
  EXPECT_EQ(sprite.rect, (rt::Rect{0, 0, 4, 2}));
  EXPECT_FLOAT_EQ(sprite.pivot.x, 0.0f);
  EXPECT_FLOAT_EQ(sprite.pivot.y, 0.0f);
  ASSERT_TRUE(sprite.texture);
  EXPECT_EQ(sprite.texture->name, "banner");
  // A null texture is accepted and gives a sprite without a texture.
  EXPECT_FALSE(ExtensionMethods::ConvertToSprite(nullptr).texture);
}

}  // namespace
