#pragma once
// Shared conversions used by the system's widgets.
#include <memory>

#include "platform/image/Texture.h"

class ExtensionMethods {
 public:
  ExtensionMethods() = delete;
  // A sprite over the whole texture, rectangle (0, 0) to (width, height), pivot at its
  // lower-left corner. A null texture gives an empty sprite.
  static rt::Sprite ConvertToSprite(std::shared_ptr<const rt::Texture> texture);
};
