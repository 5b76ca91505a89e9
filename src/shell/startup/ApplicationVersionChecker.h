#pragma once
// Asks the game server for the published version and shows the update pop-up when the
// installed version differs from it in any way (text comparison, no ordering); the pop-up's
// button opens the game's store page.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/ui_panels/Panels.h"
#include "server/protocol/HostingData.h"

class ApplicationVersionChecker : public rt::Component {
 public:
  static constexpr const char* kStorePrefix = "market://details?id=";

  const HostingData* hostData = nullptr;  // the defaults of HostingData when not set
  rt::Ref<rt::UIPanel> popUpVersion;
  std::string gamePackageName = "com.ruvelkant.glintmask";
  rt::Notification<> onCheckStarted, onCheckCompleted;
  bool testMode = false;
  // Fired after a comparison with the installed and published versions and whether the
  // pop-up is shown.
  rt::Notification<const std::string&, const std::string&, bool> onVersionCompared;

  void Start() override;
  void CheckGameVersion();
  void GoToStore();
  std::string StoreAddress() const { return kStorePrefix + gamePackageName; }

 private:
  void OnAnswer(const std::string& text);
};
