/*
 * Runs panels through hidden, showing, visible and hiding, and lets a service find them by key and
 * undo panel switches. A panel registers itself in Awake; Show and Hide stop running tweens, set
 * the state, fire the started notification and animate, and Finish settles the state when the fade
 * completes or at once if instant. The service keeps a history of shown and hidden keys that Back
 * replays in reverse, and reads the back key in the input phase.
 */
#include "platform/ui_panels/Panels.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace rt {

void UIPanel::Awake() {
  group_ = gameObject().GetComponent<CanvasGroup>();
  if (!group_) group_ = &gameObject().AddComponent<CanvasGroup>();
  PanelService::Get().Register(*this);
  state_ = startVisible ? State::Visible : State::Hidden;
  // The starting look is set directly, so no show or hide notification fires for it.
  group_->alpha = startVisible ? 1.0f : 0.0f;
  group_->interactable = group_->blocksRaycasts = startVisible;
  if (!startVisible && hiddenScale != 1.0f) transform().SetLocalScale({hiddenScale, hiddenScale, 1});
  if (auto* rect = gameObject().GetComponent<RectTransform>()) {
    rest_ = rect->anchoredPosition;
    restKnown_ = true;
  }
}

void UIPanel::Slide(bool show, float duration) {
  auto* rect = gameObject().GetComponent<RectTransform>();
  if (!rect || !restKnown_) return;
  // Two running moves would both write anchoredPosition, so the earlier one is stopped first.
  if (moveTween_) moveTween_->Kill();
  const float side = moveDirection == MoveDirection::Left ? -moveDistance : moveDistance;
  const Vec2 away{rest_.x + side, rest_.y};
  // An instant hide also puts the panel at rest, as alpha 0 already keeps it out of sight.
  if (moveDirection == MoveDirection::None || duration <= 0) {
    rect->anchoredPosition = rest_;
    return;
  }
  // A show starts from the far side even if a hide was only halfway, while a hide starts from
  // wherever the panel is. With rest x 100, distance 50 and direction Left, the far side is x 50.
  if (show) rect->anchoredPosition = away;
  const Vec2 to = show ? rest_ : away;
  moveTween_ = Tweens::Get().ToVec3(
      Ref<Object>(this), [rect] { return Vec3{rect->anchoredPosition.x, rect->anchoredPosition.y, 0}; },
      [rect](Vec3 v) { rect->anchoredPosition = {v.x, v.y}; }, {to.x, to.y, 0}, duration);
  moveTween_->SetEase(show ? Ease::OutQuad : Ease::InQuad);
}

void UIPanel::OnDestroy() {
  // PanelService::Get() goes through the engine, which may already be gone when the panel is
  // destroyed.
  if (Engine::Exists()) PanelService::Get().Unregister(*this);
}

void UIPanel::Show(bool instant) {
  if (!group_ || state_ == State::Visible || state_ == State::Showing) return;
  // Killed without completing, so an interrupted hide never reaches its Finish(false) and cannot
  // mark this panel hidden later.
  if (tween_) tween_->Kill();
  if (scaleTween_) scaleTween_->Kill();
  // Set before the notification, so a listener that calls Show again returns early.
  state_ = State::Showing;
  onShowStarted.Invoke();
  group_->interactable = group_->blocksRaycasts = true;
  Slide(true, instant ? 0 : showDuration);
  if (instant || showDuration <= 0) {
    group_->alpha = 1;
    transform().SetLocalScale({1, 1, 1});
    Finish(true);
    return;
  }
  Ref<UIPanel> self(this);
  tween_ = DoFade(*group_, 1.0f, showDuration);
  // The reference is tested when the fade ends, so nothing is called on a panel destroyed in the
  // meantime.
  tween_->OnComplete([self] {
    if (self) self->Finish(true);
  });
  if (hiddenScale != 1.0f) {
    Transform* tr = &transform();
    scaleTween_ = Tweens::Get().ToVec3(Ref<Object>(this), [tr] { return tr->localScale(); },
                                       [tr](Vec3 s) { tr->SetLocalScale(s); }, {1, 1, 1}, showDuration);
    scaleTween_->SetEase(Ease::OutBack);
  }
}

void UIPanel::Hide(bool instant) {
  if (!group_ || state_ == State::Hidden || state_ == State::Hiding) return;
  if (tween_) tween_->Kill();
  if (scaleTween_) scaleTween_->Kill();
  state_ = State::Hiding;
  onHideStarted.Invoke();
  group_->interactable = group_->blocksRaycasts = false;
  Slide(false, instant ? 0 : hideDuration);
  if (instant || hideDuration <= 0) {
    group_->alpha = 0;
    Finish(false);
    return;
  }
  Ref<UIPanel> self(this);
  tween_ = DoFade(*group_, 0.0f, hideDuration);
  tween_->OnComplete([self] {
    if (self) self->Finish(false);
  });
}

void UIPanel::Finish(bool shown) {
  state_ = shown ? State::Visible : State::Hidden;
  if (shown) {
    onShowFinished.Invoke();
  } else {
    // Hiding does not animate the scale; it is reset once the panel is out of sight, ready for the
    // next Show to grow from.
    if (hiddenScale != 1.0f) transform().SetLocalScale({hiddenScale, hiddenScale, 1});
    onHideFinished.Invoke();
  }
}

// ---- service ----

PanelService& PanelService::Get() {
  auto& engine = Engine::Get();
  if (auto* s = engine.GetService<PanelService>()) return *s;
  Input::Get();  // latch input before the back key is read
  auto& s = engine.AddService<PanelService>();
  // Added only when the service is created, so the back key is handled once per frame.
  engine.AddPhaseHook(Phase::Input, [&s] { s.OnInputPhase(); });
  return s;
}

void PanelService::Register(UIPanel& panel) {
  // Removing an existing entry first moves a panel that registers again to the end, where Find
  // looks first; dead references are dropped along the way.
  std::erase_if(panels_, [&](auto& r) { return !r || r.get() == &panel; });
  panels_.emplace_back(&panel);
}

void PanelService::Unregister(UIPanel& panel) {
  std::erase_if(panels_, [&](auto& r) { return !r || r.get() == &panel; });
}

UIPanel* PanelService::Find(const PanelKey& key) const {
  // The latest registration wins, so a reloaded scene's panel replaces the old one.
  for (auto it = panels_.rbegin(); it != panels_.rend(); ++it)
    if (auto* p = it->get(); p && p->key() == key) return p;
  return nullptr;
}

bool PanelService::Show(const PanelKey& key, bool instant) {
  auto* p = Find(key);
  if (!p) {
    Log::Warning("No panel '" + key.category + "/" + key.name + "' to show");
    return false;
  }
  p->Show(instant);
  return true;
}

bool PanelService::Hide(const PanelKey& key, bool instant) {
  auto* p = Find(key);
  if (!p) {
    Log::Warning("No panel '" + key.category + "/" + key.name + "' to hide");
    return false;
  }
  p->Hide(instant);
  return true;
}

void PanelService::ShowHide(const std::vector<PanelKey>& show, const std::vector<PanelKey>& hide, bool addToHistory,
                            bool instant) {
  // Hiding comes first, so a panel named in both lists ends up being shown.
  for (auto& k : hide) Hide(k, instant);
  for (auto& k : show) Show(k, instant);
  if (addToHistory) history_.push_back({show, hide});
}

bool PanelService::Back() {
  if (history_.empty()) return false;
  // Copied and popped before any panel changes, so listeners that call Back or ShowHide meet a
  // history without this entry.
  PanelHistoryEntry e = history_.back();
  history_.pop_back();
  for (auto& k : e.show) Hide(k);
  for (auto& k : e.hide) Show(k);
  return true;
}

PanelHistoryEntry PanelService::PeekHistory() const { return history_.empty() ? PanelHistoryEntry{} : history_.back(); }

void PanelService::SendBack() {
  // Listeners run before the history is undone, and also when it is empty.
  onBack.Invoke();
  Back();
}

void PanelService::OnInputPhase() {
  // backEnabled_ holds back only the key; a direct call to SendBack still works.
  if (backEnabled_ && Input::Get().GetKeyDown(kBackKey)) SendBack();
}

ButtonSoundPlayer& ButtonSoundPlayer::Get() {
  auto& engine = Engine::Get();
  if (auto* s = engine.GetService<ButtonSoundPlayer>()) return *s;
  return engine.AddService<ButtonSoundPlayer>();
}

}  // namespace rt
