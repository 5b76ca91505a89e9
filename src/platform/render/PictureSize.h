#pragma once
// The own size of a sprite's picture, in pixels: its region, its texture's size, or, for a
// named picture of the game's art, the size of that PNG file (read from its header once).
#include "platform/image/Texture.h"
#include "platform/runtime/Math.h"

namespace rt {

// False (and `size` untouched) when the picture has no size that can be known.
bool PictureSize(const Sprite& sprite, Vec2& size);

}  // namespace rt
