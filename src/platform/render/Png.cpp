// PNG files through SDL_image; no video device needed.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/render/FrameCapture.h"

namespace rt {

bool WritePng(const CapturedFrame& frame, const std::string& path, std::string* error) {
  // SDL reads height rows of width * 4 bytes straight from this buffer, so its size must match
  // exactly.
  if (frame.width <= 0 || frame.height <= 0 || frame.rgba.size() != std::size_t(frame.width) * frame.height * 4) {
    if (error) *error = "frame has no pixels";
    return false;
  }
  // The surface borrows the frame's pixels instead of copying them. Saving only reads them, which
  // is why the const_cast is acceptable.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(frame.rgba.data()), frame.width,
                                                      frame.height, 32, frame.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok && error) *error = std::string("cannot write '") + path + "': " + IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

bool ReadPng(const std::string& path, CapturedFrame& out, std::string* error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    if (error) *error = std::string("cannot read '") + path + "': " + IMG_GetError();
    return false;
  }
  // Whatever pixel format the file loads as, this gives bytes in the order R, G, B, A that
  // CapturedFrame promises.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // `out` is first changed here, so a failed load leaves it as it was.
  out.width = s->w;
  out.height = s->h;
  out.rgba.resize(std::size_t(s->w) * s->h * 4);
  SDL_LockSurface(s);
  // Row by row, because a surface's pitch may be larger than width * 4.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(out.rgba.data() + std::size_t(y) * s->w * 4, static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                std::size_t(s->w) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

}  // namespace rt
