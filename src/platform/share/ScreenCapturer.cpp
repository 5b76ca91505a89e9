/*
 * Captures the screen at the end of a frame, once for each active entry of `resolutions`.
 * CaptureAll starts a coroutine that waits for the frame's end and then runs CaptureNow, which
 * fills textures_ between the begin and end notifications. FirstActiveTexture and WriteAllToFiles
 * read what the last capture left there. The two notifications are shared by all capturers.
 */
#include "platform/share/ScreenCapturer.h"

#include "platform/render/FrameCapture.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/share/PhotoFiles.h"

namespace rt {
namespace {

struct Lists {
  Notification<> begins, ends;
};

Lists& L() {
  // Built on first use, so it is ready even for code that runs during static initialisation.
  static Lists l;
  return l;
}

// Initialising this constant registers the hook, which drops listeners on an engine reset so that
// none carry over.
const bool kRegistered = [] {
  Engine::AddResetHook([] {
    L().begins.RemoveAllListeners();
    L().ends.RemoveAllListeners();
  });
  return true;
}();

}  // namespace

Notification<>& ScreenCapturer::captureBegins() { return L().begins; }
Notification<>& ScreenCapturer::captureEnds() { return L().ends; }

void ScreenCapturer::CaptureAll() {
  // Further requests before the frame ends join the one already waiting.
  if (pending_ || !isActiveAndEnabled()) return;
  pending_ = true;
  StartCoroutine(CaptureAtEndOfFrame());
}

Routine ScreenCapturer::CaptureAtEndOfFrame() {
  co_await EndOfFrame();
  CaptureNow();
}

void ScreenCapturer::CaptureNow() {
  // Cleared before the listeners run, so one of them can request another capture.
  pending_ = false;
  captureBegins().Invoke();
  // Slots keep the indices of `resolutions`; inactive or failed entries stay null.
  textures_.assign(resolutions.size(), nullptr);
  Screen* screen = Screen::Find();
  for (std::size_t i = 0; i < resolutions.size(); ++i) {
    const Resolution& r = resolutions[i];
    if (!r.active) continue;
    CapturedFrame frame;
    if (!screen || !screen->CaptureWithout(hiddenLayers, r.width, r.height, frame)) {
      Log::Warning("Screenshot: nothing to capture (no drawn frame)");
      continue;
    }
    auto t = std::make_shared<Texture>();
    t->width = frame.width;
    t->height = frame.height;
    t->pixels = std::move(frame.rgba);
    t->name = "screenshot";
    textures_[i] = std::move(t);
  }
  captureEnds().Invoke();
}

std::shared_ptr<const Texture> ScreenCapturer::FirstActiveTexture() const {
  // Both bounds are needed, as `resolutions` may have changed size since the capture.
  for (std::size_t i = 0; i < resolutions.size() && i < textures_.size(); ++i)
    if (resolutions[i].active) return textures_[i];
  return nullptr;
}

std::vector<std::string> ScreenCapturer::WriteAllToFiles(std::string* error) {
  std::vector<std::string> written;
  const std::string where = folder.empty() ? PicturesFolder() : folder;
  // Read once, so all pictures of a capture share one time stamp and differ by "_2", "_3".
  const auto now = PhotoClockNow();
  std::string why = "no captured picture to write";
  for (const auto& t : textures_) {
    if (!t) continue;
    std::string e;
    std::string path = WritePhoto(*t, where, now, &e);
    if (path.empty()) {
      why = e;
      Log::Warning("Screenshot: " + e);
      continue;
    }
    Log::Info("Screenshot: photo written to " + path);
    written.push_back(std::move(path));
  }
  // One written picture counts as success; otherwise the last failure is reported.
  if (written.empty() && error) *error = why;
  return written;
}

}  // namespace rt
