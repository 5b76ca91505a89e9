/*
 * Fills a backend with SDL's URL opener and clipboard reader.
 */
#include <SDL.h>

#include "platform/app/Application.h"

namespace rt {

Application::Backend SdlApplicationBackend() {
  Application::Backend b;
  b.openURL = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
  b.clipboardText = [] {
    std::string text;
    if (char* c = SDL_GetClipboardText()) {
      text = c;
      // SDL allocated this text, so SDL must free it after the copy.
      SDL_free(c);
    }
    return text;
  };
  return b;
}

}  // namespace rt
