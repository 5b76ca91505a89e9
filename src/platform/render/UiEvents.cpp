#include "platform/render/UiEvents.h"

#include <vector>

#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Selectable.h"

namespace rt {
namespace {

bool Press(Selectable& s) {
  if (auto* b = dynamic_cast<Button*>(&s)) return b->Click();
  if (auto* t = dynamic_cast<Toggle*>(&s)) return t->Click();
  return false;
}

}  // namespace

UiEvents& UiEvents::Install(Engine& engine, int logicalWidth, int logicalHeight) {
  if (auto* ui = engine.GetService<UiEvents>()) return *ui;
  Input::Get();  // its latch runs before this system reads the frame's input
  auto& ui = engine.AddService<UiEvents>(engine, logicalWidth, logicalHeight);
  engine.AddPhaseHook(Phase::Input, [&ui] { ui.Process(); });
  return ui;
}

UiEvents* UiEvents::Find() { return Engine::Exists() ? Engine::Get().GetService<UiEvents>() : nullptr; }

void UiEvents::ClaimBackKey() { backClaimedFrame_ = engine_.frameCount(); }

bool UiEvents::BackKeyUnclaimed() const {
  return Input::Get().GetKeyDown(kBackKey) && backClaimedFrame_ != engine_.frameCount();
}

void UiEvents::Process() {
  Input& in = Input::Get();
  const Vec2 at = in.pointerPosition();
  const float side = at.x < float(width_) * 0.5f ? -1.0f : 1.0f;
  // Thirds for the vertical axis (y grows upwards), so the middle band leaves it alone.
  const float rise = at.y > float(height_) * (2.0f / 3) ? 1.0f : (at.y < float(height_) / 3 ? -1.0f : 0.0f);
  auto steer = [&in](float h, float v) {
    in.SetAxis("Horizontal", h);
    in.SetAxis("Vertical", v);
  };
  const bool submit = in.GetKeyDown(KeyCode::Return) || in.GetKeyDown(KeyCode::Space);
  if (!in.GetPointerDown() && !in.GetPointerUp() && !submit) {
    if (steering_ && in.GetPointer()) steer(side, rise);
    return;
  }
  thread_local std::vector<WidgetBox> widgets;
  LayoutWidgets(engine_.scenes(), width_, height_, widgets);
  if (in.GetPointerDown()) {
    HitResult hit = HitTest(widgets, at);
    pressed_ = hit.selectable;
    steering_ = pointerSteering && !hit.selectable;
  }
  if (in.GetPointerUp()) {
    if (Selectable* s = pressed_.get())
      if (HitTest(widgets, at).selectable == s) Press(*s);
    pressed_.reset();
    if (steering_) steer(0, 0);
    steering_ = false;
  } else if (steering_ && in.GetPointer()) {
    steer(side, rise);
  }
  if (submit)
    for (const WidgetBox& w : widgets) {
      auto* b = w.object->GetComponent<Button>();
      if (b && b->enabled() && w.alpha > 0.001f && w.blocksRaycasts && b->IsInteractable()) {
        b->Click();
        break;
      }
    }
}

}  // namespace rt
