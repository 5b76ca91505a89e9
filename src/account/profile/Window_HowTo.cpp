/*
 * Drives the pager from one observable page index: the buttons only change currentHowToStep, and
 * the subscription made in Start redraws through ShowStep.
 */
#include "account/profile/Window_HowTo.h"

#include <algorithm>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

void Window_HowTo::OnEnable() {
  if (auto* b = nextButton.get()) {
    listenedNext_ = nextButton;
    nextListener_ = b->onClick.AddListener([this] { Next(); });
  }
  if (auto* b = previousButton.get()) {
    listenedPrevious_ = previousButton;
    previousListener_ = b->onClick.AddListener([this] { Previous(); });
  }
}

void Window_HowTo::OnDisable() {
  // Uses the buttons remembered in OnEnable, so removal still works if the public fields were
  // reassigned.
  if (auto* b = listenedNext_.get()) b->onClick.RemoveListener(nextListener_);
  if (auto* b = listenedPrevious_.get()) b->onClick.RemoveListener(previousListener_);
  listenedNext_.reset();
  listenedPrevious_.reset();
}

void Window_HowTo::Start() {
  if (howToSprite.empty()) rt::Log::Warning("[Window_HowTo] '" + gameObject().name() + "' has no pages");
  currentHowToStep.Subscribe([this](int step) { ShowStep(step); }).AddTo(*this);
}

void Window_HowTo::ShowStep(int step) {
  // With no pages LastStep is -1, and std::clamp must not be given an upper bound below its lower
  // one.
  if (howToSprite.empty()) return;
  // The index is public and may be set out of range. With 4 pages, 7 becomes 3; setting 3 runs
  // this method again, and that inner call draws the page.
  int clamped = std::clamp(step, 0, LastStep());
  if (clamped != step) {
    currentHowToStep.SetValue(clamped);  // notifies again with the page to show
    return;
  }
  if (auto* view = howToImageView.get()) view->sprite = howToSprite[std::size_t(step)];
  if (auto* image = nextButtonImage.get()) image->sprite = step < LastStep() ? nextButtonOn : nextButtonOff;
  if (auto* image = previousButtonImage.get()) image->sprite = step > 0 ? previousButtonOn : previousButtonOff;
}

void Window_HowTo::Next() {
  if (currentHowToStep.Value() < LastStep()) currentHowToStep.SetValue(currentHowToStep.Value() + 1);
}

void Window_HowTo::Previous() {
  if (currentHowToStep.Value() > 0) currentHowToStep.SetValue(currentHowToStep.Value() - 1);
}
