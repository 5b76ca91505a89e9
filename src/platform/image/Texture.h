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
  // Moves on whenever the pixels change in place (a camera picture), so the front end
  // uploads them again.
  std::uint64_t revision = 0;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// A region of a texture, with the pivot as a fraction of the region ((0, 0) = lower left).
// A picture of the game's art is named only ("coin"): the front end loads it by name.
struct Sprite {
  std::shared_ptr<const Texture> texture;
  Rect rect;
  Vec2 pivot{0.5f, 0.5f};
  std::string name;

  Sprite() = default;
  Sprite(std::string pictureName) : name(std::move(pictureName)) {}
  Sprite(const char* pictureName) : name(pictureName) {}
  // A name compares equal to the named picture of that name.
  bool operator==(const Sprite& o) const {
    return name == o.name && texture == o.texture && rect == o.rect && pivot == o.pivot;
  }
};

}  // namespace rt
