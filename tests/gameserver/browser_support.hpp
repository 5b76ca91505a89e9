// A real browser for page tests: Debian's chromium in headless mode, driven over the DevTools
// protocol on a pipe (--remote-debugging-pipe: commands on the child's fd 3, answers and events on
// its fd 4, each message one JSON text ended by a NUL byte).
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace glintmask::server::testing {

// The chromium to run: $GLINTMASK_CHROMIUM, else chromium or chromium-browser on PATH; nullopt
// when there is none.
std::optional<std::filesystem::path> FindChromium();

class HeadlessBrowser {
 public:
  // Starts the browser and opens one empty page. Throws std::runtime_error when it does not come up.
  explicit HeadlessBrowser(const std::filesystem::path& chromium);
  ~HeadlessBrowser();
  HeadlessBrowser(const HeadlessBrowser&) = delete;
  HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

  // The page's viewport in CSS pixels; `mobile` as a phone would report it.
  void SetViewport(int width, int height, bool mobile);
  void Navigate(const std::string& url);
  // The value of a JavaScript expression on the page (by value, so plain data only).
  nlohmann::json Evaluate(const std::string& expression);
  // Evaluates `expression` until it is true (an expression that throws is not) or `timeout_ms`
  // passed; returns whether it became true.
  bool WaitFor(const std::string& expression, int timeout_ms);
  // Writes a PNG of the page's viewport.
  void Screenshot(const std::filesystem::path& png);

 private:
  // Sends a command (to the page's session unless `browser_level`) and returns its result; throws
  // std::runtime_error on an error answer or after `timeout_ms`.
  nlohmann::json Call(const std::string& method, const nlohmann::json& params, bool browser_level = false,
                      int timeout_ms = 60000);

  int pid_ = -1;
  int to_browser_ = -1;
  int from_browser_ = -1;
  int next_id_ = 1;
  std::string buffer_;
  std::string session_;
  std::filesystem::path profile_dir_;
};

std::string DecodeBase64(const std::string& text);

}  // namespace glintmask::server::testing
