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

// Keys that edit text or move between form fields, delivered in order with the typed text
// (auto-repeats of a held key included), so a text field sees exactly what was pressed.
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Up, Down, Tab, ShiftTab, SelectAll, Paste };

// One step of text entry: typed text (UTF-8, from the platform's text input, so any keyboard
// layout and input method works) or an editing key.
struct TextEvent {
  std::string text;  // empty for a key
  EditKey key = EditKey::Backspace;
  bool isKey() const { return text.empty(); }
};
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
  // Typed text and editing keys of this frame, in the order they came.
  const std::vector<TextEvent>& textEvents() const { return textEvents_; }
  // Mouse-wheel notches of this frame; positive away from the user (scrolls up).
  float scrollDelta() const { return scrollDelta_; }
  // Wheel notches of this frame turned with Shift or Control held (a two-finger turn on the
  // desktop); they are not in scrollDelta.
  float turnDelta() const { return turnDelta_; }
  // A text field has the focus: the front end should deliver typed text (and show a phone's
  // keyboard). Set by the UI event system.
  bool textInputWanted() const { return textInputWanted_; }
  void SetTextInputWanted(bool wanted) { textInputWanted_ = wanted; }

  // Feeding. An axis value holds until it is set again.
  void SetAxis(std::string name, float value);
  void PressKey(KeyCode key);
  void ReleaseKey(KeyCode key);
  void PointerDown(Vec2 position);
  void PointerUp(Vec2 position);
  void PointerMove(Vec2 position);
  void TypeText(std::string utf8);
  void PressEditKey(EditKey key);
  void Scroll(float notches, bool withModifier = false);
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
  std::vector<TextEvent> pendingText_, textEvents_;
  float pendingScroll_ = 0, scrollDelta_ = 0, pendingTurn_ = 0, turnDelta_ = 0;
  bool textInputWanted_ = false;
  std::map<std::string, float, std::less<>> pendingAxes_;
  std::map<std::string, float, std::less<>> axes_;
  std::array<bool, kKeys> held_{}, down_{}, up_{};
  bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
  Vec2 pointerPosition_;
};

}  // namespace rt
