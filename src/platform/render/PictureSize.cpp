/*
 * Finds a picture's size from the cheapest source that has it: the sprite's region, then its
 * texture, then the header of the named PNG file. Sizes read from files are kept by path for the
 * life of the process, under a mutex.
 */
#include "platform/render/PictureSize.h"

#include <fstream>
#include <mutex>
#include <unordered_map>

#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"

namespace rt {
namespace {

// Width and height from the IHDR chunk that every PNG file starts with.
bool PngSize(const std::string& path, Vec2& size) {
  std::ifstream in(path, std::ios::binary);
  // Signature 8 bytes, chunk length 4, chunk type 4, then width and height at offsets 16 and 20.
  unsigned char head[24];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i)
    if (head[i] != kSignature[i]) return false;
  if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return false;
  // PNG numbers are big-endian: bytes 0, 0, 2, 208 give 2 * 256 + 208 = 720.
  auto be32 = [&](int at) {
    return (std::uint32_t(head[at]) << 24) | (std::uint32_t(head[at + 1]) << 16) | (std::uint32_t(head[at + 2]) << 8) |
           std::uint32_t(head[at + 3]);
  };
  std::uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > 1u << 16 || h > 1u << 16) return false;
  size = {float(w), float(h)};
  return true;
}

}  // namespace

bool PictureSize(const Sprite& sprite, Vec2& size) {
  if (sprite.rect.width > 0 && sprite.rect.height > 0) {
    size = {sprite.rect.width, sprite.rect.height};
    return true;
  }
  if (sprite.texture) {
    // A texture without a size ends the search; the name is not tried.
    if (sprite.texture->width <= 0 || sprite.texture->height <= 0) return false;
    size = {float(sprite.texture->width), float(sprite.texture->height)};
    return true;
  }
  if (sprite.name.empty()) return false;
  std::string dir;
  if (Screen* s = Screen::Find()) dir = s->settings().assetDir;
  if (dir.empty()) dir = DefaultAssetDir();
  const std::string path = PicturePath(dir, sprite.name);
  static std::mutex mutex;
  static std::unordered_map<std::string, Vec2> known;
  std::lock_guard lock(mutex);
  if (auto it = known.find(path); it != known.end()) {
    size = it->second;
    return true;
  }
  Vec2 found;
  // A failure is not remembered, so a file that appears later is still found.
  if (!PngSize(path, found)) return false;
  known.emplace(path, found);
  size = found;
  return true;
}

}  // namespace rt
