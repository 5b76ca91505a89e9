#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../backend/FrameWait.h"
#include "../backend/LoopbackGameServer.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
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

namespace {

using testsupport::StepUntil;

std::string PngOf(int w, std::uint8_t red) {
  rt::Texture t;
  t.width = w;
  t.height = 1;
  for (int i = 0; i < w; ++i) t.pixels.insert(t.pixels.end(), {red, 0, 0, 255});
  return rt::EncodePng(t);
}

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
        dot_("PageDot", [](rt::GameObject& o) { o.AddComponent<rt::PageDot>(); }) {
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
    content->isPointerHeld = [this] { return pointerDown; };
    group = window.GetComponent<rt::CanvasGroup>();
  }

  // Texture names of the pages, in page order.
  std::vector<std::string> PageNames() const {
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

class BannersLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Log::Clear();
    hosting.HostURI = server.Api();
    hosting.AdsURI = "get_ads/list";
    auto& obj = scene().CreateObject("AdsController");
    ads = &obj.AddComponent<AdsController>();
    ads->hostingData = &hosting;
    ads->adsContentController = window.content;
    ads->OnFetchLeaderboardDataStartedEvent.AddListener([this] { ++started; });
    ads->OnFetchLeaderboardDataCompletedEvent.AddListener([this] { ++completed; });
    server.AddImage("a", PngOf(1, 10));
    server.AddImage("b", PngOf(2, 20));
    server.AddImage("c", PngOf(3, 30));
    driver.Step();
  }
  rt::Scene& scene() { return engine.scenes().PersistentScene(); }
  std::string Img(const std::string& name) const { return server.Base() + "img/" + name; }
  void ServeList(const std::vector<std::string>& links, const std::string& status = "true") {
    std::string data;
    for (auto& l : links) data += std::string(data.empty() ? "" : ",") + R"({"id_adv":"1","link_adv":")" + l + "\"}";
    server.SetAdsBody(R"({"status":")" + status + R"(","data":[)" + data + "]}");
  }
  bool Done() const { return completed > 0; }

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
  EXPECT_EQ(started, 1);
  ASSERT_TRUE(StepUntil(driver, [&] { return Done(); }));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(window.PageNames(), (std::vector<std::string>{Img("c.png"), Img("b.png"), Img("a.png")}));
  EXPECT_TRUE(window.content->IsWindowOpen());
  EXPECT_TRUE(window.content->isAnimating);
  auto dots = window.scroller->Dots();
  ASSERT_EQ(dots.size(), 3u);
  EXPECT_TRUE(dots[0]->isOn());
  EXPECT_FALSE(dots[1]->isOn() || dots[2]->isOn());
  // The sprite covers the whole picture: c.png is 3 x 1.
  auto* image = window.scroller->Page(0)->GetComponent<rt::Image>();
  ASSERT_TRUE(image && image->sprite);
  EXPECT_EQ(image->sprite->rect, (rt::Rect{0, 0, 3, 1}));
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
  EXPECT_EQ(server.CountTo("/img/b.png") + server.CountTo("/img/c.png"), 0u);
}

// Ends that open no window but still tell the login form the fetch is over.
TEST_F(BannersLoopback, FailuresAndEmptyListsOpenNoWindowAndComplete) {
  struct Case {
    const char* label;
    std::vector<std::string> links;
    std::string status;
    const char* logged;  // expected log fragment, or null
  };
  const std::vector<Case> cases{
      {"empty list", {}, "true", nullptr},
      {"one download fails", {Img("a.png"), Img("broken")}, "true", "HTTP/1.1 500 Internal Server Error"},
      {"missing picture", {Img("nothere.png")}, "true", "HTTP/1.1 404 Not Found"},
      {"refused list", {Img("a.png")}, "false", "Ads list refused"},
  };
  ads->isTesting = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    completed = 0;
    rt::Log::Clear();
    ServeList(c.links, c.status);
    ads->StartFetchAds();
    ASSERT_TRUE(StepUntil(driver, [&] { return Done(); }));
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
  completed = 0;
  ads->StartFetchAds();
  ASSERT_TRUE(StepUntil(driver, [&] { return Done(); }));
  EXPECT_TRUE(rt::Log::Contains("HTTP/1.1 404 Not Found"));
  EXPECT_FALSE(window.content->IsWindowOpen());
}

class BannerAdvance : public ::testing::TestWithParam<bool> {
 protected:
  rt::Engine engine;
  rt::HeadlessDriver driver{engine, 0.1f};
  BannerWindow window{engine.scenes().PersistentScene()};
};

TEST_P(BannerAdvance, HeldPointerKeepsThePageAndTheLastPageWrapsOnlyWhenEndless) {
  window.scroller->infinitelyScroll = GetParam();
  driver.Step();
  for (const char* n : {"A", "B", "C"}) window.content->Add(0, TextureNamed(n));
  ASSERT_EQ(window.PageNames(), (std::vector<std::string>{"C", "B", "A"}));
  window.content->Show();

  window.pointerDown = true;
  driver.RunFor(5.0);
  EXPECT_EQ(window.scroller->CurrentPage(), 0) << "a finger on the screen holds the page";
  window.pointerDown = false;
  driver.RunFor(1.5);
  EXPECT_EQ(window.scroller->CurrentPage(), 0);
  driver.RunFor(0.5);
  EXPECT_EQ(window.scroller->CurrentPage(), 1) << "two seconds after release the next page comes";
  EXPECT_TRUE(window.scroller->Dots()[1]->isOn());

  driver.RunFor(2.0);
  EXPECT_EQ(window.scroller->CurrentPage(), 2);
  driver.RunFor(2.0);
  EXPECT_EQ(window.scroller->CurrentPage(), GetParam() ? 0 : 2);

  window.content->Hide();
  const int page = window.scroller->CurrentPage();
  driver.RunFor(5.0);
  EXPECT_EQ(window.scroller->CurrentPage(), page);
  EXPECT_FALSE(window.content->IsWindowOpen());
  EXPECT_FLOAT_EQ(window.group->alpha, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Endless, BannerAdvance, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Endless" : "Bounded"; });

TEST(ConvertToSprite, CoversTheWholeTextureFromTheLowerLeftCorner) {
  auto sprite = ExtensionMethods::ConvertToSprite(TextureNamed("banner"));
  EXPECT_EQ(sprite.rect, (rt::Rect{0, 0, 4, 2}));
  EXPECT_FLOAT_EQ(sprite.pivot.x, 0.0f);
  EXPECT_FLOAT_EQ(sprite.pivot.y, 0.0f);
  ASSERT_TRUE(sprite.texture);
  EXPECT_EQ(sprite.texture->name, "banner");
  EXPECT_FALSE(ExtensionMethods::ConvertToSprite(nullptr).texture);
}

}  // namespace
