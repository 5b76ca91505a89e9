/*
 * Looks for widgets in the layout taken by the last Look and turns a bot's taps and keys into
 * input events. A press stores its own undo in one slot, which Ready empties on a later frame
 * before the bot may act again.
 */
#include "scenes/menu/BotHands.h"

#include "platform/ui/Selectable.h"
#include "platform/ui_panels/Panels.h"

namespace scenes {

void BotHands::Look(const rt::SceneManager& scenes) { rt::LayoutWidgets(scenes, kWidth, kHeight, widgets_); }

const rt::WidgetBox* BotHands::Visible(const std::string& name) const {
  for (const rt::WidgetBox& w : widgets_) {
    if (w.object->name() != name || w.alpha < 0.99f || !w.blocksRaycasts || !w.groupsInteractable) continue;
    if (w.clipped && !w.clip.Contains(w.rect.center())) continue;
    rt::HitResult hit = rt::HitTest(widgets_, w.rect.center());
    if (!hit.widget) continue;
    // The hit may land on a child, such as a button's label, so its ancestors count as well.
    for (rt::Transform* t = &hit.widget->transform(); t; t = t->parent())
      if (&t->gameObject() == w.object) return &w;
  }
  return nullptr;
}

bool BotHands::PanelMoving() const {
  for (const rt::WidgetBox& w : widgets_)
    if (auto* p = w.object->GetComponent<rt::UIPanel>();
        p && (p->state() == rt::UIPanel::State::Showing || p->state() == rt::UIPanel::State::Hiding))
      return true;
  return false;
}

bool BotHands::TapAt(rt::Vec2 at) {
  auto& in = rt::Input::Get();
  in.PointerMove(at);
  in.PointerDown(at);
  // There is one slot: a second press before Release would overwrite this and leave the first
  // held.
  release_ = [&in, at] { in.PointerUp(at); };
  return true;
}

bool BotHands::Tap(const std::string& name) {
  const rt::WidgetBox* w = Visible(name);
  if (!w) return false;
  if (auto* s = w->object->GetComponent<rt::Selectable>(); s && !s->IsInteractable()) return false;
  return TapAt(w->rect.center());
}

void BotHands::PressKey(rt::KeyCode key) {
  auto& in = rt::Input::Get();
  in.PressKey(key);
  release_ = [&in, key] { in.ReleaseKey(key); };
}

void BotHands::Wheel(rt::Vec2 at, float notches) {
  auto& in = rt::Input::Get();
  in.PointerMove(at);
  in.Scroll(notches);
}

bool BotHands::Release() {
  if (!release_) return false;
  release_();
  release_ = nullptr;
  return true;
}

// With a pause of 0.3 and frames of 0.2, the release frame and the two after it return false; the
// fourth returns true.
bool BotHands::Ready(float dt, float pause) {
  if (Release()) {
    wait_ = pause;
    return false;
  }
  if (wait_ > 0) {
    wait_ -= dt;
    return false;
  }
  return true;
}

}  // namespace scenes
