#pragma once
// The scan screen: the crosshair while nothing is tracked, the tracked-target panels and the
// Play and photo buttons by the tracked id, the game launch for one unit of energy, the
// album's three pages and the two recipe pages, the profile panel and the ways out of the
// scene, each of which switches the image-target tracker off first.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui_panels/Panels.h"
#include "shared/SharedTypes.h"

class EnergySO;

namespace rt {
class Button;
class GameObject;
class LivesCounter;
}  // namespace rt

enum class AlbumType : std::int32_t { Animal = 1, Flavor = 2, Special = 3 };

// The game scene that Play opens for a tracked id: "FLAVOR_..." opens the flavour game, an
// animal id (case ignored) its animal game; none for any other id.
std::optional<std::string> GameSceneOfTrackedId(std::string_view trackedId);

class RasaUIManager : public rt::Component {
 public:
  static constexpr const char* kPhotoScene = "03-AR-Photo";
  static constexpr const char* kMenuScene = "01-Menu_Login";

  rt::LivesCounter* _livesManager = nullptr;
  std::shared_ptr<EnergySO> _energySo;
  bool showCrossHair = true;
  std::string trackedImageID;
  AlbumType _albumType = AlbumType::Animal;

  rt::Button* Back_Button = nullptr;
  rt::Button* Play_Button = nullptr;
  std::vector<rt::UIPanel*> _trackedImageUI;
  rt::UIPanel* _crossHairUI = nullptr;
  rt::UIPanel* _profileUI = nullptr;
  rt::UIPanel* _energyDrainPopUp = nullptr;
  rt::UIPanel* _albumElement = nullptr;
  rt::UIPanel* _albumFlavor = nullptr;
  rt::UIPanel* _albumAnimal = nullptr;
  rt::UIPanel* _albumSpecial = nullptr;
  rt::UIPanel* _craft34 = nullptr;
  rt::UIPanel* _craft12 = nullptr;
  rt::Button* _photoButton = nullptr;
  rt::Button* _openProfileButton = nullptr;
  rt::Button* _closeProfileButton = nullptr;
  rt::Button* _openAlbumButton = nullptr;
  rt::Button* _nextAlbumButton = nullptr;
  rt::Button* _prevAlbumButton = nullptr;
  rt::GameObject* _nextAlbumButtonOnImage = nullptr;
  rt::GameObject* _prevAlbumButtonOnImage = nullptr;
  rt::GameObject* _nextAlbumButtonOffImage = nullptr;
  rt::GameObject* _prevAlbumButtonOffImage = nullptr;
  rt::Button* _nextCraftButton = nullptr;
  rt::Button* _prevCraftButton = nullptr;
  rt::GameObject* _nextCraftOnButton = nullptr;
  rt::GameObject* _prevCraftOnButton = nullptr;
  rt::GameObject* _nextCraftOffButton = nullptr;
  rt::GameObject* _prevCraftOffButton = nullptr;
  rt::Sprite _playableButtonSprite;
  rt::Sprite _notPlayableButtonSprite;
  rt::Image* _playButtonImage = nullptr;

  void EnableTrackableUI(const std::string& trackableObj);
  void DisableTrackableUI();
  void GoToGameScene();
  void LoadScene(const std::string& sceneName);
  void GotoPhotoScene();
  void StopAR();
  void ShowEnergyDrainPopUp();
  void OnBackButtonPressed();
  void BackToPreviousScene();
  void OpenProfilePanel();
  void CloseProfilePanel();
  void OpenAlbumPanel();
  void RefreshAlbumView();
  void ToggleNextAlbum();
  void TogglePrevAlbum();
  void ToggleNextCraft();
  void TogglePrevCraft();
  void CheckEnergy();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Wiring;
  rt::Routine BackRoutine();
  void ShowCraftPage(bool second);
  // One row of the album's paging table: the Flavor page's direction is set first, then one
  // page goes, one comes, and one pager changes its state and look.
  void TurnAlbumPage(rt::UIPanel* hide, rt::UIPanel* show, rt::UIPanel::MoveDirection flavorDirection,
                     rt::Button* pager, rt::GameObject* pagerOn, rt::GameObject* pagerOff, bool lit);
  std::string OriginScene() const;
  std::shared_ptr<Wiring> wiring_;
};
