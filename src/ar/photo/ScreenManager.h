#pragma once
// The photo booth's screen controls: the sticker panel toggle, the sticker tutorial and its
// tips, switching between the front and the back camera, taking a photo and going back to
// the scan screen.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Notification.h"
#include "platform/ui/Selectable.h"
#include "platform/ui_panels/Panels.h"

class StickerTutorial;
class ScreenshotValidation;

class ScreenManager : public rt::Component {
 public:
  rt::Ref<rt::UIPanel> _stickerOptions;
  rt::Ref<rt::Button> _stickerButton;
  rt::Ref<rt::Button> _closeSTutorialButton;
  rt::Ref<rt::UIPanel> _stickerTutorial;
  rt::Ref<StickerTutorial> _stickerTutorialScript;
  rt::Ref<rt::GameObject> _stickerTips;
  rt::Ref<ScreenshotValidation> _screenshotValidation;  // found in the scene at creation
  bool isShowStickerOptions = true;
  std::string _previousScene = "02-AR-Scan";
  bool frontal = true;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Bound to the booth's buttons.
  void TakePhoto();
  void SwitchCamera();
  void ShowStickerOptions();
  void BackToScanScene();

  void BackToScene();
  void OpenStickerTutorial();
  void CloseStickerTutorial();
  void CloseStickerTips();

 private:
  rt::Notification<>::ListenerId open_ = 0, close_ = 0;
};
