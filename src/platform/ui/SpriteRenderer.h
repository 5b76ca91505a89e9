#pragma once
// A picture placed in the world (drawn by a front end).
#include "platform/runtime/Bounds.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Graphic.h"

namespace rt {

class SpriteRenderer : public Component {
 public:
  Sprite sprite;
  Color color;
  Vec2 size{1, 1};  // world units at scale 1
  int sortingOrder = 0;
  bool flipX = false;  // mirrored left to right (so is a picture under a negative x scale)
  bool flipY = false;  // upside down (a negative y scale leaves the picture upright)

  // World bounds of the picture (centred on the object, scaled with it).
  Bounds bounds() const {
    Vec3 s = transform().lossyScale();
    return Bounds(transform().position(), {std::fabs(size.x * s.x), std::fabs(size.y * s.y), 0});
  }
};

}  // namespace rt
