#pragma once
// The booth's way to the share service: share a picture with other apps, or save it to the
// gallery (the Pictures folder on the desktop).
#include <functional>
#include <memory>

#include "platform/image/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/share/ShareService.h"

class NativeShareController {
 public:
  // The callback (none by default) runs after the picture was handed over.
  static rt::ShareResult ShareImage(const rt::Texture& imageToShare, std::function<void()> callback = {});
  static rt::ShareResult SaveImageToCameraRoll(const rt::Texture& imageToSave);
};

// A one-button share of a fixed picture.
class Sample_Share : public rt::Component {
 public:
  std::shared_ptr<const rt::Texture> texture;
  void Share();
};
