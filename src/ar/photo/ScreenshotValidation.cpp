/*
 * Takes a photo through the screen capturer and lets the user save, share or discard it. Capture
 * adds a one-time listener and starts the capturer; when the capture ends, the listener removes
 * itself, takes the first active picture and opens the overlay. Saving and discarding close the
 * overlay, while sharing leaves it open. Results that the user should read go through Say, which
 * shows a message for a limited time.
 */
#include "ar/photo/ScreenshotValidation.h"

#include <vector>

#include "ar/photo/NativeShareController.h"
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/Trace.h"

void ScreenshotValidation::Start() {
  if (!_screenshotManager) _screenshotManager = gameObject().scene().FindComponent<rt::ScreenCapturer>();
}

// A capture still running when the component is disabled will not call back into it.
void ScreenshotValidation::OnDisable() { Leave(); }

void ScreenshotValidation::Leave() {
  if (!joined_) return;
  rt::ScreenCapturer::captureEnds().RemoveListener(ends_);
  joined_ = false;
}

void ScreenshotValidation::Capture() {
  // Looked up again in case Start found none or the capturer has been destroyed since.
  if (!_screenshotManager) _screenshotManager = gameObject().scene().FindComponent<rt::ScreenCapturer>();
  rt::ScreenCapturer* capturer = _screenshotManager.get();
  if (!capturer) {
    rt::Log::Warning("Screenshot: the booth has no screenshot capturer");
    return;
  }
  if (joined_) return;  // one approval per capture: this one is on its way
  // The listener is added before the capture begins, so an end announced during the call itself is
  // not missed.
  ends_ = rt::ScreenCapturer::captureEnds().AddListener([this] { OnCaptureEndDelegate(); });
  joined_ = true;
  capturer->CaptureAll();
}

namespace {
// The height the container is laid out at this frame, in logical pixels.
float LaidOutHeight(const rt::RectTransform& box) {
  // The widget layout is computed here because the container's actual height can depend on its
  // parents and the logical screen size. When there is no screen, or the container is not among
  // the laid-out widgets, its own sizeDelta is used.
  if (rt::Screen* screen = rt::Screen::Find()) {
    std::vector<rt::WidgetBox> widgets;
    rt::LayoutWidgets(rt::Engine::Get().scenes(), screen->settings().logicalWidth, screen->settings().logicalHeight,
                      widgets);
    for (const auto& w : widgets)
      if (w.object == &box.gameObject()) return w.rect.height;
  }
  return box.sizeDelta.y;
}
}  // namespace

void ScreenshotValidation::OnCaptureEndDelegate() {
  // Leaving first clears joined_ on every path, so a new capture is possible even after one that
  // gave no picture.
  Leave();
  rt::ScreenCapturer* capturer = _screenshotManager.get();
  preview_ = capturer ? capturer->FirstActiveTexture() : nullptr;
  if (!preview_) {
    // Nothing was captured (a run that draws nothing): an empty approval would save nothing.
    rt::Log::Warning("Screenshot: no picture was captured");
    Say("Foto tidak bisa diambil");
    return;
  }
  if (auto* image = _previewImage.get()) {
    rt::Sprite shown;
    shown.texture = preview_;
    shown.name = preview_->name;
    image->texture = shown;
    float s = 1;
    if (auto* box = image->gameObject().GetComponent<rt::RectTransform>())
      box->sizeDelta = {float(preview_->width), float(preview_->height)};
    // The image keeps the picture's pixel size and is scaled to the container's height: 1920
    // pixels in a container 960 high give 0.5. With no container or a zero height the scale stays
    // 1.
    if (auto* container = _imageContainer.get(); container && preview_->height > 0)
      s = LaidOutHeight(*container) / float(preview_->height);
    image->transform().SetLocalScale({s, s, s});
  }
  if (auto* overlay = _canvas.get()) overlay->SetActive(true);
}

void ScreenshotValidation::OnSaveCallback() {
  if (rt::ScreenCapturer* capturer = _screenshotManager.get()) {
    std::string error;
    // Saves what the capturer holds, not preview_, so one approval can write several files. Each
    // is traced, but the message names only the first.
    auto paths = capturer->WriteAllToFiles(&error);
    for (const auto& p : paths) rt::Trace::Emit("photo_saved", {{"path", p}});
    if (paths.empty())
      Say("Foto tidak bisa disimpan: " + error);
    else
      Say("Foto disimpan di " + paths.front());
  }
  // The overlay closes even when writing failed; the message carries the error.
  if (auto* overlay = _canvas.get()) overlay->SetActive(false);
}

void ScreenshotValidation::OnShareCallback() {
  if (!preview_) return;
  rt::ShareResult r = NativeShareController::ShareImage(*preview_);
  if (r.ok) {
    rt::Trace::Emit("photo_shared", {{"path", r.path}});
  } else if (!r.path.empty()) {
    Say("Tidak bisa dibagikan (" + r.message + "). Foto disimpan di " + r.path);
  } else {
    Say("Foto tidak bisa dibagikan: " + r.message);
  }
}

void ScreenshotValidation::OnDiscardCallback() {
  if (auto* overlay = _canvas.get()) overlay->SetActive(false);
}

void ScreenshotValidation::Say(const std::string& text) {
  auto* label = _message.get();
  if (!label) return;
  label->text = text;
  // Without a separate message object the label's own object is shown and hidden.
  rt::GameObject* shown = _messageObject ? _messageObject.get() : &label->gameObject();
  shown->SetActive(true);
  // Each message takes a new number. If message 2 appears while message 1's timer is running, that
  // timer finds 2 instead of 1 and leaves the newer text visible for its full time.
  const std::uint64_t serial = ++messageSerial_;
  rt::Engine::Get().After(messageSeconds, rt::Ref<rt::Object>(this), [this, serial, box = rt::Ref<rt::GameObject>(shown)] {
    if (serial == messageSerial_ && box) box->SetActive(false);
  });
}
