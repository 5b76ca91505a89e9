/*
 * Once a frame this turns the latched input into widget clicks, focus changes, scrolling, pointer
 * deliveries and steering axes. Install hooks Process into the input phase; Process lays the
 * widgets out afresh and hit-tests against that list, so pointer and keys act on the current
 * layout. The press, drag and release steps share state kept between frames: a press records its
 * targets, a drag may cancel the click, and the release clears them. Keyboard events then go to
 * the focused widget, and Return or Space is handled last.
 */
#include "platform/render/UiEvents.h"

#include <cmath>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

namespace rt {
namespace {

constexpr float kDragThreshold = 12;  // logical pixels a press moves before it is a drag

// A selectable that is none of these three, such as a text field, has nothing to click and gives
// false.
bool Press(Selectable& s) {
  if (auto* b = dynamic_cast<Button*>(&s)) return b->Click();
  if (auto* t = dynamic_cast<Toggle*>(&s)) return t->Click();
  if (auto* d = dynamic_cast<Dropdown*>(&s)) return d->Click();
  return false;
}

// Null gives false, so a press on empty space counts as no field. A Button is not listed either:
// pressing one takes the focus away, though Tab can still reach it.
bool IsField(const Selectable* s) {
  return dynamic_cast<const InputField*>(s) || dynamic_cast<const Dropdown*>(s) || dynamic_cast<const Toggle*>(s);
}

bool Usable(const WidgetBox& w) { return w.alpha > 0.001f && w.blocksRaycasts && w.groupsInteractable; }

template <class T>
T* EnabledOn(GameObject& o) {
  for (auto* c : o.GetComponents<T>())
    if (c->enabled()) return c;
  return nullptr;
}

// The nearest object at or above `o` that carries a T.
template <class T>
T* Above(GameObject& o) {
  // The search starts at the object itself, then climbs; a disabled component is passed over and
  // the climb goes on.
  for (Transform* t = &o.transform(); t; t = t->parent())
    if (T* c = EnabledOn<T>(t->gameObject())) return c;
  return nullptr;
}

bool Under(GameObject& o, const GameObject& ancestor) {
  for (Transform* t = &o.transform(); t; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

// A row or the blocker of an open drop-down list (they belong to the list, not the form).
bool InDropdownList(const Selectable& s) {
  // Starts at the parent, so the Dropdown's own widget is not taken for a row of its list.
  Transform* parent = s.transform().parent();
  return parent && Above<Dropdown>(parent->gameObject()) != nullptr;
}

const WidgetBox* BoxOf(const std::vector<WidgetBox>& widgets, const GameObject& o) {
  for (const WidgetBox& w : widgets)
    if (w.object == &o) return &w;
  return nullptr;
}

// The form that owns the focus, else the topmost visible one.
Form* ActiveForm(const std::vector<WidgetBox>& widgets, Selectable* focused) {
  // The focused widget's form wins without a visibility test; only the fallback below asks for a
  // usable widget.
  if (focused)
    if (Form* f = Above<Form>(focused->gameObject())) return f;
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
    if (Usable(*it))
      if (Form* f = EnabledOn<Form>(*it->object)) return f;
  return nullptr;
}

// The pointer events that take a press on `widget`: the nearest at or above it, unless a
// selectable sits nearer.
PointerEvents* PointerTarget(GameObject* widget) {
  // On one object PointerEvents is asked before Selectable, so a widget carrying both still
  // receives its pointer events.
  for (Transform* t = widget ? &widget->transform() : nullptr; t; t = t->parent()) {
    if (auto* p = EnabledOn<PointerEvents>(t->gameObject())) return p;
    if (EnabledOn<Selectable>(t->gameObject())) return nullptr;
  }
  return nullptr;
}

}  // namespace

UiEvents& UiEvents::Install(Engine& engine, int logicalWidth, int logicalHeight) {
  // Later calls return the existing system and ignore the size they pass.
  if (auto* ui = engine.GetService<UiEvents>()) return *ui;
  Input::Get();  // its latch runs before this system reads the frame's input
  auto& ui = engine.AddService<UiEvents>(engine, logicalWidth, logicalHeight);
  engine.AddPhaseHook(Phase::Input, [&ui] { ui.Process(); });
  return ui;
}

UiEvents* UiEvents::Find() { return Engine::Exists() ? Engine::Get().GetService<UiEvents>() : nullptr; }

// The claim is a frame number, so it lapses by itself when the next frame starts. It must be made
// before BackKeyUnclaimed is asked in that frame.
void UiEvents::ClaimBackKey() { backClaimedFrame_ = engine_.frameCount(); }

bool UiEvents::BackKeyUnclaimed() const {
  return Input::Get().GetKeyDown(kBackKey) && backClaimedFrame_ != engine_.frameCount();
}

void UiEvents::SetFocus(Selectable* s) {
  Selectable* old = focused_.get();
  if (old == s) return;
  // The new focus is stored before either field is told, so code run from SetFocused already sees
  // it.
  focused_ = s;
  if (auto* f = dynamic_cast<InputField*>(old)) f->SetFocused(false);
  if (auto* f = dynamic_cast<InputField*>(s)) f->SetFocused(true);
}

void UiEvents::MoveFocus(const std::vector<WidgetBox>& widgets, int step) {
  // An open list is closed before the focus leaves its drop-down.
  if (auto* d = dynamic_cast<Dropdown*>(focused_.get())) d->Hide();
  Form* form = ActiveForm(widgets, focused_.get());
  std::vector<Selectable*> order;
  for (const WidgetBox& w : widgets) {
    if (!Usable(w)) continue;
    Selectable* s = EnabledOn<Selectable>(*w.object);
    if (!s || !s->IsInteractable() || InDropdownList(*s)) continue;
    if (form && !Under(*w.object, form->gameObject())) continue;
    order.push_back(s);
  }
  if (order.empty()) return;
  int at = -1;
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] == focused_.get()) at = int(i);
  int n = int(order.size());
  // With the focus on none of these, Tab enters at the first and Shift+Tab at the last. The added
  // n keeps the remainder from going negative: of 4 widgets, at 0 with step -1 gives (-1 + 4) % 4
  // = 3.
  int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
  SetFocus(order[std::size_t(next)]);
}

void UiEvents::Submit(const std::vector<WidgetBox>& widgets, bool space) {
  Selectable* f = focused_.get();
  // With something focused, Space goes no further than that widget; in a text field it is only a
  // typed character.
  if (space && f) {
    if (!dynamic_cast<InputField*>(f)) Press(*f);
    return;
  }
  if (!space) {
    if (auto* d = dynamic_cast<Dropdown*>(f); d && d->IsExpanded()) {
      d->Hide();
      return;
    }
    if (Form* form = ActiveForm(widgets, f); form && form->submitButton) {
      form->submitButton->Click();
      return;
    }
    if (f && !dynamic_cast<InputField*>(f)) {
      Press(*f);
      return;
    }
    if (f) {  // a text field of no form: Return ends its editing
      SetFocus(nullptr);
      return;
    }
  }
  // Reached with nothing focused and, for Return, no active form that has a main button.
  for (const WidgetBox& w : widgets) {
    auto* b = w.object->GetComponent<Button>();
    if (b && b->enabled() && w.alpha > 0.001f && w.blocksRaycasts && b->IsInteractable() && !InDropdownList(*b)) {
      b->Click();
      break;
    }
  }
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
  const bool enter = in.GetKeyDown(KeyCode::Return);
  const bool space = in.GetKeyDown(KeyCode::Space);
  // Done before the idle test below, which has to do the full work whenever something is focused.
  if (focused_ && !focused_->IsInteractable()) SetFocus(nullptr);
  const bool dragMove = (drag_ || pointerTarget_) && in.GetPointer();
  // An idle frame skips the layout, but a held steering press must still set its axes each frame.
  if (!in.GetPointerDown() && !in.GetPointerUp() && !enter && !space && in.textEvents().empty() &&
      in.scrollDelta() == 0 && in.turnDelta() == 0 && !dragMove && !focused_) {
    if (steering_ && in.GetPointer()) steer(side, rise);
    in.SetTextInputWanted(false);
    return;
  }
  // Kept between frames to reuse its storage; LayoutWidgets refills it before use.
  thread_local std::vector<WidgetBox> widgets;
  LayoutWidgets(engine_.scenes(), width_, height_, widgets);
  if (Selectable* f = focused_.get()) {
    const WidgetBox* box = BoxOf(widgets, f->gameObject());
    if (!box || !Usable(*box)) SetFocus(nullptr);
  }
  if (in.GetPointerDown()) {
    HitResult hit = HitTest(widgets, at);
    pressed_ = hit.selectable;
    ScrollRect* scroll = hit.widget ? Above<ScrollRect>(*hit.widget) : nullptr;
    drag_ = scroll;
    dragStartY_ = at.y;
    dragStartOffset_ = scroll ? scroll->offset() : 0;
    dragging_ = false;
    PointerEvents* target = PointerTarget(hit.widget);
    pointerTarget_ = target;
    pointerLast_ = at;
    steering_ = pointerSteering && !hit.selectable && !scroll && !target;
    Selectable* s = hit.selectable;
    // Pressing a row of an open list leaves the focus where it was instead of clearing it.
    if (!s || !InDropdownList(*s)) SetFocus(IsField(s) ? s : nullptr);
    if (s) s->onSelect.Invoke();
    if (target) target->onPointerDown.Invoke(at);
  }
  // The press frame is left out, since pointerLast_ was set to this very position just above.
  if (PointerEvents* target = pointerTarget_.get(); target && in.GetPointer() && !in.GetPointerDown()) {
    Vec2 moved{at.x - pointerLast_.x, at.y - pointerLast_.y};
    pointerLast_ = at;
    if (moved.x != 0 || moved.y != 0) target->onDrag.Invoke(moved);
  }
  if (ScrollRect* scroll = drag_.get(); scroll && in.GetPointer()) {
    // Measured from the press, not from the last frame: pressed at y 300 with offset 40, a pointer
    // at 330 gives offset 70.
    float dy = at.y - dragStartY_;
    if (!dragging_ && std::fabs(dy) > kDragThreshold) {
      dragging_ = true;
      pressed_.reset();  // a drag scrolls; it presses nothing
    }
    if (dragging_) scroll->SetOffset(dragStartOffset_ + dy);
  }
  // Not an else of the press step, so a press and release latched in the same frame still click.
  if (in.GetPointerUp()) {
    if (Selectable* s = pressed_.get())
      if (HitTest(widgets, at).selectable == s) Press(*s);
    pressed_.reset();
    drag_.reset();
    dragging_ = false;
    if (PointerEvents* target = pointerTarget_.get()) target->onPointerUp.Invoke(at);
    pointerTarget_.reset();
    if (steering_) steer(0, 0);
    steering_ = false;
  } else if (steering_ && in.GetPointer()) {
    steer(side, rise);
  }
  if (in.scrollDelta() != 0 || in.turnDelta() != 0) {
    HitResult hit = HitTest(widgets, at);
    if (PointerEvents* target = PointerTarget(hit.widget)) {
      if (in.scrollDelta() != 0) target->onScroll.Invoke(in.scrollDelta());
      if (in.turnDelta() != 0) target->onTurn.Invoke(in.turnDelta());
    } else if (ScrollRect* scroll = hit.widget ? Above<ScrollRect>(*hit.widget) : nullptr) {
      if (in.scrollDelta() != 0) scroll->ScrollBy(-in.scrollDelta() * scroll->scrollSensitivity);
    }
  }
  for (const TextEvent& e : in.textEvents()) {
    if (e.isKey() && (e.key == EditKey::Tab || e.key == EditKey::ShiftTab)) {
      MoveFocus(widgets, e.key == EditKey::Tab ? 1 : -1);
      continue;
    }
    // The focus is read again for each event, so text typed after a Tab in the same frame goes to
    // the newly focused field.
    if (auto* field = dynamic_cast<InputField*>(focused_.get())) {
      field->Apply(e);
    } else if (auto* drop = dynamic_cast<Dropdown*>(focused_.get()); drop && e.isKey() && !drop->IsExpanded()) {
      if (e.key == EditKey::Up) drop->SetValue(drop->value() - 1);
      if (e.key == EditKey::Down) drop->SetValue(drop->value() + 1);
    }
  }
  // When both keys went down in one frame, it counts as Return.
  if (enter || space) Submit(widgets, !enter);
  // Set last, after every step that can move the focus; the window display reads it at its next
  // PumpEvents.
  in.SetTextInputWanted(dynamic_cast<InputField*>(focused_.get()) != nullptr);
}

}  // namespace rt
