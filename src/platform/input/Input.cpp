/*
 * Turns input fed at arbitrary moments into state that holds still for a whole frame. The feeding
 * methods only fill the pending queues and sums; Latch, run as a hook of the input phase, moves
 * them into the fields the getters read. Key, pointer and reset events share one queue and so keep
 * their order, while text, wheel and axis values travel separately.
 */
#include "platform/input/Input.h"

#include "platform/runtime/Engine.h"

namespace rt {

Input& Input::Get() {
  auto& engine = Engine::Get();
  // The hook is added only along with the service, so later calls never latch twice in a frame. It
  // holds a reference, so the service must stay in place while the hook can run.
  if (auto* i = engine.GetService<Input>()) return *i;
  auto& i = engine.AddService<Input>();
  engine.AddPhaseHook(Phase::Input, [&i] { i.Latch(); });
  return i;
}

float Input::GetAxis(std::string_view name) const {
  float v = 0;
  if (auto it = axes_.find(name); it != axes_.end()) v = it->second;
  // Two keys of one direction count once, and opposite directions cancel. An axis set to 0.5 with
  // D held sums to 1.5 and is clamped to 1.
  auto key = [this](KeyCode a, KeyCode b) { return GetKey(a) || GetKey(b) ? 1.0f : 0.0f; };
  if (name == "Horizontal")
    v += key(KeyCode::RightArrow, KeyCode::D) - key(KeyCode::LeftArrow, KeyCode::A);
  else if (name == "Vertical")
    v += key(KeyCode::UpArrow, KeyCode::W) - key(KeyCode::DownArrow, KeyCode::S);
  return Clamp(v, -1.0f, 1.0f);
}

void Input::SetAxis(std::string name, float value) { pendingAxes_[std::move(name)] = Clamp(value, -1.0f, 1.0f); }
void Input::PressKey(KeyCode key) { pending_.push_back({Event::KeyPress, key, {}}); }
void Input::ReleaseKey(KeyCode key) { pending_.push_back({Event::KeyRelease, key, {}}); }
void Input::PointerDown(Vec2 position) { pending_.push_back({Event::PointerPress, KeyCode::Escape, position}); }
void Input::PointerUp(Vec2 position) { pending_.push_back({Event::PointerRelease, KeyCode::Escape, position}); }
void Input::PointerMove(Vec2 position) { pending_.push_back({Event::PointerMoveTo, KeyCode::Escape, position}); }
void Input::TypeText(std::string utf8) {
  // Empty text is dropped because TextEvent::isKey() would take it for a Backspace press.
  if (!utf8.empty()) pendingText_.push_back({std::move(utf8), EditKey::Backspace});
}
void Input::PressEditKey(EditKey key) { pendingText_.push_back({std::string(), key}); }
void Input::Scroll(float notches, bool withModifier) { (withModifier ? pendingTurn_ : pendingScroll_) += notches; }
void Input::ResetAll() {
  // Queued rather than applied, so presses fed after the reset survive it. Waiting axis values go
  // at once; those set later still count.
  pending_.push_back({Event::Reset, KeyCode::Escape, {}});
  pendingAxes_.clear();
}

void Input::Latch() {
  // Edges last one frame and must be cleared before the events are replayed. A key pressed and
  // released between two latches ends up not held, yet reports both down and up.
  down_.fill(false);
  up_.fill(false);
  pointerDown_ = pointerUp_ = false;
  textEvents_ = std::move(pendingText_);
  pendingText_.clear();
  scrollDelta_ = pendingScroll_;
  pendingScroll_ = 0;
  turnDelta_ = pendingTurn_;
  pendingTurn_ = 0;
  auto events = std::move(pending_);
  pending_.clear();
  for (const auto& e : events) {
    switch (e.kind) {
      case Event::KeyPress:
        // A repeated press of a held key gives no new down edge.
        if (!held_[Index(e.key)]) held_[Index(e.key)] = down_[Index(e.key)] = true;
        break;
      case Event::KeyRelease:
        if (held_[Index(e.key)]) held_[Index(e.key)] = false, up_[Index(e.key)] = true;
        break;
      case Event::PointerPress:
        pointerPosition_ = e.position;
        if (!pointerHeld_) pointerHeld_ = pointerDown_ = true;
        break;
      case Event::PointerRelease:
        pointerPosition_ = e.position;
        if (pointerHeld_) pointerHeld_ = false, pointerUp_ = true;
        break;
      case Event::PointerMoveTo: pointerPosition_ = e.position; break;
      case Event::Reset:
        for (std::size_t k = 0; k < kKeys; ++k)
          if (held_[k]) held_[k] = false, up_[k] = true;
        if (pointerHeld_) pointerHeld_ = false, pointerUp_ = true;
        axes_.clear();
        break;
    }
  }
  // Merged after the events, since a Reset among them clears axes_.
  for (auto& [name, value] : pendingAxes_) axes_[name] = value;
  pendingAxes_.clear();
}

}  // namespace rt
