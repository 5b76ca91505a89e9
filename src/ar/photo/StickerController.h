#pragma once
// Builds the strip of sticker thumbnails from the designer's sticker list, once, at creation.
#include <memory>
#include <vector>

#include "ar/photo/StickerType.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Pool.h"

class StickerThumbnail;

class StickerController : public rt::Component {
 public:
  std::shared_ptr<const PhotoStickerSO> _photoStickerSO;
  rt::Transform* _stickerContainer = nullptr;  // both in this component's scene
  rt::Transform* _balloonContainer = nullptr;
  std::vector<rt::Ref<StickerThumbnail>> _stickerOptions;
  const rt::Prefab* Sticker_Thumbnail = nullptr;  // the thumbnail template

  void Awake() override;

  void LoadAllSticker();
  // Gives every thumbnail back to the pool and empties the list.
  void ClearAllSticker();

 private:
  rt::Routine ClearList();
};
