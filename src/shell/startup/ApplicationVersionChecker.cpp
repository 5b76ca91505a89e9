/*
 * Carries a version check from request to result: Start triggers CheckGameVersion unless testMode
 * is set, and the answer passes through OnAnswer, which compares the two texts, shows or hides the
 * pop-up and then tells the listeners.
 */
#include "shell/startup/ApplicationVersionChecker.h"

#include "platform/app/Application.h"
#include "platform/runtime/Log.h"
#include "server/backend/BackendController.h"
#include "server/protocol/ZUPVersionResponse.h"

void ApplicationVersionChecker::Start() {
  if (!testMode) CheckGameVersion();
}

void ApplicationVersionChecker::CheckGameVersion() {
  onCheckStarted.Invoke();
  // Must outlive the reference below, which binds to it when hostData is null.
  const HostingData defaults;
  const HostingData& host = hostData ? *hostData : defaults;
  BackendController::TryFetchGameVersion(host.VersionAddress())
      .Subscribe([this](const std::string& text) { OnAnswer(text); },
                 [this](const rx::Error& e) {
                   rt::Log::Info("Version check failed: " + e.message);
                   onCheckCompleted.Invoke();
                 })
      .AddTo(*this);
}

void ApplicationVersionChecker::OnAnswer(const std::string& text) {
  // Raised before parsing, so listeners hear the end of the check even when the answer turns out
  // unusable.
  onCheckCompleted.Invoke();
  auto answer = BackendController::DeserializeWebResponse<ZUPVersionResponse>(text);
  // An answer without a version tells nothing: the pop-up stays as it is.
  if (!answer || !answer->data) {
    rt::Log::Warning("Version answer without a version; nothing compared");
    return;
  }
  const std::string& installed = rt::Application::version();
  const std::string& published = answer->data->version;
  // Installed 1.2.0 against published 1.1.0 differs too, so a newer build also shows the pop-up.
  const bool differs = installed != published;
  if (auto* popup = popUpVersion.get()) {
    if (differs) popup->Show(false);
    else popup->Hide(false);
  }
  onVersionCompared.Invoke(installed, published, differs);
}

void ApplicationVersionChecker::GoToStore() { rt::Application::OpenURL(StoreAddress()); }
