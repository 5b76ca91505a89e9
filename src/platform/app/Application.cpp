/*
 * Keeps the process-wide application state in one object and passes requests on to whichever
 * backend is installed. An address is recorded and logged, then given to the hook, then to the
 * system; a quit request goes to the engine.
 */
#include "platform/app/Application.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

namespace rt {
namespace {

struct State {
  Application::Backend backend;
  std::vector<std::string> openedList;
  std::string version = GLINTMASK_VERSION;
  std::string clipboard;
  std::function<void(const std::string&)> opened;
  int targetFrameRate = 0;
};

// Built on the first call, so code running during static initialisation can use it too.
State& S() {
  static State s;
  return s;
}

}  // namespace

void Application::SetBackend(Backend backend) { S().backend = std::move(backend); }

bool Application::OpenURL(const std::string& url) {
  S().openedList.push_back(url);
  Log::Info("Opening address " + url);
  // The hook hears of the address before the system tries it, so also when opening fails or no
  // opener is installed.
  if (S().opened) S().opened(url);
  if (!S().backend.openURL) return false;
  bool ok = S().backend.openURL(url);
  if (!ok) Log::Warning("The system could not open " + url);
  return ok;
}

const std::vector<std::string>& Application::openedURLs() { return S().openedList; }
void Application::ClearRecord() { S().openedList.clear(); }
void Application::SetOpenedHook(std::function<void(const std::string&)> hook) { S().opened = std::move(hook); }

void Application::Quit() {
  Log::Info("Quitting");
  if (Engine::Exists()) Engine::Get().RequestQuit();
}

void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
int Application::targetFrameRate() { return S().targetFrameRate; }

const std::string& Application::version() { return S().version; }
void Application::SetVersionForTesting(std::string version) {
  S().version = version.empty() ? std::string(GLINTMASK_VERSION) : std::move(version);
}

std::string Application::ClipboardText() {
  // An installed clipboard reader wins even when it returns empty text; the process's own text
  // shows only without one.
  if (S().backend.clipboardText) return S().backend.clipboardText();
  return S().clipboard;
}

void Application::SetClipboardText(std::string text) { S().clipboard = std::move(text); }

}  // namespace rt
