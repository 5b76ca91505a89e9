// Layout, draw order and hit-testing of the frame, with no display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/camera/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/DrawList.h"
#include "platform/render/LayoutGroup.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/SpriteRenderer.h"

namespace {

// Frame size in logical pixels, with y growing upwards from the bottom left; the centre, {360,
// 640}, is the base of many expected positions below.
constexpr int kW = 720, kH = 1280;

void ExpectRect(const rt::ScreenRect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 0.01f);
  EXPECT_NEAR(r.y, y, 0.01f);
  EXPECT_NEAR(r.width, w, 0.01f);
  EXPECT_NEAR(r.height, h, 0.01f);
}

class DrawListTest : public ::testing::Test, public SceneFixture {
 protected:
  // Stands at z = -10 and looks along +z, so an object at z = 0 has depth 10. When orthographic,
  // the frame shows 2 * 5 = 10 units over 1280 pixels, hence 128 per unit.
  rt::Camera& MakeCamera(bool orthographic = true) {
    auto& o = Make("camera", {0, 0, -10});
    o.SetTag("MainCamera");
    auto& cam = o.AddComponent<rt::Camera>();
    cam.orthographic = orthographic;
    cam.orthographicSize = 5;  // 128 logical pixels per world unit
    cam.fieldOfView = 60;
    return cam;
  }
  // The object and its sprite share the name, which is how Names() can tell the draw items apart.
  rt::SpriteRenderer& MakeSprite(const char* name, rt::Vec3 at, int order = 0) {
    auto& s = Make(name, at).AddComponent<rt::SpriteRenderer>();
    s.sprite = name;
    s.sortingOrder = order;
    return s;
  }
  // Anchors and pivot keep their defaults, which centre the widget on its parent, or on the frame
  // if parent is null. It has no graphic, so it gets a layout box but draws nothing until the test
  // adds one.
  rt::GameObject& Widget(const char* name, rt::Transform* parent, rt::Vec2 at, rt::Vec2 size) {
    auto& o = scene->CreateObject(name, parent);
    auto& r = o.AddComponent<rt::RectTransform>();
    r.anchoredPosition = at;
    r.sizeDelta = size;
    return o;
  }
  rt::FrameDrawList Collect(const rt::Selectable* pressed = nullptr) {
    rt::FrameDrawList list;
    rt::CollectFrame(engine.scenes(), kW, kH, list, pressed);
    return list;
  }
  std::vector<std::string> Names(const rt::FrameDrawList& list) {
    std::vector<std::string> names;
    for (auto& item : list.items)
      names.push_back(item.kind == rt::DrawItem::Kind::Text ? "text:" + item.text : item.sprite.name);
    return names;
  }
  // Boxes come in drawing order, so the last is on top. They are a snapshot: a change to the scene
  // needs a new call.
  std::vector<rt::WidgetBox> Layout() {
    std::vector<rt::WidgetBox> boxes;
    rt::LayoutWidgets(engine.scenes(), kW, kH, boxes);
    return boxes;
  }
};

TEST_F(DrawListTest, OrthographicSpritesAreSortedByOrderThenDepthAndPlacedThroughTheCamera) {
  MakeCamera();
  // Depth decides between far and near, both of order 0: the one at z = 5 is drawn first. front
  // lies as deep as near, but its order 1 puts it after.
  MakeSprite("front", {0, 0, 0}, 1);
  MakeSprite("near", {0, 0, 0});
  MakeSprite("far", {0, 0, 5});
  auto& moved = MakeSprite("moved", {2, 3, 0}, 2);
  moved.transform().SetLocalScale({2, 2, 1});
  moved.flipX = true;

  auto list = Collect();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"far", "near", "front", "moved"}));
  EXPECT_EQ(list.spriteBegin, 0u);
  EXPECT_EQ(list.spriteEnd, 4u);
  ExpectRect(list.items[1].rect, 360 - 64, 640 - 64, 128, 128);
  // The position {2, 3} moves the centre by 256 and 384 pixels, and scale 2 makes the sprite 256
  // wide, so its corner lies at {488, 896}.
  ExpectRect(list.items[3].rect, 360 + 256 - 128, 640 + 384 - 128, 256, 256);
  EXPECT_TRUE(list.items[3].flipX);
  EXPECT_FALSE(list.items[3].flipY);
  // Upside down only when asked: a negative y scale keeps the picture upright.
  moved.transform().SetLocalScale({2, -2, 1});
  EXPECT_FALSE(Collect().items[3].flipY);
  moved.flipY = true;
  EXPECT_TRUE(Collect().items[3].flipY);
  // A camera leaves out the sprites of layers it does not see.
  moved.gameObject().layer = 3;
  rt::Camera::main()->cullingMask = ~(1u << 3);
  EXPECT_EQ(Names(Collect()), (std::vector<std::string>{"far", "near", "front"}));
}

TEST_F(DrawListTest, PerspectiveSpritesShrinkWithDepthAndBehindTheCameraAreLeftOut) {
  MakeCamera(false);
  // The names give the depth from the camera at z = -10; z = -20 is ten units behind it.
  MakeSprite("at10", {0, 0, 0});
  MakeSprite("at20", {0, 0, 10});
  MakeSprite("behind", {0, 0, -20});
  auto list = Collect();
  ASSERT_EQ(Names(list), (std::vector<std::string>{"at20", "at10"}));
  EXPECT_NEAR(list.items[0].rect.width * 2, list.items[1].rect.width, 0.01f);
  // Height of view at depth 10 with 60 degrees: 2 * 10 * tan(30) world units over 1280 pixels.
  EXPECT_NEAR(list.items[1].rect.height, 1280 / (20 * std::tan(30 * rt::kDegToRad)), 0.05f);
}

TEST_F(DrawListTest, HiddenThingsAreNotDrawn) {
  MakeCamera();
  MakeSprite("shown", {0, 0, 0});
  MakeSprite("inactive", {0, 0, 0}).gameObject().SetActive(false);
  MakeSprite("disabled", {0, 0, 0}).SetEnabled(false);
  // Half the frame is 360 / 128 = 2.8 units wide, so x = 50 lies far outside.
  MakeSprite("offscreen", {50, 0, 0});
  MakeSprite("clear", {0, 0, 0}).color.a = 0;
  Make("nameless").AddComponent<rt::SpriteRenderer>();
  auto& group = Make("ui");
  group.AddComponent<rt::CanvasGroup>().alpha = 0;
  Widget("faded", &group.transform(), {}, {10, 10}).AddComponent<rt::Image>().sprite = "faded";
  Widget("nosprite", nullptr, {}, {10, 10}).AddComponent<rt::Image>();
  EXPECT_EQ(Names(Collect()), (std::vector<std::string>{"shown"}));
}

TEST_F(DrawListTest, WithoutACameraOnlyWidgetsAreDrawn) {
  MakeSprite("sprite", {0, 0, 0});
  Widget("panel", nullptr, {}, {10, 10}).AddComponent<rt::Image>().sprite = "panel";
  auto list = Collect();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"panel"}));
  EXPECT_EQ(list.spriteEnd, list.spriteBegin);
}

TEST_F(DrawListTest, RectTransformsPlaceWidgetsByAnchorsPivotPositionAndSize) {
  struct Case {
    const char* what;
    rt::Vec2 anchorMin, anchorMax, pivot, position, size;
    rt::ScreenRect expected;
  };
  // The anchors span a part of the parent and size is added to that span. Stretched: 720 - 20 =
  // 700 wide and 1280 - 40 = 1240 high, so margins of 10 and 20 remain. Top right corner: the span
  // is empty, so the size stays 200 x 50, and pivot {1, 1} puts that corner of the widget at {710,
  // 1270}, which leaves {510, 1220}.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {310, 590, 100, 100}},
      {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 50}, {510, 1220, 200, 50}},
      {"bottom left corner", {0, 0}, {0, 0}, {0, 0}, {5, 7}, {100, 100}, {5, 7, 100, 100}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 700, 1240}},
      {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, {0, 1180, 720, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& o = Widget(c.what, nullptr, c.position, c.size);
    auto* r = o.GetComponent<rt::RectTransform>();
    r->anchorMin = c.anchorMin;
    r->anchorMax = c.anchorMax;
    r->pivot = c.pivot;
    auto boxes = Layout();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().object, &o);
    ExpectRect(boxes.back().rect, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    o.SetActive(false);
  }
}

TEST_F(DrawListTest, ChildrenAreLaidOutInTheirParentWithTheTransformsOffsetAndScale) {
  auto& canvas = Make("canvas", {1000, 1000, 0});  // no widget: its position does not matter
  auto& parent = Widget("parent", &canvas.transform(), {100, 0}, {200, 200});
  parent.transform().SetLocalScale({2, 2, 1});
  auto& child = Widget("child", &parent.transform(), {10, 0}, {50, 50});
  child.transform().SetLocalPosition({0, 5, 0});
  auto& cover = scene->CreateObject("cover", &child.transform());
  cover.AddComponent<rt::Image>();  // no RectTransform: covers its parent

  auto boxes = Layout();
  ASSERT_EQ(boxes.size(), 3u);
  // Centre 360 + 100 = 460; the parent's own scale doubles its 200 to 400 about that point.
  ExpectRect(boxes[0].rect, 460 - 200, 640 - 200, 400, 400);
  // The parent's scale applies to everything inside: the anchored 10 becomes 20, the local y of 5
  // becomes 10 and the size 50 becomes 100.
  ExpectRect(boxes[1].rect, 460 + 20 - 50, 640 + 10 - 50, 100, 100);
  EXPECT_EQ(boxes[2].rect, boxes[1].rect);
  EXPECT_FLOAT_EQ(boxes[2].scale.y, 2);
}

// Widgets are drawn parent before child, siblings in the order they were made, and an object's
// image before its text.
TEST_F(DrawListTest, WidgetsFollowHierarchyOrderAfterTheSpritesWithGroupOpacityMultiplied) {
  MakeCamera();
  auto& panel = Widget("panel", nullptr, {}, {400, 400});
  panel.AddComponent<rt::Image>().sprite = "panel";
  auto& group = panel.AddComponent<rt::CanvasGroup>();
  group.alpha = 0.5f;
  auto& first = Widget("first", &panel.transform(), {}, {100, 40});
  auto& firstImage = first.AddComponent<rt::Image>();
  firstImage.sprite = "first";
  firstImage.color.a = 0.8f;
  first.AddComponent<rt::Text>().text = "label";
  Widget("second", &panel.transform(), {}, {100, 40}).AddComponent<rt::Image>().sprite = "second";
  Widget("later root", nullptr, {}, {10, 10}).AddComponent<rt::Image>().sprite = "later";
  MakeSprite("sprite", {0, 0, 0}, 100);  // made last, still drawn under every widget

  auto list = Collect();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"sprite", "panel", "first", "text:label", "second", "later"}));
  EXPECT_FLOAT_EQ(list.items[1].color.a, 0.5f);
  // The colour's 0.8 times the parent group's 0.5; the later root at index 5 lies outside the
  // group and keeps 1.
  EXPECT_FLOAT_EQ(list.items[2].color.a, 0.4f);
  EXPECT_FLOAT_EQ(list.items[5].color.a, 1.0f);
}

// Canvas sortingOrder splits the frame into layers: below zero goes under the sprites, and widgets
// without a Canvas, like hud, count as zero and go over them. overlay is made first and still
// comes last because of its 10.
TEST_F(DrawListTest, CanvasLayersPutBackgroundsUnderTheSpritesAndOverlaysOnTop) {
  MakeCamera();
  auto& overlay = Widget("overlay", nullptr, {}, {720, 1280});
  overlay.AddComponent<rt::Canvas>().sortingOrder = 10;
  auto& cover = overlay.AddComponent<rt::Image>();
  cover.sprite = "cover";
  auto& root = scene->CreateObject("root");
  auto& background = Widget("background", &root.transform(), {}, {720, 1280});
  background.AddComponent<rt::Canvas>().sortingOrder = -1;
  background.AddComponent<rt::RawImage>().texture = "sea";
  auto& hud = Widget("hud", &root.transform(), {}, {100, 100});
  hud.AddComponent<rt::Image>().sprite = "hud";
  auto& hudButton = hud.AddComponent<rt::Button>();
  MakeSprite("ball", {0, 0, 0});

  auto list = Collect();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"sea", "ball", "hud", "cover"}));
  EXPECT_EQ(list.spriteBegin, 1u);
  EXPECT_EQ(list.spriteEnd, 2u);
  EXPECT_EQ(rt::HitTest(Layout(), {360, 640}).widget, &overlay) << "the top layer takes presses first";
  overlay.SetActive(false);
  EXPECT_EQ(rt::HitTest(Layout(), {360, 640}).selectable, &hudButton);
}

TEST_F(DrawListTest, ImagesShowFillColourlessBoxesAndRepeatingRectangles) {
  auto& bar = Widget("bar", nullptr, {}, {100, 20});
  auto& fill = bar.AddComponent<rt::Image>();
  fill.sprite = "bar";
  fill.type = rt::Image::Type::Filled;
  // A quarter of 100 is 25 pixels, kept at the left edge; the uv is cut by the same share, so that
  // the picture is cropped and not squeezed.
  fill.SetFillAmount(0.25f);
  auto& box = Widget("box", nullptr, {}, {30, 30}).AddComponent<rt::Image>();
  // An empty sprite that was assigned draws as a plain box in the image's colour, unlike an image
  // whose sprite was never set, which HiddenThingsAreNotDrawn expects to be left out.
  box.sprite = rt::Sprite{};
  box.color = {0, 1, 0, 1};
  auto& raw = Widget("raw", nullptr, {}, {30, 30}).AddComponent<rt::RawImage>();
  raw.texture = "sea";
  raw.uvRect = {0, 0.3f, 1, 1};

  auto list = Collect();
  ASSERT_EQ(list.items.size(), 3u);
  ExpectRect(list.items[0].rect, 310, 630, 25, 20);
  EXPECT_FLOAT_EQ(list.items[0].uv.width, 0.25f);
  EXPECT_EQ(list.items[1].kind, rt::DrawItem::Kind::Box);
  EXPECT_EQ(list.items[1].color, (rt::Color{0, 1, 0, 1}));
  // The rectangle reaches to 1.3, past the texture's edge, and still arrives whole;
  // SplitRepeatingUv, tested below, does the cutting.
  EXPECT_EQ(list.items[2].uv, (rt::Rect{0, 0.3f, 1, 1}));
}

TEST_F(DrawListTest, SelectablesAreTintedByStateAndBareTogglesGetACheckBox) {
  auto& idle = Widget("idle", nullptr, {}, {10, 10});
  idle.AddComponent<rt::Image>().sprite = "idle";
  idle.AddComponent<rt::Button>();
  auto& off = Widget("off", nullptr, {}, {10, 10});
  off.AddComponent<rt::Image>().sprite = "off";
  off.AddComponent<rt::Button>().interactable = false;
  auto& held = Widget("held", nullptr, {}, {10, 10});
  held.AddComponent<rt::Image>().sprite = "held";
  auto& heldButton = held.AddComponent<rt::Button>();
  auto& toggle = Widget("toggle", nullptr, {}, {10, 10}).AddComponent<rt::Toggle>();
  toggle.SetIsOn(true);

  auto list = Collect(&heldButton);
  ASSERT_EQ(list.items.size(), 4u);
  EXPECT_EQ(list.items[0].color, rt::Color::White());
  EXPECT_LT(list.items[1].color.a, 1.0f) << "a button that takes no clicks is dimmed";
  EXPECT_LT(list.items[2].color.r, 1.0f);
  EXPECT_FLOAT_EQ(list.items[2].color.a, 1.0f);
  EXPECT_EQ(list.items[3].kind, rt::DrawItem::Kind::CheckBox);
  EXPECT_TRUE(list.items[3].checked);
}

TEST_F(DrawListTest, AHorizontalLayoutGroupLinesUpItsActiveChildren) {
  auto& row = Widget("row", nullptr, {0, 500}, {100, 100});
  row.AddComponent<rt::HorizontalLayoutGroup>().spacing = 8;
  std::vector<rt::GameObject*> icons;
  for (const char* n : {"a", "b", "gone", "c"}) {
    // The group overrides this far-off position, so a child left out of the layout would show up
    // in the rects.
    auto& icon = Widget(n, &row.transform(), {999, 999}, {64, 64});
    icon.AddComponent<rt::Image>().sprite = n;
    icons.push_back(&icon);
  }
  icons[2]->SetActive(false);

  auto list = Collect();
  ASSERT_EQ(Names(list), (std::vector<std::string>{"a", "b", "c"}));
  // Three icons of 64 with two gaps of 8 take 208 pixels, more than the row's 100, and stay
  // centred: they start at 256 and follow every 64 + 8 = 72. The inactive one takes no room. The
  // row's centre is at y = 640 + 500 = 1140.
  const float start = 360 - (3 * 64 + 2 * 8) / 2.0f;
  for (int i = 0; i < 3; ++i) ExpectRect(list.items[i].rect, start + 72.0f * i, 1140 - 32, 64, 64);
}

TEST_F(DrawListTest, TheTopmostCatchingWidgetTakesThePressAndPassesItToItsSelectable) {
  // Along y = 640 under spans x = 260 to 460, over 360 to 460 and icon 400 to 420, so 300, 430 and
  // 410 each meet a different topmost widget.
  auto& under = Widget("under", nullptr, {}, {200, 200});
  under.AddComponent<rt::Image>();
  auto& underButton = under.AddComponent<rt::Button>();
  auto& over = Widget("over", nullptr, {50, 0}, {100, 100});
  auto& overButton = over.AddComponent<rt::Button>();
  auto& icon = Widget("icon", &over.transform(), {}, {20, 20});
  icon.AddComponent<rt::Image>();
  // This and the group below cover the whole frame on top of the buttons, yet let presses through:
  // one by its image's raycastTarget, the other by its group.
  auto& seeThrough = Widget("see-through", nullptr, {}, {720, 1280});
  seeThrough.AddComponent<rt::Image>().raycastTarget = false;
  auto& letThrough = Widget("group", nullptr, {}, {720, 1280});
  letThrough.AddComponent<rt::CanvasGroup>().blocksRaycasts = false;
  letThrough.AddComponent<rt::Image>();

  auto boxes = Layout();
  EXPECT_EQ(rt::HitTest(boxes, {300, 640}).selectable, &underButton);
  EXPECT_EQ(rt::HitTest(boxes, {430, 640}).selectable, &overButton);
  auto onIcon = rt::HitTest(boxes, {410, 640});
  EXPECT_EQ(onIcon.widget, &icon);
  EXPECT_EQ(onIcon.selectable, &overButton) << "a button's picture passes the press to it";
  auto nothing = rt::HitTest(boxes, {10, 10});
  EXPECT_EQ(nothing.widget, nullptr);
  EXPECT_EQ(nothing.selectable, nullptr);

  auto& blocker = Widget("blocker", nullptr, {}, {720, 1280});
  blocker.AddComponent<rt::Image>();
  boxes = Layout();
  auto blocked = rt::HitTest(boxes, {300, 640});
  EXPECT_EQ(blocked.widget, &blocker);
  // An image without a selectable still swallows the press; it does not fall through to the button
  // below.
  EXPECT_EQ(blocked.selectable, nullptr);
  blocker.AddComponent<rt::CanvasGroup>().alpha = 0;
  boxes = Layout();
  EXPECT_EQ(rt::HitTest(boxes, {300, 640}).selectable, &underButton) << "an invisible group catches nothing";
}

TEST(SplitRepeatingUv, CutsRectanglesAtTheTexturesEdges) {
  struct Case {
    rt::Rect uv;
    std::vector<rt::UvPiece> expected;
  };
  // uv is the part of the texture to sample, part the share of the target it fills. A start at 0.5
  // with width 1 crosses the edge at 1: 0.5 to 1 fills the left half, then 0 to 0.5 the right. A
  // start at -0.25 wraps to 0.75, width 2 gives two full copies at half size, and a zero width
  // gives no piece.
  const Case cases[] = {
      {{0, 0, 1, 1}, {{{0, 0, 1, 1}, {0, 0, 1, 1}}}},
      {{0.5f, 0, 1, 1}, {{{0.5f, 0, 0.5f, 1}, {0, 0, 0.5f, 1}}, {{0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}}}},
      {{0, -0.25f, 1, 1}, {{{0, 0.75f, 1, 0.25f}, {0, 0, 1, 0.25f}}, {{0, 0, 1, 0.75f}, {0, 0.25f, 1, 0.75f}}}},
      {{0, 0, 2, 1}, {{{0, 0, 1, 1}, {0, 0, 0.5f, 1}}, {{0, 0, 1, 1}, {0.5f, 0, 0.5f, 1}}}},
      {{0, 0, 0, 1}, {}},
  };
  // Shared by the cases, so the size check also shows that a call drops the pieces of the one
  // before.
  std::vector<rt::UvPiece> pieces;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "uv " << c.uv.x << "," << c.uv.y << " " << c.uv.width << "x" << c.uv.height);
    rt::SplitRepeatingUv(c.uv, pieces);
    ASSERT_EQ(pieces.size(), c.expected.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      for (auto [got, want] : {std::pair{pieces[i].uv, c.expected[i].uv}, std::pair{pieces[i].part, c.expected[i].part}}) {
        EXPECT_NEAR(got.x, want.x, 1e-5f);
        EXPECT_NEAR(got.y, want.y, 1e-5f);
        EXPECT_NEAR(got.width, want.width, 1e-5f);
        EXPECT_NEAR(got.height, want.height, 1e-5f);
      }
    }
  }
}

}  // namespace
