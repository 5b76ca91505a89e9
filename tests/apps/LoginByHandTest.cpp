// A person at the window signs in: the login scene in an SDL window (offscreen driver),
// driven by the window events a mouse and a keyboard send, against a scripted server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "account/login/LoginController.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/net/HttpForm.h"
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "scenes/GameSettings.h"
#include "scenes/menu/LoginScene.h"
#include "scenes/shell/ShellScenes.h"
#include "server/backend/BackendController.h"

namespace {

using Kind = rt::WindowEvent::Kind;
using Key = rt::WindowEvent::Key;
using Answer = rt::FakeHttpTransport::Answer;

// Sends posted window events through the display into the login scene, so the widgets, not the
// test, turn them into focus, text and requests. The helpers find a widget by name, map its centre
// to window pixels and step the driver, since a posted event waits until a step consumes it.
// Results are read from the controller's widgets and from the requests the fake transport
// recorded. The video driver is chosen during static initialisation, before a window opens; one
// already set in the environment is kept.
const bool kOffscreen = [] { return setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0; }();
// Ends with a slash because paths such as login/login_post are appended as they stand.
const std::string kBase = "http://game.test/api/";

class LoginByHand : public ::testing::Test {
 protected:
  // The server address, transport and answers are set before the scene loads, so requests made
  // while it starts already meet the script.
  void SetUp() override {
    ASSERT_TRUE(kOffscreen);
    scenes::Settings().serverBase = kBase;
    BackendController::SetTransport(http);
    // The login post has no scripted answer and falls to this one; the test checks only what was
    // sent.
    http->SetDefaultAnswer(Answer::Ok(R"({"status":"false"})"));
    std::string provinces;
    // Ids run from 11 to 40 beside names 0 to 29, so Provinsi 19 has id 30 and the two can't be
    // confused.
    for (int i = 0; i < 30; ++i) provinces += std::string(i ? "," : "") + R"({"id_city":")" + std::to_string(11 + i) +
                                              R"(","name":"Provinsi )" + std::to_string(i) + "\"}";
    http->Script(kBase + "get_master_city/datacity", Answer::Ok(R"({"status":"true","data":[)" + provinces + "]}"));
    settings.vsync = false;
    std::string error;
    auto display = rt::OpenWindowDisplay(settings, error);
    ASSERT_TRUE(display) << error;
    // The display is moved into the screen here, so later events are posted through the screen.
    screen = &rt::Screen::Install(engine, settings, std::move(display));
    scenes::RegisterShellScenes(engine.scenes());
    engine.scenes().Register(scenes::kLoginScene, scenes::BuildLoginScene);
    engine.scenes().LoadScene(scenes::kLoginScene);
    driver.RunFor(1);
    login = engine.scenes().GetSceneByName(scenes::kLoginScene)->FindComponent<LoginController>();
    ASSERT_TRUE(login);
  }
  // Logical y counts up from the bottom and window y down from the top. In a 450x800 window the
  // scale is 0.625, so logical (100, 300) lands at (62.5, 612.5).
  rt::Vec2 InWindow(rt::Vec2 logical) const {
    rt::Viewport v = rt::FitLetterbox(settings.windowWidth, settings.windowHeight, 720, 1280);
    return {float(v.x) + logical.x * v.scale, float(v.y) + (1280 - logical.y) * v.scale};
  }
  // Lays the widgets out anew on each call, because opening or scrolling a list moves them. An
  // unknown name fails the test but still returns a default point, so the caller carries on.
  rt::Vec2 CentreOf(const std::string& name) {
    std::vector<rt::WidgetBox> boxes;
    rt::LayoutWidgets(engine.scenes(), 720, 1280, boxes);
    for (auto& b : boxes)
      if (b.object->name() == name) return b.rect.center();
    ADD_FAILURE() << "no widget " << name;
    return {};
  }
  // Press and release fall in different steps, and the half second afterwards lets the scene react
  // before the next lookup.
  void Click(const std::string& name) {
    rt::WindowEvent e;
    e.position = InWindow(CentreOf(name));
    e.kind = Kind::PointerMove;
    screen->display().Post(e);
    e.kind = Kind::PointerDown;
    screen->display().Post(e);
    driver.Step();
    e.kind = Kind::PointerUp;
    screen->display().Post(e);
    driver.RunFor(0.5);
  }
  void Press(Key key) {
    rt::WindowEvent e;
    e.key = key;
    e.kind = Kind::KeyDown;
    screen->display().Post(e);
    driver.Step();
    e.kind = Kind::KeyUp;
    screen->display().Post(e);
    driver.Step();
  }
  void Type(const std::string& text) {
    rt::WindowEvent e;
    e.kind = Kind::Text;
    e.text = text;
    screen->display().Post(e);
    driver.Step();
  }

  std::shared_ptr<rt::FakeHttpTransport> http = std::make_shared<rt::FakeHttpTransport>();
  rt::Engine engine;
  // Holds on to the engine, so it must be declared after it.
  rt::HeadlessDriver driver{engine};
  rt::RenderSettings settings;
  rt::Screen* screen = nullptr;
  LoginController* login = nullptr;
};

TEST_F(LoginByHand, ClicksTypingTabTheWheelAndReturnSendTheLoginForm) {
  Click("OnlineButton");
  ASSERT_TRUE(login->Form_Login->IsVisible());
  Click("LoginName");
  Type("Ñyoman ");
  // The emoji is four bytes of UTF-8; deleting a single byte would leave a broken tail and fail
  // the comparison below.
  Type("Ayu\xF0\x9F\x98\x8A");
  Press(Key::Backspace);  // the emoji goes as one character
  EXPECT_EQ(login->Login_Username->text(), "Ñyoman Ayu");
  Press(Key::Tab);
  Press(Key::Space);  // opens the focused province list
  ASSERT_TRUE(login->Login_Daerah->IsExpanded());
  rt::WindowEvent wheel;
  wheel.kind = Kind::Wheel;
  // The scroll is 18 x 80 = 1440 px and row 20 starts near 20 x 84 = 1680 px, leaving it about 240
  // px down the list.
  wheel.wheel = -18;  // 18 notches of 80 px bring row 20 (84 px rows) into view
  wheel.position = InWindow(CentreOf("Item 3: Provinsi 2"));
  rt::WindowEvent move;
  move.kind = Kind::PointerMove;
  move.position = wheel.position;
  // The move goes first so that the pointer is over the list when the wheel turns.
  screen->display().Post(move);
  screen->display().Post(wheel);
  driver.Step(2);
  // Item numbers run one ahead of the province names: item 3 is Provinsi 2, item 20 is Provinsi
  // 19.
  Click("Item 20: Provinsi 19");
  EXPECT_EQ(login->Login_Daerah->captionText(), "Provinsi 19");
  Press(Key::Return);
  driver.RunFor(1);
  const auto& sent = http->Requests().back().request;
  EXPECT_EQ(sent.url, kBase + "login/login_post");
  // The form carries the province's name, not its id; Ñ becomes its two UTF-8 bytes and spaces
  // become plus signs.
  EXPECT_EQ(rt::EncodeForm(sent.form), "t_name=%C3%91yoman+Ayu&t_prov=Provinsi+19");
}

}  // namespace
