/*
 * Judges picture bytes step by step: the signature picks the format, the length must fit an int,
 * the header gives the sides, and only then is the picture decoded, to show that its data can be
 * read. The pixels are thrown away. Each refusal returns with ext empty and why set; ext is filled
 * only at the end.
 */
#include "picture_check.hpp"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#include <webp/decode.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace glintmask::server {

namespace {

std::string Signature(std::string_view b) {
  // substr stops at the end of the data, so input shorter than a signature simply compares
  // unequal.
  auto starts = [&](std::string_view sig) { return b.substr(0, sig.size()) == sig; };
  if (starts("\x89PNG\r\n\x1a\n")) return "png";
  if (starts("\xFF\xD8\xFF")) return "jpg";
  if (starts("GIF87a") || starts("GIF89a")) return "gif";
  // RIFF also wraps other formats, such as WAV, so bytes 8 to 11 decide. The length test comes
  // first because substr throws when its start lies past the end.
  if (b.size() >= 12 && starts("RIFF") && b.substr(8, 4) == "WEBP") return "webp";
  return "";
}

}  // namespace

PictureCheck CheckPicture(std::string_view bytes) {
  PictureCheck out;
  std::string ext = Signature(bytes);
  if (ext.empty()) {
    out.why = "not a PNG, JPEG, GIF or WebP picture";
    return out;
  }
  // stb_image takes the length as an int, and the cast below would garble a larger one.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    out.why = "the file is too large";
    return out;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0;
  if (ext == "webp") {
    if (!WebPGetInfo(data, bytes.size(), &w, &h)) {
      out.why = "the WebP data is damaged";
      return out;
    }
  } else {
    int channels = 0;
    if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
      out.why = "the " + ext + " data is damaged";
      return out;
    }
  }
  // Checked before decoding, which takes four bytes a pixel: 8192 by 8192 already needs 256 MiB.
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
    out.why = "the picture must be at most " + std::to_string(kMaxPictureSide) + " pixels on each side";
    return out;
  }
  // Decode it all: a header alone says nothing of the rest.
  bool whole = false;
  if (ext == "webp") {
    std::uint8_t* pixels = WebPDecodeRGBA(data, bytes.size(), &w, &h);
    whole = pixels != nullptr;
    WebPFree(pixels);
  } else {
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    whole = pixels != nullptr;
    stbi_image_free(pixels);
  }
  if (!whole) {
    out.why = "the " + ext + " data is damaged";
    return out;
  }
  out.ext = ext;
  out.width = w;
  out.height = h;
  return out;
}

}  // namespace glintmask::server
