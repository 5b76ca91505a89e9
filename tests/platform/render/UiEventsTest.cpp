// Pointer and keys to widget clicks, steering and the back key; window events to the input
// service through the headless display (no window library involved).
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/render/UiEvents.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace {

using Kind = rt::WindowEvent::Kind;
using Key = rt::WindowEvent::Key;

// Input reaches these tests by two routes: straight into rt::Input in logical pixels, or as a
// WindowEvent posted to the display in window pixels. On both routes the tests run at least one
// driver.Step() before they look at the outcome.
class UiEventsTest : public ::testing::Test, public SceneFixture {
 protected:
  // Install comes first because Find() is asked afterwards, and the tests use the returned pointer
  // without a null check.
  UiEventsTest() {
    rt::RenderSettings settings;  // 720x1280 drawn into a 450x800 window
    screen = &rt::Screen::Install(engine, settings, rt::MakeHeadlessDisplay(settings));
    ui = rt::UiEvents::Find();
  }
  // The position is an offset from the middle of the 720x1280 picture, so {0, 0} puts a 100x100
  // button over x 310..410 and y 590..690. With a parent, the offset counts from the parent's
  // middle.
  rt::Button& MakeButton(const char* name, rt::Vec2 at, int* clicks, rt::Transform* parent = nullptr) {
    auto& o = scene->CreateObject(name, parent);
    auto& r = o.AddComponent<rt::RectTransform>();
    r.anchoredPosition = at;
    r.sizeDelta = {100, 100};
    o.AddComponent<rt::Image>();
    auto& b = o.AddComponent<rt::Button>();
    // The pointer itself is copied into the listener, so the counter it points to must live as
    // long as clicks can still arrive.
    b.onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Presses at `down` and releases at `up` (logical pixels from the bottom-left), a frame each.
  void Tap(rt::Vec2 down, rt::Vec2 up) {
    auto& in = rt::Input::Get();
    in.PointerDown(down);
    // The frame between the two calls makes the press and the release separate events in separate
    // frames; one test below puts both into a single frame on purpose.
    driver.Step();
    in.PointerUp(up);
    driver.Step();
  }
  // Positions here are window pixels from the top-left, unlike Tap: {225, 400} in the window is
  // {360, 640} in the picture. The finger number only matters for events marked as touch.
  void Post(Kind kind, Key key = Key::Other, rt::Vec2 at = {}, bool touch = false, long long finger = 0,
            bool repeat = false) {
    rt::WindowEvent e;
    e.kind = kind;
    e.key = key;
    e.position = at;
    e.touch = touch;
    e.finger = finger;
    e.repeat = repeat;
    screen->display().Post(e);
  }
  rt::Screen* screen = nullptr;
  rt::UiEvents* ui = nullptr;
};

// A click needs both halves on the button. Each half alone is tried, press on and release off,
// then the reverse, and the count must stay at 1.
TEST_F(UiEventsTest, APressAndReleaseOnTheSameButtonClicksIt) {
  int clicks = 0;
  MakeButton("button", {0, 0}, &clicks);
  // The second point is well outside the button's 310..410 by 590..690 area and has nothing else
  // under it.
  const rt::Vec2 on{360, 640}, off{100, 100};
  Tap(on, on);
  EXPECT_EQ(clicks, 1);
  Tap(on, off);
  Tap(off, on);
  EXPECT_EQ(clicks, 1) << "pressing or releasing elsewhere is no click";
  auto& in = rt::Input::Get();
  // Both edges arrive before the frame runs, so by then the pointer is already up. Code that
  // looked only at whether the pointer is held would miss this click.
  in.PointerDown(on);
  in.PointerUp(on);
  driver.Step();
  EXPECT_EQ(clicks, 2) << "a press and release within one frame";
}

// Each blocked tap is paired with a state in which the same tap works, so a count that stays put
// shows the flag at work and not a missed target.
TEST_F(UiEventsTest, ClicksRespectInteractableFlagsGroupsAndTheTopmostWidget) {
  int underClicks = 0, overClicks = 0, toggled = 0;
  auto& panel = scene->CreateObject("panel");
  auto& group = panel.AddComponent<rt::CanvasGroup>();
  auto& under = MakeButton("under", {0, 0}, &underClicks, &panel.transform());
  MakeButton("over", {50, 0}, &overClicks, &panel.transform());
  // "under" covers x 310..410 and "over", shifted by 50, covers 360..460. So x = 330 hits only the
  // first and x = 400 hits both, where the later sibling must win.
  const rt::Vec2 onlyUnder{330, 640}, both{400, 640};

  Tap(both, both);
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 0);
  under.interactable = false;
  Tap(onlyUnder, onlyUnder);
  EXPECT_EQ(underClicks, 0);
  under.interactable = true;
  // The button's own flag is true again by now, so only the group on its parent can hold this
  // click back.
  group.interactable = false;
  Tap(onlyUnder, onlyUnder);
  EXPECT_EQ(underClicks, 0);
  group.interactable = true;
  Tap(onlyUnder, onlyUnder);
  EXPECT_EQ(underClicks, 1);

  auto& t = scene->CreateObject("toggle");
  // 300 above the middle is y = 640 + 300 = 940, the point tapped below. This object carries no
  // Image, so a Toggle must take a tap without one.
  t.AddComponent<rt::RectTransform>().anchoredPosition = {0, 300};
  auto& toggle = t.AddComponent<rt::Toggle>();
  toggle.onValueChanged.AddListener([&](bool) { ++toggled; });
  Tap({360, 940}, {360, 940});
  EXPECT_TRUE(toggle.isOn());
  EXPECT_EQ(toggled, 1);
}

// The horizontal axis comes from the half of the picture (split at x = 360) and the vertical one
// from the third (splits near y = 427 and y = 853).
TEST_F(UiEventsTest, APressAwayFromButtonsSteersByTheScreenHalfAndThird) {
  int clicks = 0;
  MakeButton("button", {0, 0}, &clicks);
  auto& in = rt::Input::Get();
  auto horizontal = [&] { return in.GetAxis("Horizontal"); };
  auto vertical = [&] { return in.GetAxis("Vertical"); };

  in.PointerDown({100, 300});
  // The axes are read two frames after each pointer change, so the test does not pin down the
  // exact frame in which steering reaches them.
  driver.Step(2);
  EXPECT_TRUE(ui->steering());
  EXPECT_EQ(horizontal(), -1);
  EXPECT_EQ(vertical(), -1) << "the bottom third (y from the bottom)";
  struct Case {
    rt::Vec2 at;
    float h, v;
  };
  // The pointer stays down throughout, so steering must follow a moving press. The last case, y =
  // 640, lies in the middle third and gives a vertical axis of 0.
  for (Case c : {Case{{600, 300}, 1, -1}, Case{{600, 1000}, 1, 1}, Case{{100, 640}, -1, 0}}) {
    in.PointerMove(c.at);
    driver.Step(2);
    EXPECT_EQ(horizontal(), c.h) << c.at.x << "," << c.at.y;
    EXPECT_EQ(vertical(), c.v) << c.at.x << "," << c.at.y;
  }
  // The loop ended with the vertical axis at 0. Moving to the upper right sets both axes to 1
  // first, so their return to 0 on release proves something.
  in.PointerMove({600, 1000});
  driver.Step(2);
  in.PointerUp({600, 1000});
  driver.Step(2);
  EXPECT_EQ(horizontal(), 0);
  EXPECT_EQ(vertical(), 0);

  in.PointerDown({360, 640});
  driver.Step(2);
  EXPECT_FALSE(ui->steering()) << "a press on a button does not steer";
  EXPECT_EQ(horizontal(), 0);
  in.PointerUp({360, 640});
  driver.Step();

  // This is the same press that gave -1 at the start of the test, so the flag alone accounts for
  // the 0.
  ui->pointerSteering = false;
  in.PointerDown({100, 300});
  driver.Step(2);
  EXPECT_EQ(horizontal(), 0);
}

// The locked button is made first and sits highest, so it would win if the flag were ignored. The
// sum of 1 also shows that pressing and releasing the key together give one click, not two.
TEST_F(UiEventsTest, ReturnPressesTheFirstInteractableButton) {
  int locked = 0, open = 0, later = 0;
  MakeButton("locked", {0, 200}, &locked).interactable = false;
  MakeButton("open", {0, 0}, &open);
  MakeButton("later", {0, -200}, &later);
  auto& in = rt::Input::Get();
  in.PressKey(rt::KeyCode::Return);
  driver.Step();
  in.ReleaseKey(rt::KeyCode::Return);
  driver.Step();
  EXPECT_EQ(locked + open + later, 1);
  EXPECT_EQ(open, 1);
}

// Claims the key from within Update, in the very frame it goes down; the test reads
// BackKeyUnclaimed() after that frame has finished.
class BackHandler : public rt::Component {
 public:
  void Update() override {
    if (rt::Input::Get().GetKeyDown(rt::kBackKey)) rt::UiEvents::Find()->ClaimBackKey();
  }
};

TEST_F(UiEventsTest, TheBackKeyIsUnclaimedUnlessAComponentHandlesIt) {
  auto& in = rt::Input::Get();
  in.PressKey(rt::kBackKey);
  driver.Step();
  EXPECT_TRUE(ui->BackKeyUnclaimed());
  in.ReleaseKey(rt::kBackKey);
  driver.Step();
  // An unclaimed press is reported for its own frame only, so a caller that polls must ask after
  // each frame.
  EXPECT_FALSE(ui->BackKeyUnclaimed());

  Make("handler").AddComponent<BackHandler>();
  in.PressKey(rt::kBackKey);
  driver.Step();
  EXPECT_FALSE(ui->BackKeyUnclaimed());
}

// Keys enter as window events here, so this covers the mapping from window keys to key codes and
// axes as well as the input service.
TEST_F(UiEventsTest, WindowKeysDriveTheAxesAndBothBackKeysAreTheBackKey) {
  auto& in = rt::Input::Get();
  struct Case {
    Key key;
    const char* axis;
    float value;
  };
  const Case axes[] = {{Key::Left, "Horizontal", -1}, {Key::A, "Horizontal", -1}, {Key::Right, "Horizontal", 1},
                       {Key::D, "Horizontal", 1},     {Key::Up, "Vertical", 1},     {Key::W, "Vertical", 1},
                       {Key::Down, "Vertical", -1},   {Key::S, "Vertical", -1}};
  // Each key is let go before the next is pressed. Two keys share each direction, so one left held
  // could hide a broken mapping of the other.
  for (const Case& c : axes) {
    SCOPED_TRACE(c.axis);
    Post(Kind::KeyDown, c.key);
    driver.Step();
    EXPECT_EQ(in.GetAxis(c.axis), c.value);
    Post(Kind::KeyUp, c.key);
    driver.Step();
    EXPECT_EQ(in.GetAxis(c.axis), 0);
  }
  for (Key back : {Key::Escape, Key::Back}) {
    Post(Kind::KeyDown, back);
    driver.Step();
    EXPECT_TRUE(in.GetKeyDown(rt::kBackKey));
    Post(Kind::KeyUp, back);
    driver.Step();
  }
  // Right is not held at this point, so a press can only come from the repeat event itself, which
  // must be ignored.
  Post(Kind::KeyDown, Key::Right, {}, false, 0, /*repeat=*/true);
  driver.Step();
  EXPECT_FALSE(in.GetKey(rt::KeyCode::RightArrow)) << "a repeat is no new press";

  Post(Kind::KeyDown, Key::Left);
  driver.Step();
  // No KeyUp is posted for Left, as happens when another window takes the keyboard. Without the
  // release on focus loss, the key would stay down for good.
  Post(Kind::FocusLost);
  driver.Step();
  EXPECT_FALSE(in.GetKey(rt::KeyCode::LeftArrow)) << "losing focus lets go of held keys";

  EXPECT_FALSE(screen->closeRequested());
  Post(Kind::Close);
  driver.Step();
  EXPECT_TRUE(screen->closeRequested());
}

TEST_F(UiEventsTest, MouseAndTheFirstFingerAreThePointerInLogicalPixels) {
  auto& in = rt::Input::Get();
  // The 450x800 window shows the 720x1280 picture at 0.625 scale, no bars.
  Post(Kind::PointerDown, Key::Other, {225, 400});
  // Dividing by the scale gives x = 225 / 0.625 = 360, and flipping y gives (800 - 400) / 0.625 =
  // 640.
  driver.Step();
  EXPECT_TRUE(in.GetPointerDown());
  EXPECT_EQ(in.pointerPosition(), (rt::Vec2{360, 640}));
  // The move and the release share one frame, and the release position is the top-left of the
  // window, which is the highest y in the picture: 1280.
  Post(Kind::PointerMove, Key::Other, {0, 0});
  Post(Kind::PointerUp, Key::Other, {0, 0});
  driver.Step();
  EXPECT_TRUE(in.GetPointerUp());
  EXPECT_EQ(in.pointerPosition(), (rt::Vec2{0, 1280}));

  // Finger 7 lands first and owns the pointer until it lifts. Finger 8 presses, moves and lifts
  // meanwhile, and none of that may shift or release the pointer.
  Post(Kind::PointerDown, Key::Other, {450, 800}, true, 7);
  Post(Kind::PointerDown, Key::Other, {0, 0}, true, 8);
  Post(Kind::PointerMove, Key::Other, {10, 10}, true, 8);
  driver.Step();
  EXPECT_EQ(in.pointerPosition(), (rt::Vec2{720, 0})) << "a second finger is not the pointer";
  Post(Kind::PointerUp, Key::Other, {0, 0}, true, 8);
  driver.Step();
  EXPECT_TRUE(in.GetPointer());
  Post(Kind::PointerUp, Key::Other, {225, 400}, true, 7);
  driver.Step();
  EXPECT_FALSE(in.GetPointer());
}

TEST_F(UiEventsTest, PointerEventsFollowAPressItsDragAndTheWheelUnlessAButtonIsNearer) {
  // A sticker (middle of the screen) with a button inside it.
  auto& sticker = scene->CreateObject("sticker");
  auto& r = sticker.AddComponent<rt::RectTransform>();
  // Centred at {360, 640}, the sticker covers x 210..510 and y 490..790. The button, offset by
  // {100, 100}, covers 410..510 by 690..790, its upper right part.
  r.sizeDelta = {300, 300};
  sticker.AddComponent<rt::Image>();
  auto& events = sticker.AddComponent<rt::PointerEvents>();
  int clicks = 0;
  MakeButton("trash", {100, 100}, &clicks, &sticker.transform());
  std::vector<std::string> seen;
  // Coordinates are cut to whole numbers for comparison as text, which loses nothing here because
  // the test uses whole pixels.
  auto vec = [](rt::Vec2 v) { return std::to_string(int(v.x)) + "," + std::to_string(int(v.y)); };
  events.onPointerDown.AddListener([&](rt::Vec2 at) { seen.push_back("down " + vec(at)); });
  events.onDrag.AddListener([&](rt::Vec2 by) { seen.push_back("drag " + vec(by)); });
  events.onPointerUp.AddListener([&](rt::Vec2 at) { seen.push_back("up " + vec(at)); });
  events.onScroll.AddListener([&](float n) { seen.push_back("scroll " + std::to_string(int(n))); });
  events.onTurn.AddListener([&](float n) { seen.push_back("turn " + std::to_string(int(n))); });
  auto& in = rt::Input::Get();

  // This point is on the sticker but clear of the button inside it, so the sticker itself gets the
  // press.
  in.PointerDown({300, 600});
  driver.Step();
  in.PointerMove({330, 590});
  driver.Step();
  driver.Step();  // held still: no drag
  // A drag reports the step since the last position, not the total: {30 - 330, 60 - 590} = {-300,
  // -530}. The sticker keeps receiving it after the pointer has left.
  in.PointerMove({30, 60});  // dragged off the sticker: still its drag
  driver.Step();
  in.PointerUp({30, 60});
  driver.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"down 300,600", "drag 30,-10", "drag -300,-530", "up 30,60"}));
  EXPECT_EQ(in.GetAxis("Horizontal"), 0) << "a press on a sticker steers nothing";

  seen.clear();
  // The wheel goes to whatever lies under the pointer, with no press needed, so the pointer is
  // first put back on the sticker.
  in.PointerMove({360, 640});
  in.Scroll(2);
  driver.Step();
  in.Scroll(-1, /*withModifier=*/true);
  driver.Step();
  in.PointerMove({10, 10});
  in.Scroll(1);
  driver.Step();  // the wheel off the sticker reaches nothing
  EXPECT_EQ(seen, (std::vector<std::string>{"scroll 2", "turn -1"}));

  seen.clear();
  Tap({460, 740}, {460, 740});  // the button inside the sticker
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(seen.empty()) << "the nearer button takes the press";
}

// The same event object is posted again and again, so a field set for one step stays set until it
// is changed.
TEST_F(UiEventsTest, TheWheelWithShiftOrControlIsATurnNotAScroll) {
  rt::WindowEvent e;
  e.kind = Kind::Wheel;
  e.wheel = 1;
  screen->display().Post(e);
  driver.Step();
  EXPECT_EQ(rt::Input::Get().scrollDelta(), 1);
  EXPECT_EQ(rt::Input::Get().turnDelta(), 0);
  e.shift = true;
  screen->display().Post(e);
  driver.Step();
  // This also shows that the first event's scroll lasted one frame and was not carried over.
  EXPECT_EQ(rt::Input::Get().scrollDelta(), 0);
  EXPECT_EQ(rt::Input::Get().turnDelta(), 1);
  // Shift is cleared so that control alone has to turn the wheel into a turn.
  e.shift = false;
  e.control = true;
  e.wheel = -2;
  screen->display().Post(e);
  driver.Step();
  EXPECT_EQ(rt::Input::Get().turnDelta(), -2);
}

}  // namespace
