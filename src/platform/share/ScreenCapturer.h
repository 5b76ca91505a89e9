#pragma once
// The screenshot capturer: a scene component that captures the drawn frame at the end of
// the frame it is asked in (after rendering), once for each of its configured resolutions,
// leaving out the widgets of chosen Canvas layers (the controls, an approval overlay). Two
// static notification lists tell any component when a capture begins (hide what must not
// be in the picture) and when it ends; both fire once per capture, also when it fails.
#include <memory>
#include <string>
#include <vector>

#include "platform/image/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"

namespace rt {

class ScreenCapturer : public Component {
 public:
  struct Resolution {
    int width = 0, height = 0;  // 0 x 0: the window's own resolution (its picture area)
    bool active = true;
  };

  // Configuration (set with the scene).
  std::vector<Resolution> resolutions{Resolution{}};
  std::vector<int> hiddenLayers;  // Canvas sortingOrders whose widgets are not captured
  std::string folder;             // where WriteAllToFiles writes; empty: PicturesFolder()

  static Notification<>& captureBegins();
  static Notification<>& captureEnds();

  // Captures every active resolution at the end of this frame. A second call before that
  // capture happened changes nothing.
  void CaptureAll();
  bool capturing() const { return pending_; }
  // The pictures of the last capture, one per resolution (null for inactive ones and for
  // those that could not be captured, e.g. in a run that draws nothing).
  const std::vector<std::shared_ptr<const Texture>>& textures() const { return textures_; }
  std::shared_ptr<const Texture> FirstActiveTexture() const;
  // Writes every picture of the last capture as a new photo file; the paths written (none,
  // with the reason in `error`, when there is nothing to write or no file can be made).
  std::vector<std::string> WriteAllToFiles(std::string* error = nullptr);

  void OnDisable() override { pending_ = false; }

 private:
  Routine CaptureAtEndOfFrame();
  void CaptureNow();
  bool pending_ = false;
  std::vector<std::shared_ptr<const Texture>> textures_;
};

}  // namespace rt
