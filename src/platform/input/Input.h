#pragma once
// Input service: axes, keys and the primary pointer, latched once per frame in the input
// phase. Front ends (a desktop window, a script, a bot) feed it through the setters; a
// value fed during a frame is seen from the next frame's input phase on.
//
// Axes "Horizontal" and "Vertical" run from -1 to 1: the value set for the axis plus the
// arrow keys (and A/D, W/S), clamped. Pointer positions are screen pixels from the
// bottom-left corner.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Math.h"

namespace rt {

enum class KeyCode { Escape, Space, Return, LeftArrow, RightArrow, UpArrow, DownArrow, A, D, S, W, Count };
// The phone's back button arrives as Escape.
constexpr KeyCode kBackKey = KeyCode::Escape;

class Input {
 public:
  // The current runtime's input, hooked into its input phase on first use.
  static Input& Get();

  float GetAxis(std::string_view name) const;
  bool GetKey(KeyCode key) const { return held_[Index(key)]; }
  bool GetKeyDown(KeyCode key) const { return down_[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return up_[Index(key)]; }
  bool GetPointer() const { return pointerHeld_; }          // held
  bool GetPointerDown() const { return pointerDown_; }      // went down this frame
  bool GetPointerUp() const { return pointerUp_; }          // went up this frame
  Vec2 pointerPosition() const { return pointerPosition_; }

  // Feeding. An axis value holds until it is set again.
  void SetAxis(std::string name, float value);
  void PressKey(KeyCode key);
  void ReleaseKey(KeyCode key);
  void PointerDown(Vec2 position);
  void PointerUp(Vec2 position);
  void PointerMove(Vec2 position);
  // Drops every held key, the pointer and the axis values (next frame).
  void ResetAll();

  // The input phase: applies what was fed since the last one.
  void Latch();

 private:
  static constexpr std::size_t kKeys = std::size_t(KeyCode::Count);
  static std::size_t Index(KeyCode k) { return std::size_t(k); }
  struct Event {
    enum Kind { KeyPress, KeyRelease, PointerPress, PointerRelease, PointerMoveTo, Reset } kind;
    KeyCode key = KeyCode::Escape;
    Vec2 position;
  };
  std::vector<Event> pending_;
  std::map<std::string, float, std::less<>> pendingAxes_;
  std::map<std::string, float, std::less<>> axes_;
  std::array<bool, kKeys> held_{}, down_{}, up_{};
  bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
  Vec2 pointerPosition_;
};

}  // namespace rt
