#pragma once
// PNG and JPEG bytes to textures and back, with no window or video device.
#include <memory>
#include <string>
#include <string_view>

#include "platform/image/Texture.h"

namespace rt {

// Decodes PNG or JPEG bytes (any format SDL_image knows) into RGBA pixels. Returns null
// and writes the reason to `error` for bytes that are not a readable picture.
std::shared_ptr<Texture> DecodeImage(std::string_view bytes, std::string name, std::string& error);

// PNG bytes of the texture; empty on failure (e.g. a pixel buffer of the wrong size).
std::string EncodePng(const Texture& texture);

}  // namespace rt
