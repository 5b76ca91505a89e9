#pragma once
// Taking a photo: the capture (without the controls), then the approval overlay that shows
// it and lets the player save it, share it or throw it away.
#include <memory>
#include <string>

#include "platform/image/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Notification.h"
#include "platform/share/ScreenCapturer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

class ScreenshotValidation : public rt::Component {
 public:
  rt::Ref<rt::ScreenCapturer> _screenshotManager;  // found in the scene on the first frame
  rt::Ref<rt::GameObject> _canvas;  // the approval overlay; active while shown
  rt::Ref<rt::RectTransform> _imageContainer;
  rt::Ref<rt::RawImage> _previewImage;
  // A short line for the player about what became of the photo (where it was saved, why it
  // could not be shared), shown on `_messageObject` for a few seconds; may be unassigned.
  rt::Ref<rt::Text> _message;
  rt::Ref<rt::GameObject> _messageObject;
  float messageSeconds = 4;

  void Start() override;
  void OnDisable() override;

  void Capture();
  void OnCaptureEndDelegate();
  void OnSaveCallback();
  void OnShareCallback();
  void OnDiscardCallback();

  bool approvalShown() const { return _canvas && _canvas->activeSelf(); }
  // The picture shown for approval (null before a capture).
  std::shared_ptr<const rt::Texture> preview() const { return preview_; }

 private:
  void Say(const std::string& text);
  void Leave();
  rt::Notification<>::ListenerId ends_ = 0;
  bool joined_ = false;
  std::shared_ptr<const rt::Texture> preview_;
  std::uint64_t messageSerial_ = 0;
};
