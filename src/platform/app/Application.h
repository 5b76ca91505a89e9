#pragma once
// Application services: hand an address to the system (browser, store), quit, the installed
// version text and the clipboard. A front end installs the real openers; without one the
// calls are logged and recorded, which is what headless runs and tests see.
#include <functional>
#include <string>
#include <vector>

namespace rt {

class Application {
 public:
  struct Backend {
    std::function<bool(const std::string& url)> openURL;  // false: the system could not open it
    std::function<std::string()> clipboardText;
  };

  // Replaces the system side (an empty backend: record only).
  static void SetBackend(Backend backend);

  // Hands `url` to the system unchanged; false when nothing could open it.
  static bool OpenURL(const std::string& url);
  // Every address handed over since start-up (or the last ClearRecord), in order.
  static const std::vector<std::string>& openedURLs();
  // Called with every address handed over (the game traces them).
  static void SetOpenedHook(std::function<void(const std::string&)> hook);
  static void ClearRecord();

  // Ends the game at the end of this frame.
  static void Quit();

  // The frame rate a scene asks the game loop for (frames a second; 0 or less: the loop's
  // own, 60). The loop never runs faster than 60.
  static void SetTargetFrameRate(int fps);
  static int targetFrameRate();

  // The installed application's version text, e.g. "0.1.0" (set by the build, in one place).
  static const std::string& version();
  // Tests stand in another installed version; empty restores the build's.
  static void SetVersionForTesting(std::string version);

  // Text on the system clipboard; empty when there is none.
  static std::string ClipboardText();
  // Tests (and front ends without a clipboard) put text on a clipboard of the process.
  static void SetClipboardText(std::string text);
};

// The desktop's services through SDL (its URL opener and clipboard).
Application::Backend SdlApplicationBackend();

}  // namespace rt
