/*
 * Connects the booth's buttons to panels, camera and scene changes. The tutorial button and its
 * close button are wired in code while the component is enabled. Closing the tutorial brings up
 * the tips, and a second press on a balloon, heard through the event hub, takes them away.
 */
#include "ar/photo/ScreenManager.h"

#include "ar/photo/ARPhotoEventManager.h"
#include "ar/photo/ScreenshotValidation.h"
#include "ar/photo/StickerTutorial.h"
#include "platform/face/FaceTrackerService.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"
#include "shell/SceneController.h"

void ScreenManager::Awake() {
  // A reference that is already assigned is kept; the scene is searched only when it is empty.
  if (!_screenshotValidation) _screenshotValidation = gameObject().scene().FindComponent<ScreenshotValidation>();
}

void ScreenManager::OnEnable() {
  if (auto* b = _stickerButton.get()) open_ = b->onClick.AddListener([this] { OpenStickerTutorial(); });
  if (auto* b = _closeSTutorialButton.get()) close_ = b->onClick.AddListener([this] { CloseStickerTutorial(); });
  ARPhotoEventManager::OnTapStickerBaloon_E.Subscribe(this, &ScreenManager::CloseStickerTips);
}

void ScreenManager::OnDisable() {
  if (auto* b = _stickerButton.get()) b->onClick.RemoveListener(open_);
  if (auto* b = _closeSTutorialButton.get()) b->onClick.RemoveListener(close_);
  ARPhotoEventManager::OnTapStickerBaloon_E.Unsubscribe(this, &ScreenManager::CloseStickerTips);
}

void ScreenManager::TakePhoto() {
  if (auto* v = _screenshotValidation.get()) v->Capture();
  else rt::Log::Warning("Photo booth: no screenshot validation in the scene");
}

void ScreenManager::SwitchCamera() {
  // Remembers the camera in use before the flag flips: the first switch goes from front to back at
  // 1280 x 720 and 60 frames, the next returns to the front at 640 x 480 and 30.
  const bool wasFront = frontal;
  frontal = !frontal;
  auto& faces = rt::FaceTrackerService::Get();
  if (wasFront)
    faces.SetupCamera(1280, 720, 60, false);
  else
    faces.SetupCamera(640, 480, 30, true);
}

void ScreenManager::ShowStickerOptions() {
  // The flag says what the next press will do, not what is visible. It starts true, so the first
  // press shows the panel and the second hides it.
  const bool show = isShowStickerOptions;
  isShowStickerOptions = !show;
  if (auto* panel = _stickerOptions.get()) {
    if (show) panel->Show();
    else panel->Hide();
  }
}

void ScreenManager::BackToScanScene() { BackToScene(); }

void ScreenManager::BackToScene() {
  // The tracker is shut down before the scene change is requested.
  rt::FaceTrackerService::Get().Shutdown();
  SceneController::GoToSceneAsync(gameObject().scene().name(), _previousScene, true);
}

void ScreenManager::OpenStickerTutorial() {
  if (auto* panel = _stickerTutorial.get()) panel->Show();
  // Counted before the event is fired, so its handlers already see the new number.
  if (auto* tutorial = _stickerTutorialScript.get()) ++tutorial->viewCount;
  ARPhotoEventManager::Fire_ViewStickerTutorial();
}

void ScreenManager::CloseStickerTutorial() {
  if (auto* panel = _stickerTutorial.get()) panel->Hide();
  if (auto* tips = _stickerTips.get()) tips->SetActive(true);
}

void ScreenManager::CloseStickerTips() {
  if (auto* tips = _stickerTips.get()) tips->SetActive(false);
}
