/*
 * Drives the scan screen from three inputs: tracking events, button clicks and the back key.
 * OnEnable subscribes to all but the key, which Update polls, and OnDisable takes the same
 * attachments off again through wiring_. A tracked id is stored in trackedImageID, decides whether
 * Play is enabled, and is turned into a scene name only when Play is pressed. Leaving for a game,
 * the photo scene or the menu goes through StopAR before SceneController is asked for the next
 * scene. The panels, images and buttons may be null, and the code then skips them.
 */
#include "ar/scan/RasaUIManager.h"

#include <algorithm>
#include <cctype>

#include "ar/scan/ARRasaEventManager.h"
#include "economy/energy/EnergySO.h"
#include "platform/input/Input.h"
#include "platform/lives/LivesCounter.h"
#include "platform/render/UiEvents.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"
#include "platform/tracking/ImageTargetService.h"
#include "platform/ui/Selectable.h"
#include "platform/ui_panels/Panels.h"
#include "shell/SceneController.h"

namespace {

std::optional<ZUPType> ParseIgnoringCase(std::string_view text) {
  std::string upper(text);
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return ParseZUPType(upper);
}

void SetInteractable(rt::Button* b, bool on) {
  if (b) b->interactable = on;
}
void SetActive(rt::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
void Show(rt::UIPanel* p) {
  if (p) p->Show();
}
void Hide(rt::UIPanel* p) {
  if (p) p->Hide();
}

}  // namespace

// Only the first two pieces decide, so "ANIMAL_KuraKura_2" is cut into "ANIMAL", "KuraKura" and
// "2", joined to "ANIMAL_KuraKura", matched as ANIMAL_KURAKURA and gives
// "06-MiniGame_Animal_KuraKura". An id without "_" is a single piece, and an empty id still yields
// one empty piece, so pieces[0] exists in either case.
std::optional<std::string> GameSceneOfTrackedId(std::string_view id) {
  // The category and the name: the first two pieces between "_".
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    std::size_t cut = id.find('_', start);
    pieces.push_back(id.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  std::string joined(pieces[0]);
  if (pieces.size() > 1) joined += "_" + std::string(pieces[1]);
  std::optional<ZUPType> kind = ParseIgnoringCase(joined);
  if (!kind) return std::nullopt;
  // This test comes after parsing, so a flavour name that is not a known kind has already returned
  // nothing. It compares the piece as written, while the animal cases below use the kind parsed
  // without regard to case.
  if (pieces[0] == "FLAVOR") return std::string("04-MiniGame_CoinRasa");
  switch (*kind) {
    case ZUPType::ANIMAL_BEBEK: return std::string("08-MiniGame_Animal_Bebek");
    case ZUPType::ANIMAL_GAJAH: return std::string("10-MiniGame_Animal_Gajah");
    case ZUPType::ANIMAL_IKAN: return std::string("09-MiniGame_Animal_Ikan");
    case ZUPType::ANIMAL_KUPUKUPU: return std::string("07-MiniGame_Animal_KupuKupu");
    case ZUPType::ANIMAL_KURAKURA: return std::string("06-MiniGame_Animal_KuraKura");
    default: return std::nullopt;
  }
}

// The click attachments made while the component is active, so exactly these are removed.
struct RasaUIManager::Wiring {
  std::vector<std::pair<rt::Button*, rt::Notification<>::ListenerId>> clicks;
  rt::Notification<>::ListenerId back = 0;
  // The panel service undoes its last step on the back key before the frame's updates run, so
  // the history is looked at when the service is told of the press.
  std::uint64_t backFrame = 0;
  bool backHadHistory = false;
};

void RasaUIManager::Awake() { CheckEnergy(); }

void RasaUIManager::OnEnable() {
  ARRasaEventManager::OnRasaImageTrackedEvent.Subscribe(this, &RasaUIManager::EnableTrackableUI);
  ARRasaEventManager::OnRasaImageLostTrackedEvent.Subscribe(this, &RasaUIManager::DisableTrackableUI);
  wiring_ = std::make_shared<Wiring>();
  auto attach = [this](rt::Button* b, void (RasaUIManager::*op)()) {
    if (!b) return;
    // The click handler holds a reference that it tests before each call, so a click does nothing
    // once that reference is empty. The listener id is stored with its button because OnDisable
    // needs both to detach it.
    rt::Ref<RasaUIManager> self(this);
    wiring_->clicks.emplace_back(b, b->onClick.AddListener([self, op] {
      if (self) (self.get()->*op)();
    }));
  };
  attach(_photoButton, &RasaUIManager::GotoPhotoScene);
  attach(Back_Button, &RasaUIManager::BackToPreviousScene);
  attach(Play_Button, &RasaUIManager::GoToGameScene);
  attach(_openProfileButton, &RasaUIManager::OpenProfilePanel);
  attach(_closeProfileButton, &RasaUIManager::CloseProfilePanel);
  attach(_openAlbumButton, &RasaUIManager::OpenAlbumPanel);
  attach(_nextAlbumButton, &RasaUIManager::ToggleNextAlbum);
  attach(_prevAlbumButton, &RasaUIManager::TogglePrevAlbum);
  attach(_nextCraftButton, &RasaUIManager::ToggleNextCraft);
  attach(_prevCraftButton, &RasaUIManager::TogglePrevCraft);
  // The back listener holds the wiring weakly, so it does not keep it alive, and once OnDisable
  // has reset wiring_ there is nothing left for it to write to.
  std::weak_ptr<Wiring> wiring = wiring_;
  wiring_->back = rt::PanelService::Get().onBack.AddListener([wiring] {
    if (auto w = wiring.lock()) {
      w->backFrame = rt::Engine::Get().frameCount();
      w->backHadHistory = !rt::PanelService::Get().PeekHistory().Empty();
    }
  });
}

void RasaUIManager::OnDisable() {
  ARRasaEventManager::OnRasaImageTrackedEvent.Unsubscribe(this, &RasaUIManager::EnableTrackableUI);
  ARRasaEventManager::OnRasaImageLostTrackedEvent.Unsubscribe(this, &RasaUIManager::DisableTrackableUI);
  if (!wiring_) return;
  for (auto& [button, id] : wiring_->clicks) button->onClick.RemoveListener(id);
  rt::PanelService::Get().onBack.RemoveListener(wiring_->back);
  wiring_.reset();
}

void RasaUIManager::Update() {
  if (!rt::Input::Get().GetKeyDown(rt::kBackKey)) return;
  // This scene answers the back key itself, so the application does not leave.
  if (auto* ui = rt::UiEvents::Find()) ui->ClaimBackKey();
  OnBackButtonPressed();
}

void RasaUIManager::EnableTrackableUI(const std::string& trackableObj) {
  rt::Log::Debug("EnableTrackableUI");
  Hide(_crossHairUI);
  // The id stays set after the target is lost, since DisableTrackableUI only swaps the panels and
  // the crosshair; GoToGameScene therefore works from the latest tracked id.
  trackedImageID = trackableObj;
  // "BLACK" is tested before the underscore because an id may contain both, and such an id must
  // not enable Play.
  if (trackableObj.find("BLACK") != std::string::npos) {
    SetInteractable(_photoButton, false);
    SetInteractable(Play_Button, false);
    if (_playButtonImage) _playButtonImage->sprite = _notPlayableButtonSprite;
  } else if (trackableObj.find('_') != std::string::npos) {
    rt::Log::Debug("Interactable true");
    SetInteractable(_photoButton, true);
    SetInteractable(Play_Button, true);
    if (_playButtonImage) _playButtonImage->sprite = _playableButtonSprite;
  } else {
    SetInteractable(Play_Button, false);
    if (_playButtonImage) _playButtonImage->sprite = _notPlayableButtonSprite;
  }
  for (rt::UIPanel* p : _trackedImageUI) Show(p);
  showCrossHair = false;
}

void RasaUIManager::DisableTrackableUI() {
  rt::Log::Debug("DisableTrackableUI");
  for (rt::UIPanel* p : _trackedImageUI) Hide(p);
  Show(_crossHairUI);
  showCrossHair = true;
}

void RasaUIManager::GoToGameScene() {
  if (auto scene = GameSceneOfTrackedId(trackedImageID)) LoadScene(*scene);
}

void RasaUIManager::LoadScene(const std::string& sceneName) {
  // The life is consumed first, and only success stops the tracker and changes scene. When none
  // can be consumed, or no lives counter is set, scanning goes on behind the energy pop-up.
  if (_livesManager && _livesManager->ConsumeLife()) {
    StopAR();
    SceneController::GoToSceneAsync(OriginScene(), sceneName, true);
  } else {
    ShowEnergyDrainPopUp();
  }
}

void RasaUIManager::GotoPhotoScene() {
  StopAR();
  SceneController::GoToSceneAsync(OriginScene(), kPhotoScene, true);
}

void RasaUIManager::StopAR() {
  if (auto* tracker = rt::ImageTargetService::Find()) tracker->SetTrackerEnabled(false);
  rt::Log::Debug("AR Stopped");
}

void RasaUIManager::ShowEnergyDrainPopUp() { Show(_energyDrainPopUp); }

void RasaUIManager::OnBackButtonPressed() {
  const bool toldThisFrame = wiring_ && wiring_->backFrame == rt::Engine::Get().frameCount();
  // If the panel service reported a back press in this same frame, the answer saved by the
  // listener is used, because the history may have lost its last entry by now. With one open panel
  // in the history, a fresh look could find it empty and leave the scene on the press that was
  // meant to close the panel. Without such a report the history is read directly.
  const bool history = toldThisFrame ? wiring_->backHadHistory : !rt::PanelService::Get().PeekHistory().Empty();
  if (history) {
    rt::Log::Info("Nav Data has navigation history");
    return;
  }
  // The on-screen back button calls this method directly, so the history check applies only to the
  // back key.
  BackToPreviousScene();
}

void RasaUIManager::BackToPreviousScene() { StartCoroutine(BackRoutine()); }

rt::Routine RasaUIManager::BackRoutine() {
  StopAR();
  // The scene name is copied before the wait, so nothing after the wait reads the component.
  const std::string origin = OriginScene();
  co_await rt::EndOfFrame();
  SceneController::GoToSceneAsync(origin, kMenuScene, true);
}

void RasaUIManager::OpenProfilePanel() {
  Hide(_crossHairUI);
  // Being added to the history makes OnBackButtonPressed stay in the scene on the next back press
  // while this entry is there.
  if (_profileUI) rt::PanelService::Get().ShowHide({_profileUI->key()}, {}, /*addToHistory=*/true);
}

// Opening the profile hides the crosshair without touching showCrossHair, which still tells
// whether a target is tracked. Closing uses it to bring the crosshair back only when nothing is
// tracked.
void RasaUIManager::CloseProfilePanel() {
  Hide(_profileUI);
  if (showCrossHair)
    Show(_crossHairUI);
  else
    Hide(_crossHairUI);
}

void RasaUIManager::OpenAlbumPanel() {
  Hide(_crossHairUI);
  Show(_albumElement);
  RefreshAlbumView();
}

// Puts the album back on its first page whatever page was open before. The pagers and _albumType
// are reset together, because the toggle methods choose their pages from _albumType alone.
void RasaUIManager::RefreshAlbumView() {
  if (_albumFlavor) _albumFlavor->Hide(true);
  if (_albumSpecial) _albumSpecial->Hide(true);
  if (_albumAnimal) _albumAnimal->Show(true);
  SetInteractable(_prevAlbumButton, false);
  SetActive(_prevAlbumButtonOffImage, true);
  SetActive(_prevAlbumButtonOnImage, false);
  SetInteractable(_nextAlbumButton, true);
  SetActive(_nextAlbumButtonOffImage, false);
  SetActive(_nextAlbumButtonOnImage, true);
  _albumType = AlbumType::Animal;
}

// Stepping relies on the consecutive values of AlbumType: Animal is 1, so one step gives 2,
// Flavor. Leaving Animal lights the previous pager, and reaching Special turns the next pager off,
// which keeps presses from stepping past 3. The other pager already has the right state and is
// left alone.
void RasaUIManager::ToggleNextAlbum() {
  const AlbumType before = _albumType;
  _albumType = AlbumType(int(_albumType) + 1);
  using Dir = rt::UIPanel::MoveDirection;
  if (before == AlbumType::Animal)
    TurnAlbumPage(_albumAnimal, _albumFlavor, Dir::Right, _prevAlbumButton, _prevAlbumButtonOnImage,
                  _prevAlbumButtonOffImage, true);
  else if (before == AlbumType::Flavor)
    TurnAlbumPage(_albumFlavor, _albumSpecial, Dir::Left, _nextAlbumButton, _nextAlbumButtonOnImage,
                  _nextAlbumButtonOffImage, false);
}

void RasaUIManager::TogglePrevAlbum() {
  const AlbumType before = _albumType;
  _albumType = AlbumType(int(_albumType) - 1);
  using Dir = rt::UIPanel::MoveDirection;
  if (before == AlbumType::Flavor)
    TurnAlbumPage(_albumFlavor, _albumAnimal, Dir::Right, _prevAlbumButton, _prevAlbumButtonOnImage,
                  _prevAlbumButtonOffImage, false);
  else if (before == AlbumType::Special)
    TurnAlbumPage(_albumSpecial, _albumFlavor, Dir::Left, _nextAlbumButton, _nextAlbumButtonOnImage,
                  _nextAlbumButtonOffImage, true);
}

void RasaUIManager::TurnAlbumPage(rt::UIPanel* hide, rt::UIPanel* show, rt::UIPanel::MoveDirection flavorDirection,
                                  rt::Button* pager, rt::GameObject* pagerOn, rt::GameObject* pagerOff, bool lit) {
  // Flavor takes part in every page turn, either coming or going, so its direction must be set
  // before Hide and Show start to move it. For example, it comes in with Right from Animal and
  // goes with Left towards Special.
  if (_albumFlavor) _albumFlavor->moveDirection = flavorDirection;
  Hide(hide);
  Show(show);
  SetInteractable(pager, lit);
  SetActive(pagerOn, lit);
  SetActive(pagerOff, !lit);
}

void RasaUIManager::ToggleNextCraft() { ShowCraftPage(/*second=*/true); }

void RasaUIManager::TogglePrevCraft() { ShowCraftPage(/*second=*/false); }

void RasaUIManager::ShowCraftPage(bool second) {
  // The pager towards the page shown goes unlit and takes no press; the other one lights up.
  SetInteractable(_nextCraftButton, !second);
  SetInteractable(_prevCraftButton, second);
  SetActive(_nextCraftOnButton, !second);
  SetActive(_nextCraftOffButton, second);
  SetActive(_prevCraftOnButton, second);
  SetActive(_prevCraftOffButton, !second);
  Hide(second ? _craft12 : _craft34);
  Show(second ? _craft34 : _craft12);
}

// Sets only the picture of the Play button, not whether it can be pressed. A missing energy record
// counts as no energy. Awake runs this once, and later tracking events replace the picture
// according to the tracked id.
void RasaUIManager::CheckEnergy() {
  if (!_playButtonImage) return;
  const bool energy = _energySo && _energySo->CurrentEnergy().Value() > 0;
  _playButtonImage->sprite = energy ? _playableButtonSprite : _notPlayableButtonSprite;
}

std::string RasaUIManager::OriginScene() const { return gameObject().scene().name(); }
