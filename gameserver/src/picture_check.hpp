// Tells whether bytes are a picture the game can show: the format from the file's own signature
// (not its name), and a full decode to be sure the data is whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glintmask::server {

struct PictureCheck {
  std::string ext;  // "png", "jpg", "gif" or "webp" when the bytes decode; empty when refused
  std::string why;  // when refused, for people
  int width = 0;
  int height = 0;
};

// Pictures larger than this on either side are refused (a tiny file can claim a huge size).
inline constexpr int kMaxPictureSide = 8192;

PictureCheck CheckPicture(std::string_view bytes);

}  // namespace glintmask::server
