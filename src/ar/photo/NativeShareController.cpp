/*
 * Forwards pictures to the share service and passes its result back to the caller unchanged.
 */
#include "ar/photo/NativeShareController.h"

#include "platform/runtime/Log.h"

rt::ShareResult NativeShareController::ShareImage(const rt::Texture& imageToShare, std::function<void()> callback) {
  rt::ShareResult r = rt::ShareService::Share(imageToShare);
  // Runs before this function returns, and not at all when sharing failed.
  if (r.ok && callback) callback();
  return r;
}

rt::ShareResult NativeShareController::SaveImageToCameraRoll(const rt::Texture& imageToSave) {
  return rt::ShareService::SaveToGallery(imageToSave, "");
}

void Sample_Share::Share() {
  if (!texture) {
    rt::Log::Warning("Sample_Share: no picture to share");
    return;
  }
  NativeShareController::ShareImage(*texture);
}
