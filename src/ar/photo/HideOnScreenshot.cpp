/*
 * Listens for the start and end of a capture while enabled, and tolerates a panel or tips object
 * that is unassigned or already destroyed.
 */
#include "ar/photo/HideOnScreenshot.h"

#include "platform/share/ScreenCapturer.h"

void HideOnScreenshot::OnEnable() {
  begins_ = rt::ScreenCapturer::captureBegins().AddListener([this] { HideUIElement(); });
  ends_ = rt::ScreenCapturer::captureEnds().AddListener([this] { ShowUIElement(); });
}

void HideOnScreenshot::OnDisable() {
  // The listeners hold a plain `this`, so they must be removed by their stored ids before the
  // component goes away.
  rt::ScreenCapturer::captureBegins().RemoveListener(begins_);
  rt::ScreenCapturer::captureEnds().RemoveListener(ends_);
}

void HideOnScreenshot::HideUIElement() {
  if (auto* panel = uiButtonsElement.get()) panel->Hide(true);
  if (auto* tips = stickerTips.get()) tips->SetActive(false);
}

// The tips stay hidden until the tutorial is closed again.
void HideOnScreenshot::ShowUIElement() {
  if (auto* panel = uiButtonsElement.get()) panel->Show(true);
}
