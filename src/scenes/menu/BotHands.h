#pragma once
// What a headless bot sees and touches: the widgets laid out as on a 720x1280 screen, which
// of them a person could see and reach, and taps, wheel turns and key presses through the
// input service, each released on the bot's next frame.
#include <functional>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"

namespace scenes {

class BotHands {
 public:
  static constexpr int kWidth = 720, kHeight = 1280;

  // Lays the widgets out as they are drawn now; the questions below answer for that moment.
  void Look(const rt::SceneManager& scenes);
  const std::vector<rt::WidgetBox>& widgets() const { return widgets_; }

  // A widget a person can see and reach: fully shown, and the topmost thing at its centre.
  const rt::WidgetBox* Visible(const std::string& name) const;
  template <class T>
  T* Component(const std::string& name) const {
    const rt::WidgetBox* w = Visible(name);
    return w ? w->object->GetComponent<T>() : nullptr;
  }
  // A panel is still appearing or going: a person waits for it.
  bool PanelMoving() const;

  // Presses; each is let go by Release().
  bool TapAt(rt::Vec2 at);
  // Taps a visible widget that takes clicks; false (nothing pressed) otherwise.
  bool Tap(const std::string& name);
  void PressKey(rt::KeyCode key);
  void Wheel(rt::Vec2 at, float notches);
  // Lets go of the last press; false when nothing was held.
  bool Release();

  // Waits `seconds` of game time before the next action.
  void Wait(float seconds) { wait_ = seconds; }
  // The bot's turn this frame: false while a press is let go (then it waits `pause`) or while
  // it waits.
  bool Ready(float dt, float pause);

 private:
  float wait_ = 0.5f;
  std::vector<rt::WidgetBox> widgets_;
  std::function<void()> release_;
};

}  // namespace scenes
