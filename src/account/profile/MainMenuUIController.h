/*
 * Declares a component that ties four menu buttons to their actions while it is enabled and
 * remembers what it attached.
 */
#pragma once
// The main menu's buttons: the leaderboard over this scene, the profile panel, and the
// online/offline switch.
#include <memory>
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/ui/Selectable.h"
#include "shell/connectivity/InternetStatusMode.h"

class MainMenuUIController : public rt::Component {
 public:
  static constexpr std::string_view kLeaderboardScene = "01-Menu_Leaderboard";
  static constexpr std::string_view kProfileCategory = "DA Rizi Scene";
  static constexpr std::string_view kProfilePanel = "Profile";

  rt::Ref<rt::Button> _leaderboardButton;
  rt::Ref<rt::Button> _profileButton;
  rt::Ref<rt::Button> _offlineButton;
  rt::Ref<rt::Button> _onlineButton;
  std::shared_ptr<InternetStatusMode> _internetModeUserData;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OpenLeaderboard();
  void OpenProfile();
  void SetMode(InternetMode mode);

  // An id belongs to the button that issued it, so the two are stored as a pair; removal then
  // still works if a public button field is reassigned meanwhile.
  struct Listening {
    rt::Ref<rt::Button> button;
    rt::Notification<>::ListenerId id;
  };
  std::vector<Listening> listening_;
};
