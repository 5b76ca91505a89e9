/*
 * Looks up the SDL2_mixer functions at run time and hands them out as one table of pointers. The
 * table is offered only when every function was found, so callers need not check single pointers.
 */
#include "platform/audio/MixerLibrary.h"

#include "platform/runtime/SharedLibrary.h"

namespace rt {
namespace {

struct Loader {
  MixerLibrary library;
  bool ok = false;
  std::string error;

  Loader() {
    SharedLibrary so("libSDL2_mixer-2.0.so.0", "libSDL2_mixer");
    bool all = so.IsOpen();
    // Bind stands before `&& all` so that each name is still tried after an earlier failure.
    auto bind = [&](auto& fn, const char* name) { all = so.Bind(fn, name) && all; };
    bind(library.OpenAudio, "Mix_OpenAudio");
    bind(library.CloseAudio, "Mix_CloseAudio");
    bind(library.AllocateChannels, "Mix_AllocateChannels");
    bind(library.ReserveChannels, "Mix_ReserveChannels");
    bind(library.HaltChannel, "Mix_HaltChannel");
    bind(library.Volume, "Mix_Volume");
    bind(library.PlayChannelTimed, "Mix_PlayChannelTimed");
    bind(library.LoadWAV_RW, "Mix_LoadWAV_RW");
    bind(library.FreeChunk, "Mix_FreeChunk");
    ok = all;
    error = so.Error();
  }
};

Loader* g_loaded = nullptr;

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string& error) {
  // Constructed once, on the first call; a failed load is remembered and not tried again.
  static Loader loader;
  g_loaded = loader.ok ? &loader : nullptr;
  if (!loader.ok) error = loader.error;
  return loader.ok ? &loader.library : nullptr;
}

const MixerLibrary* MixerLibrary::Loaded() { return g_loaded ? &g_loaded->library : nullptr; }

}  // namespace rt
