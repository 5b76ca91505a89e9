#pragma once
// The real photo booth scene in a headless runtime (or drawn off screen), with the pointer
// and keys a player uses: taps on named widgets, presses and drags on balloons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ar/photo/StickerThumbnail.h"
#include "ar/photo/ViewBalloon.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/Trace.h"
#include "platform/share/ShareService.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/photo/PhotoScene.h"
#include "scenes/shell/ShellScenes.h"

class BoothFixture {
 public:
  // `window`: drawn through SDL's offscreen driver, so captures have pixels.
  explicit BoothFixture(bool window = false) {
    rt::Log::Clear();
    rt::Trace::KeepInMemory(true);
    rt::Trace::ClearLines();
    settings.vsync = false;
    std::unique_ptr<rt::Display> display;
    if (window) {
      std::string error;
      display = rt::OpenWindowDisplay(settings, error);
      EXPECT_TRUE(display) << error;
    }
    if (!display) display = rt::MakeHeadlessDisplay(settings);
    rt::Screen::Install(engine, settings, std::move(display));
    // No test starts the desktop's real opener.
    rt::ShareService::SetLauncher([this](const std::vector<std::string>& argv, std::string&) {
      calls.push_back(argv);
      return true;
    });
  }
  ~BoothFixture() { rt::ShareService::SetLauncher({}); }

  void Open() {
    scenes::RegisterPhotoScene(engine.scenes());
    scenes::RegisterShellScenes(engine.scenes());
    engine.scenes().LoadScene(scenes::kPhotoScene);
    driver.Step(3);
    scene = engine.scenes().GetSceneByName(scenes::kPhotoScene);
    ASSERT_TRUE(scene);
  }

  rt::GameObject* Find(const std::string& name) const {
    std::vector<rt::WidgetBox> widgets;
    for (auto& o : scene->objects())
      if (o->name() == name) return o.get();
    return nullptr;
  }

  const rt::WidgetBox* Box(const rt::GameObject& o) {
    rt::LayoutWidgets(engine.scenes(), settings.logicalWidth, settings.logicalHeight, widgets_);
    for (const auto& w : widgets_)
      if (w.object == &o) return &w;
    return nullptr;
  }

  // A press and a release at `at` (logical pixels from the bottom-left), a frame each.
  void TapAt(rt::Vec2 at) {
    auto& in = rt::Input::Get();
    in.PointerMove(at);
    in.PointerDown(at);
    driver.Step();
    in.PointerUp(at);
    driver.Step();
  }

  // Taps the middle of the named widget; fails the test when it is not laid out.
  void Tap(const std::string& name) {
    rt::GameObject* o = Find(name);
    ASSERT_TRUE(o) << name;
    const rt::WidgetBox* w = Box(*o);
    ASSERT_TRUE(w) << name << " is not on screen";
    TapAt(w->rect.center());
  }

  // A point on a balloon's picture away from its text field and trash button.
  rt::Vec2 OnPicture(const ViewBalloon& b) {
    const rt::WidgetBox* w = Box(b.gameObject());
    EXPECT_TRUE(w);
    return w ? rt::Vec2{w->rect.x + w->rect.width * 0.15f, w->rect.y + w->rect.height * 0.2f} : rt::Vec2{};
  }

  // Places a balloon from the named thumbnail (opening the sticker strip first if needed)
  // and answers the balloon placed.
  ViewBalloon* Place(const std::string& sticker) {
    rt::GameObject* thumb = Find(sticker);
    EXPECT_TRUE(thumb) << sticker;
    if (!thumb) return nullptr;
    const rt::WidgetBox* w = Box(*thumb);
    if (!w || w->alpha < 0.99f) {
      Tap("Sticker_Button");
      driver.RunFor(0.5);
    }
    if (rt::GameObject* close = Find("Tutorial_Close"); close && Box(*close) && Box(*close)->alpha > 0.99f) {
      Tap("Tutorial_Close");
      driver.RunFor(0.5);
    }
    w = Box(*thumb);
    if (w && w->clipped && !w->clip.Contains(w->rect.center())) {  // down the strip: scrolled to
      if (auto* strip = thumb->transform().parent()->gameObject().GetComponent<rt::ScrollRect>()) strip->ScrollTo(*thumb);
      driver.Step();
      w = Box(*thumb);
    }
    EXPECT_TRUE(w && w->alpha > 0.99f) << "the strip shows " << sticker;
    if (!w) return nullptr;
    TapAt(w->rect.center());
    driver.Step();
    auto* t = thumb->GetComponent<StickerThumbnail>();
    return t ? t->_viewBalloon.get() : nullptr;
  }

  bool TrashShown(const ViewBalloon& b) const { return b._trashButton && b._trashButton->gameObject().activeSelf(); }

  int TraceCount(const std::string& event) const {
    int n = 0;
    for (const auto& line : rt::Trace::Lines()) n += line.find("\"event\":\"" + event + "\"") != std::string::npos;
    return n;
  }

  rt::RenderSettings settings;
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  rt::Scene* scene = nullptr;
  std::vector<std::vector<std::string>> calls;  // programs the share service was asked to start

 private:
  std::vector<rt::WidgetBox> widgets_;
};
