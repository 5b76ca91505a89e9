/*
 * Decoding takes the bytes through an SDL surface and a conversion to RGBA into tightly packed
 * rows; encoding wraps a texture's pixels in a surface and lets SDL_image write PNG into a growing
 * string through a custom stream.
 */
#include "platform/image/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

namespace rt {
namespace {

void InitOnce() {
  static std::once_flag once;
  // Loaders are linked in; init only makes sure the JPEG and PNG back ends are loaded.
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

std::shared_ptr<Texture> DecodeImage(std::string_view bytes, std::string name, std::string& error) {
  InitOnce();
  if (bytes.empty()) {
    error = "empty image data";
    return nullptr;
  }
  // SDL_RWFromConstMem takes the size as an int, so a larger buffer would not survive the cast
  // below.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    error = "image data too large";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  // The 1 hands rw over to SDL_image, which closes it on success and on failure, so no path here
  // frees it.
  SurfacePtr loaded(IMG_Load_RW(rw, 1));
  if (!loaded) {
    error = std::string("not a readable image: ") + IMG_GetError();
    return nullptr;
  }
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) {
    error = SDL_GetError();
    return nullptr;
  }
  auto texture = std::make_shared<Texture>();
  texture->width = rgba->w;
  texture->height = rgba->h;
  texture->name = std::move(name);
  const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
  texture->pixels.resize(row * static_cast<std::size_t>(rgba->h));
  if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
  const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
  // The surface's pitch may exceed width * 4 because of padding, so rows are copied one by one.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(texture->pixels.data() + row * static_cast<std::size_t>(y),
                src + static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(y), row);
  }
  if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
  return texture;
}

std::string EncodePng(const Texture& texture) {
  InitOnce();
  // The surface below reads width * height * 4 bytes straight from this buffer, so the size must
  // match exactly.
  if (texture.width <= 0 || texture.height <= 0 ||
      texture.pixels.size() != static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height) * 4) {
    return {};
  }
  // The surface borrows the pixels: the texture must outlive it, and freeing it leaves them alone.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(texture.pixels.data()), texture.width, texture.height, 32, texture.width * 4,
      SDL_PIXELFORMAT_RGBA32));
  if (!surface) return {};
  // Grows as IMG_SavePNG_RW writes; SDL has no growing memory stream of its own.
  std::string out;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return {};
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* ctx) -> Sint64 { return Sint64(static_cast<std::string*>(ctx->hidden.unknown.data1)->size()); };
  rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  // SDL counts whole objects here, not bytes, so success is reported as n while size * n bytes are
  // appended.
  rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t n) -> size_t {
    static_cast<std::string*>(ctx->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
    return n;
  };
  // Runs because of the final 1 in the save call; it frees only the stream object, as the string
  // belongs to EncodePng.
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  const int rc = IMG_SavePNG_RW(surface.get(), rw, 1);
  if (rc != 0) return {};
  return out;
}

}  // namespace rt
