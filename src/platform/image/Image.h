#pragma once
// Image widget: shows one sprite on its object.
#include <optional>

#include "platform/image/Texture.h"
#include "platform/runtime/Component.h"

namespace rt {

class Image : public Component {
 public:
  std::optional<Sprite> sprite;
  bool preserveAspect = false;
};

}  // namespace rt
