// Focus, Tab order, Return, typed text and scrolling, from window events through the
// headless display to the widgets.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/render/UiEvents.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

namespace {

using Kind = rt::WindowEvent::Kind;
using Key = rt::WindowEvent::Key;

// Events enter either as window events posted to the headless display or as pointer calls on
// Input; driver.Step() then runs a frame, after which focus and widget state can be read.
class FormsTest : public ::testing::Test, public SceneFixture {
 protected:
  FormsTest() {
    rt::RenderSettings settings;
    screen = &rt::Screen::Install(engine, settings, rt::MakeHeadlessDisplay(settings));
    ui = rt::UiEvents::Find();
  }
  // Anchored about the centre of the parent, or of the 720 x 1280 frame at {360, 640}. The Image
  // gives the object something to catch presses with.
  rt::GameObject& At(const std::string& name, rt::Transform* parent, rt::Vec2 at, rt::Vec2 size) {
    auto& o = scene->CreateObject(name, parent);
    auto& r = o.AddComponent<rt::RectTransform>();
    r.anchoredPosition = at;
    r.sizeDelta = size;
    o.AddComponent<rt::Image>();
    return o;
  }
  // A form: name field, province list, agreement toggle and its main button.
  struct Form {
    rt::InputField* name;
    rt::Dropdown* province;
    rt::Toggle* agree;
    rt::Button* submit;
    int submits = 0;
  };
  // The fields are made from top to bottom, which is also the Tab order the tests expect.
  void MakeForm(Form& f, const char* prefix, rt::Vec2 at) {
    auto& panel = At(std::string(prefix) + "Panel", nullptr, at, {600, 500});
    f.name = &At("Name", &panel.transform(), {0, 150}, {500, 90}).AddComponent<rt::InputField>();
    f.province = &At("Province", &panel.transform(), {0, 40}, {500, 90}).AddComponent<rt::Dropdown>();
    f.province->AddOptions({"Aceh", "Bali", "Banten"});
    f.agree = &At("Agree", &panel.transform(), {0, -60}, {80, 80}).AddComponent<rt::Toggle>();
    f.submit = &At("Submit", &panel.transform(), {0, -170}, {300, 100}).AddComponent<rt::Button>();
    // The listener keeps a reference to f, so the Form must stay in place as long as the button
    // can be clicked.
    f.submit->onClick.AddListener([&f] { ++f.submits; });
    panel.AddComponent<rt::Form>().submitButton = *f.submit;
  }
  // Down and up are posted together and handled by a single step.
  void Key(Key key, bool shift = false, bool control = false) {
    rt::WindowEvent e;
    e.kind = Kind::KeyDown;
    e.key = key;
    e.shift = shift;
    e.control = control;
    screen->display().Post(e);
    e.kind = Kind::KeyUp;
    screen->display().Post(e);
    driver.Step();
  }
  // Typed text arrives as its own kind of event, apart from key events, so Type() raises no key
  // press and Key() brings no characters.
  void Type(const std::string& text) {
    rt::WindowEvent e;
    e.kind = Kind::Text;
    e.text = text;
    screen->display().Post(e);
    driver.Step();
  }
  // A step between down and up lets the press and the release fall in separate frames.
  void Tap(rt::Vec2 at) {
    auto& in = rt::Input::Get();
    in.PointerDown(at);
    driver.Step();
    in.PointerUp(at);
    driver.Step();
  }
  rt::Screen* screen = nullptr;
  rt::UiEvents* ui = nullptr;
};

TEST_F(FormsTest, TabAndShiftTabWalkTheFocusedFormInOrderAndWrap) {
  Form a, b;
  MakeForm(a, "A", {0, 300});
  MakeForm(b, "B", {0, -300});
  driver.Step();
  Tap({360, 640 + 300 + 150});  // a's name field
  ASSERT_EQ(ui->focused(), a.name);
  EXPECT_TRUE(a.name->isFocused());
  std::vector<rt::Selectable*> order;
  for (int i = 0; i < 4; ++i) {
    Key(Key::Tab);
    order.push_back(ui->focused());
  }
  // The fourth Tab goes from the button back to the name field.
  EXPECT_EQ(order, (std::vector<rt::Selectable*>{a.province, a.agree, a.submit, a.name})) << "b's fields are not in a's order";
  Key(Key::Tab, true);
  EXPECT_EQ(ui->focused(), a.submit) << "Shift+Tab goes back, wrapping round";
  EXPECT_FALSE(a.name->isFocused());
  Key(Key::Tab, true);
  ASSERT_EQ(ui->focused(), a.agree);
  a.submit->interactable = false;
  Key(Key::Tab);
  EXPECT_EQ(ui->focused(), a.name) << "a button that takes no clicks is skipped";
}

TEST_F(FormsTest, TypedTextGoesToTheFocusedFieldAndReturnPressesItsFormsMainButton) {
  Form a, b;
  MakeForm(a, "A", {0, 300});
  MakeForm(b, "B", {0, -300});
  driver.Step();
  Type("ignored");
  EXPECT_EQ(a.name->text(), "") << "no field has the focus";
  Tap({360, 640 - 300 + 150});  // b's name field
  Type("Putu ");
  Type("Ayu");
  Key(Key::Backspace);
  Key(Key::Space);  // the space arrives as typed text; as a key it presses nothing here
  // Backspace takes the u from "Putu Ayu".
  EXPECT_EQ(b.name->text(), "Putu Ay");
  EXPECT_EQ(b.submits, 0);
  Key(Key::Return);
  EXPECT_EQ(b.submits, 1);
  EXPECT_EQ(a.submits, 0);
  // The selection is replaced by the next text.
  Key(Key::A, false, true);
  Type("Made");
  EXPECT_EQ(b.name->text(), "Made") << "Control+A selects the whole text";
  Key(Key::Tab);
  ASSERT_EQ(ui->focused(), b.province);
  // The first option is chosen at the start, so two presses lead from Aceh over Bali to Banten.
  Key(Key::Down);
  Key(Key::Down);
  EXPECT_EQ(b.province->captionText(), "Banten") << "Down chooses the next option of a focused list";
  Key(Key::Space);
  EXPECT_TRUE(b.province->IsExpanded());
  Key(Key::Return);
  EXPECT_FALSE(b.province->IsExpanded()) << "Return closes the open list first";
  // Still 1 from before: the Return that closed the list did not also submit.
  EXPECT_EQ(b.submits, 1);
}

TEST_F(FormsTest, AnOpenDropDownListLiesOverAScrollListAndScrollsByWheelAndDrag) {
  // A scroll list of buttons, and a drop-down above it whose open list covers it.
  auto& view = At("Rows", nullptr, {0, -200}, {600, 500});
  auto& scroll = view.AddComponent<rt::ScrollRect>();
  int underneath = 0;
  for (int i = 0; i < 20; ++i) {
    // Rows share one position and a height of 100; the ScrollRect stacks them from the top of the
    // view.
    auto& row = At("Row" + std::to_string(i), &view.transform(), {0, 0}, {0, 100});
    row.AddComponent<rt::Button>().onClick.AddListener([&underneath] { ++underneath; });
  }
  auto& dropObject = At("Province", nullptr, {0, 150}, {500, 90});
  auto& drop = dropObject.AddComponent<rt::Dropdown>();
  for (int i = 0; i < 30; ++i) drop.AddOptions({"P" + std::to_string(i)});
  drop.visibleRows = 5;
  driver.Step();
  // The field's lower edge is at 790 - 45 = 745, and 66 below that, at 679, lies the first row.
  // The scroll list spans 190 to 690, so both lie under this point.
  const rt::Vec2 overList{360, 640 + 150 - 45 - 6 - 60};  // first row of the open list, over the scroll list
  Tap({360, 640 + 150});
  ASSERT_TRUE(drop.IsExpanded());
  ASSERT_TRUE(drop.list());
  rt::WindowEvent wheel;
  wheel.kind = Kind::Wheel;
  wheel.wheel = -2;
  // The pointer has to be over the list first, as the wheel event is given no position here.
  rt::Input::Get().PointerMove(overList);
  screen->display().Post(wheel);
  driver.Step();
  driver.Step();
  // A wheel of -2 moves towards the end, so the offset grows.
  EXPECT_FLOAT_EQ(drop.list()->offset(), 2 * drop.list()->scrollSensitivity) << "the wheel scrolls the open list";
  EXPECT_FLOAT_EQ(scroll.offset(), 0) << "not the list under it";
  Tap(overList);
  EXPECT_FALSE(drop.IsExpanded());
  EXPECT_EQ(drop.value(), 2) << "rows 0 and 1 (84 px each) were scrolled past";
  EXPECT_EQ(underneath, 0) << "the press did not reach the list underneath";

  // With the list closed, a drag scrolls the scroll list and clicks nothing.
  auto& in = rt::Input::Get();
  // A drag up from 400 to 560 moves the content with the pointer, so the offset grows by 160.
  // Having moved, the release is no click.
  in.PointerDown({360, 400});
  driver.Step();
  in.PointerMove({360, 560});
  driver.Step();
  in.PointerUp({360, 560});
  driver.Step();
  EXPECT_FLOAT_EQ(scroll.offset(), 160);
  EXPECT_EQ(underneath, 0);
  Tap({360, 400});
  EXPECT_EQ(underneath, 1) << "a press that does not move is a click";
}

TEST_F(FormsTest, RowsOutsideTheViewAreClippedFromDrawingAndPresses) {
  auto& view = At("Rows", nullptr, {0, 0}, {600, 300});
  view.AddComponent<rt::ScrollRect>();
  int clicks = 0;
  // Five rows of 100 in a view 300 high: rows 0 to 2 fill it, from y = 790 down to 490.
  for (int i = 0; i < 5; ++i) {
    auto& row = At("Row" + std::to_string(i), &view.transform(), {0, 0}, {0, 100});
    row.AddComponent<rt::Button>().onClick.AddListener([&clicks] { ++clicks; });
  }
  driver.Step();
  std::vector<rt::WidgetBox> boxes;
  rt::LayoutWidgets(engine.scenes(), 720, 1280, boxes);
  const rt::WidgetBox* fourth = nullptr;
  for (auto& b : boxes)
    if (b.object->name() == "Row3") fourth = &b;
  ASSERT_NE(fourth, nullptr);
  EXPECT_TRUE(fourth->clipped);
  // y plus height is the row's top edge, here 490, since y grows upwards.
  EXPECT_FLOAT_EQ(fourth->rect.y + fourth->rect.height, 640 - 150) << "the fourth row begins where the view ends";
  // Row3 has its centre at y = 440, outside the view yet inside its own box, so the click is
  // stopped by the clipping alone.
  Tap(fourth->rect.center());
  EXPECT_EQ(clicks, 0);
}

}  // namespace
