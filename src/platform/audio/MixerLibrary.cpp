#include "platform/audio/MixerLibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace rt {
namespace {

struct Loader {
  MixerLibrary library;
  bool ok = false;
  std::string error;

  Loader() {
    void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      error = why ? why : "libSDL2_mixer-2.0.so.0 cannot be loaded";
      return;
    }
    bool all = true;
    auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
      if (!fn) {
        all = false;
        error = std::string("libSDL2_mixer has no ") + name;
      }
    };
    bind(library.OpenAudio, "Mix_OpenAudio");
    bind(library.CloseAudio, "Mix_CloseAudio");
    bind(library.AllocateChannels, "Mix_AllocateChannels");
    bind(library.ReserveChannels, "Mix_ReserveChannels");
    bind(library.HaltChannel, "Mix_HaltChannel");
    bind(library.Volume, "Mix_Volume");
    bind(library.PlayChannelTimed, "Mix_PlayChannelTimed");
    bind(library.LoadWAV_RW, "Mix_LoadWAV_RW");
    bind(library.FreeChunk, "Mix_FreeChunk");
    ok = all;  // the handle stays open for the process either way
  }
};

Loader* g_loaded = nullptr;

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string& error) {
  static Loader loader;
  g_loaded = loader.ok ? &loader : nullptr;
  if (!loader.ok) error = loader.error;
  return loader.ok ? &loader.library : nullptr;
}

const MixerLibrary* MixerLibrary::Loaded() { return g_loaded ? &g_loaded->library : nullptr; }

}  // namespace rt
