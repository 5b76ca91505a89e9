#pragma once
// Decoded pictures in memory, and the picture regions the UI draws from them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Math.h"

namespace rt {

// RGBA pixels, 4 bytes each, rows from the top.
struct Texture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::string name;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// A region of a texture, with the pivot as a fraction of the region ((0, 0) = lower left).
struct Sprite {
  std::shared_ptr<const Texture> texture;
  Rect rect;
  Vec2 pivot{0.5f, 0.5f};
  std::string name;
};

}  // namespace rt
