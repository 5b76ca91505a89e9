#pragma once
// UI panel service: animated panels addressed by reference or by (category, name), shown and
// hidden at once or animated, with a back-navigation history of one-step show-and-hide
// lists that the back key walks backwards.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/tween/Tween.h"

namespace rt {

class CanvasGroup;

struct PanelKey {
  std::string category;
  std::string name;
  bool operator==(const PanelKey&) const = default;
};

// A panel: the object's CanvasGroup fades (and, optionally, scales) in and out. A hidden
// panel stays active but is transparent and takes no input.
class UIPanel : public Component {
 public:
  enum class State { Hidden, Showing, Visible, Hiding };

  std::string category;
  std::string name;
  float showDuration = 0.25f;
  float hideDuration = 0.2f;
  float hiddenScale = 1.0f;  // below 1 for a pop-in
  bool startVisible = false;
  // Where the panel comes from when shown and goes to when hidden: from its side by
  // `moveDistance` logical pixels; None only fades.
  enum class MoveDirection { None, Left, Right };
  MoveDirection moveDirection = MoveDirection::None;
  float moveDistance = 720;

  Notification<> onShowStarted, onShowFinished, onHideStarted, onHideFinished;

  void Awake() override;
  void OnDestroy() override;

  void Show(bool instant = false);
  void Hide(bool instant = false);
  State state() const { return state_; }
  bool IsVisible() const { return state_ == State::Visible || state_ == State::Showing; }
  PanelKey key() const { return {category, name}; }

 private:
  void Finish(bool shown);
  // Slides the panel between its rest position and its side (show: from there to rest).
  void Slide(bool show, float duration);
  CanvasGroup* group_ = nullptr;
  State state_ = State::Hidden;
  TweenRef tween_, scaleTween_, moveTween_;
  Vec2 rest_;
  bool restKnown_ = false;
};

struct PanelHistoryEntry {
  std::vector<PanelKey> show;
  std::vector<PanelKey> hide;
  bool Empty() const { return show.empty() && hide.empty(); }
};

class PanelService {
 public:
  // The current runtime's service, hooked into its input phase for the back key.
  static PanelService& Get();

  void Register(UIPanel& panel);
  void Unregister(UIPanel& panel);
  UIPanel* Find(const PanelKey& key) const;

  // Shows or hides one panel; false when no such panel is registered.
  bool Show(const PanelKey& key, bool instant = false);
  bool Hide(const PanelKey& key, bool instant = false);
  // Shows one list and hides another in one step, recorded in the history when asked.
  void ShowHide(const std::vector<PanelKey>& show, const std::vector<PanelKey>& hide, bool addToHistory,
                bool instant = false);

  // Undoes the last recorded step (hides what it showed, shows what it hid); false when
  // the history is empty.
  bool Back();
  // The last history entry, left in place; an empty entry when there is none.
  PanelHistoryEntry PeekHistory() const;
  std::size_t HistorySize() const { return history_.size(); }
  void ClearHistory() { history_.clear(); }

  // The service's own reaction to the back key.
  void SetBackButtonEnabled(bool enabled) { backEnabled_ = enabled; }
  bool BackButtonEnabled() const { return backEnabled_; }
  // Fired on every back press the service handles (and by SendBack).
  Notification<> onBack;
  // As if the back key had been pressed.
  void SendBack();

  void OnInputPhase();

 private:
  std::vector<Ref<UIPanel>> panels_;
  std::vector<PanelHistoryEntry> history_;
  bool backEnabled_ = true;
};

// Plays a named sound for button presses, at a master volume; the audio side is a hook the
// game connects.
class ButtonSoundPlayer {
 public:
  static ButtonSoundPlayer& Get();
  float masterVolume = 1.0f;
  std::function<void(const std::string& sound, float volume)> play;
  void Play(const std::string& sound, float volume = 1.0f) const {
    if (play && masterVolume > 0) play(sound, volume * masterVolume);
  }
};

}  // namespace rt
