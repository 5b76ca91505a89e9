/*
 * Builds the biscuit-throwing scene from one JSON file: camera and backdrop first, then a store of
 * object templates, the controller, the spawner, the HUD and the end panel, and last the listeners
 * that join them. The controller's events drive the play: the intro event places the first
 * character, the play event opens the biscuit buttons, the bonus events switch the spawner, and
 * the end event shows the result. Templates hold copies of the values read from the JSON, because
 * they run after the build function has returned. Listeners hold references to scene components
 * instead, so those components must live as long as the events that call them.
 */
#include "scenes/coinrasa/CoinRasaScene.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "minigame/AnimationBehavior.h"
#include "minigame/AutoDespawner.h"
#include "minigame/end/MiniGame_AudioManager.h"
#include "minigame/flavour/MinigameRasaController.h"
#include "minigame/flavour/View_BiscuitButton.h"
#include "minigame/flavour/View_BiscuitObject.h"
#include "minigame/flavour/View_MiniGameARAnimal.h"
#include "minigame/flavour/View_TargetObject.h"
#include "minigame/flavour/View_TargetSpawner.h"
#include "platform/animation/Animator.h"
#include "platform/bodies3d/Collider3D.h"
#include "platform/bodies3d/Rigidbody3D.h"
#include "platform/camera/Camera.h"
#include "platform/mesh/Model.h"
#include "platform/render/LayoutGroup.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/tracking/CameraBackground.h"
#include "platform/tracking/ImageTargetService.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui_panels/Panels.h"
#include "presentation/ChangeImageAndBlink.h"
#include "scenes/SceneData.h"
#include "scenes/SceneParts.h"
#include "scenes/animalkit/AnimalKit.h"

namespace scenes {
namespace {

using nlohmann::json;

// Shows the camera's pictures behind the scene for as long as it exists, without looking
// for cards in them; the camera is left as it was found.
class CameraPictureOnly : public rt::Component {
 public:
  // Without an image target service there is nothing to switch, and the flag keeps its value.
  // Otherwise the camera is turned on and the tracker off, so pictures arrive but no cards are
  // searched for.
  void OnEnable() override {
    auto* s = rt::ImageTargetService::Find();
    if (!s) return;
    // Read before the camera is switched on; asked afterwards, the service would report a running
    // camera and OnDisable could not tell who had started it.
    switchedOn_ = !s->CameraOn();
    s->SetCameraOn(true);
    s->SetTrackerEnabled(false);
  }
  // Undoes one of two cases. A camera that was off before OnEnable is switched off again; one that
  // was already running stays on and gets back the tracker that OnEnable disabled.
  void OnDisable() override {
    auto* s = rt::ImageTargetService::Find();
    if (!s) return;
    if (switchedOn_)
      s->SetCameraOn(false);
    else
      s->SetTrackerEnabled(true);
    // Cleared because a later OnEnable that finds no service returns before setting it; a stale
    // true would then let the next OnDisable switch off a camera that this component never
    // started.
    switchedOn_ = false;
  }

 private:
  // True while this component is the one that turned the camera on.
  bool switchedOn_ = false;
};

// The match is exact and case-sensitive. A name that fits none of the four gives nullopt, which
// CharacterTemplate takes to mean that the state gets no announcer.
std::optional<AnimalAnimationState> AnimationStateNamed(const std::string& name) {
  if (name == "POP") return AnimalAnimationState::POP;
  if (name == "IDLE") return AnimalAnimationState::IDLE;
  if (name == "HIT") return AnimalAnimationState::HIT;
  if (name == "EAT") return AnimalAnimationState::EAT;
  return std::nullopt;
}

// The characters' state machine from the "states" list: each state plays the model's clip of
// that name (a clip that only times the state when the model has none) and goes on to `next`.
std::shared_ptr<rt::AnimatorController> CharacterMachine(const rt::ModelAsset* model, const json& states) {
  // The states keep the order of the JSON list. A null model is allowed: every state then gets a
  // stand-alone clip, so the machine still runs its timing with nothing drawn.
  auto c = std::make_shared<rt::AnimatorController>();
  c->name = model ? model->name : "Character";
  for (const json& st : states) {
    std::string clipName = st.value("clip", std::string());
    // The model's clip is copied, not referenced, so setting `loop` below changes this machine
    // alone and not the model asset. The clip made for a missing name lasts 0.8 unless the state
    // gives a "length".
    rt::AnimationClip clip = model && model->FindClip(clipName) ? *model->FindClip(clipName)
                                                                 : rt::AnimationClip(clipName, st.value("length", 0.8f));
    // The JSON decides looping even for a clip taken from the model: a state without "loop" plays
    // once, whatever the model's clip says.
    clip.loop = st.value("loop", false);
    c->states.push_back({st.value("name", std::string()), st.value("announces", std::string()), clip, 1,
                         st.value("next", std::string())});
  }
  return c;
}

// A character of `kind`: the model of that name scaled up, its state machine with an announcer
// on each state that names one, its box and its target component.
rt::Prefab& CharacterTemplate(PrefabStore& store, ZUPType kind, const json& characters) {
  // All settings are read here, once per template. The lambda keeps copies of them and shares
  // ownership of the model and the machine, so it stays usable when the JSON is gone.
  const std::string name(ToString(kind));
  std::shared_ptr<const rt::ModelAsset> model = rt::ModelNamed(name);
  if (!model) rt::Log::Warning("flavour game: no model '" + name + "'; the character is not drawn");
  const json states = characters.value("states", json::array());
  // One machine is shared by all characters made from this template. What differs between
  // characters, the announcers and the animator, is created inside the lambda.
  auto machine = CharacterMachine(model.get(), states);
  const float scale = characters.value("scale", 1000.0f);
  const rt::Vec3 size = Vec3Of(characters, "collider", {0.06f, 0.056f, 0.03f});
  // With the default values the box stands on the object's origin: its centre height 0.028 is half
  // of its height 0.056, so it reaches from y 0 to y 0.056. Change the two settings together to
  // keep that.
  const rt::Vec3 centre = Vec3Of(characters, "colliderCenter", {0, 0.028f, 0});
  return store.Add(name, [=](rt::GameObject& o) {
    if (model) rt::BuildModelInto(o, *model);
    o.transform().SetLocalScale({scale, scale, scale});
    auto& animator = o.AddComponent<rt::Animator>();
    for (const json& st : states)
      if (auto announced = AnimationStateNamed(st.value("announces", std::string()))) {
        // Made anew for each character, so no two characters share an announcer. It is tied to its
        // state by name, the same "name" that CharacterMachine gives the state.
        auto behaviour = std::make_shared<AnimationBehavior>();
        behaviour->State = *announced;
        animator.AddBehaviour(st.value("name", std::string()), behaviour);
      }
    // Set after the loop, so the announcers are already attached when the animator receives its
    // states.
    animator.SetController(machine);
    auto& box = o.AddComponent<rt::BoxCollider3D>();
    box.size = size;
    box.center = centre;
    auto& target = o.AddComponent<View_TargetObject>();
    target.tipeZup = kind;
    // Both components sit on the same object, so this pointer stays good as long as the character
    // itself.
    target._targetAnimator = &animator;
  });
}

// A thrown biscuit of `kind` drawn by `modelName`.
rt::Prefab& BiscuitTemplate(PrefabStore& store, ZUPType kind, const std::string& modelName, const json& biscuit) {
  // Kinds differ in model and `tipeZup` only; scale, radius, mass, gravity and life time come from
  // the shared "biscuit" section, so every biscuit flies alike. By default the sphere reaches from
  // y 0.007 to y 0.043, which is 0.025 less and plus 0.018.
  std::shared_ptr<const rt::ModelAsset> model = rt::ModelNamed(modelName);
  if (!model) rt::Log::Warning("flavour game: no model '" + modelName + "'; the biscuit is not drawn");
  const float scale = biscuit.value("scale", 250.0f);
  const float radius = biscuit.value("radius", 0.018f);
  const rt::Vec3 centre = Vec3Of(biscuit, "center", {0, 0.025f, 0});
  const float mass = biscuit.value("mass", 2.25f);
  const float gravityScale = biscuit.value("gravityScale", 10.0f);
  const float lifeTime = biscuit.value("lifeTime", 3.0f);
  // The prefix keeps the biscuit's name apart from the character's, which is the bare name of the
  // kind in the same store.
  return store.Add("Biscuit " + std::string(ToString(kind)), [=](rt::GameObject& o) {
    if (model) rt::BuildModelInto(o, *model);
    o.transform().SetLocalScale({scale, scale, scale});
    auto& body = o.AddComponent<rt::Rigidbody3D>();
    body.SetMass(mass);
    body.SetGravityScale(gravityScale);
    auto& sphere = o.AddComponent<rt::SphereCollider3D>();
    sphere.radius = radius;
    sphere.center = centre;
    // Biscuits that miss, or fall away after a hit, leave by themselves.
    o.AddComponent<AutoDespawner>().despawnDelay = lifeTime;
    o.AddComponent<View_BiscuitObject>().tipeZup = kind;
  });
}

// Makes one template for each entry that names a kind and keeps the order of the list. Entries
// without a known kind are logged and skipped, so the result can be shorter than the JSON list, or
// empty.
std::vector<ARAnimalTargetData> TargetList(PrefabStore& store, const json& kinds, const json& characters) {
  std::vector<ARAnimalTargetData> list;
  for (const json& k : kinds) {
    // An entry that is not a string is passed on as an empty name, because asking json for a
    // string there would throw.
    auto kind = ParseZUPType(k.is_string() ? k.get<std::string>() : std::string());
    if (!kind) {
      rt::Log::Warning("flavour game: '" + k.dump() + "' names no kind; left out");
      continue;
    }
    ARAnimalTargetData d;
    d.tipeZup = *kind;
    // The list holds only the template's address. The store owns the template and must outlive
    // whatever spawns from this list.
    d._rasaObject = &CharacterTemplate(store, *kind, characters);
    list.push_back(d);
  }
  return list;
}

}  // namespace

// The order matters: the store comes before the templates put in it, and the HUD and the end panel
// come before the listeners that refer to them. The section references point into `data`, which
// ends with this function, so nothing that runs later may keep one.
void BuildCoinRasaScene(rt::Scene& scene) {
  const json data = LoadSceneData("minigame/flavour.json");
  const json& cameraData = Section(data, "camera");
  const json& pictureData = Section(data, "picture");
  const json& parentData = Section(data, "targetParent");
  const json& characters = Section(data, "characters");
  const json& biscuitData = Section(data, "biscuit");
  const json& buttonData = Section(data, "buttons");
  const json& gaugeData = Section(data, "gauge");
  const json& introData = Section(data, "intro");
  // The camera at the origin looking along +z, as the throws assume.
  rt::Camera& camera = AddArCamera(scene, cameraData, 1.0f, 1000.0f);
  const float screenW = float(camera.pixelWidth);

  // The camera picture behind everything; the drawn backdrop until (or unless) it comes. The
  // game's camera keeps its own field of view: the picture is only a backdrop.
  rt::CameraBackground& background = AddCameraPicture(scene, camera, pictureData.value("fill", true));
  // Relies on AddCameraPicture having put a RawImage on the background object; the pointer is used
  // unchecked.
  background.gameObject().GetComponent<rt::RawImage>()->texture = pictureData.value("backdrop", std::string("bg_rasa"));
  background.gameObject().AddComponent<CameraPictureOnly>();

  // One store for the whole scene: characters, biscuits and the button template go into it, and it
  // is handed to AddHudWidgets as well.
  auto& store = scene.CreateObject("Templates").AddComponent<PrefabStore>();

  // The controller.
  auto& game = scene.CreateObject("GameController").AddComponent<MinigameRasaController>();
  game.maxTime = Section(data, "controller").value("maxTime", 60);

  // Where the characters stand, and the spawner that places them.
  auto& parent = scene.CreateObject("TargetParent");
  // By default 155 in front of the camera and 52 below its line of sight, turned half round about
  // the vertical axis.
  parent.transform().SetPosition(Vec3Of(parentData, "position", {0, -52, 155}));
  parent.transform().SetRotation(rt::Quat::Euler(Vec3Of(parentData, "rotation", {0, 180, 0})));
  auto& spawner = scene.CreateObject("TargetSpawner").AddComponent<View_TargetSpawner>();
  spawner.targetParent = &parent.transform();
  spawner.targetList = TargetList(store, data.value("targets", json::array()), characters);
  spawner.targetSpecialList = TargetList(store, data.value("specialTargets", json::array()), characters);

  // The biscuit kinds, in button order.
  std::vector<ARAnimalBiscuitData> biscuits;
  // The position in this list decides the position of the button. A skipped entry leaves no gap,
  // since only accepted kinds are appended.
  for (const json& b : data.value("biscuits", json::array())) {
    auto kind = ParseZUPType(b.value("kind", std::string()));
    if (!kind) {
      rt::Log::Warning("flavour game: biscuit '" + b.dump() + "' names no kind; left out");
      continue;
    }
    ARAnimalBiscuitData d;
    d.tipeZup = *kind;
    d._rasaObject = &BiscuitTemplate(store, *kind, b.value("model", std::string()), biscuitData);
    d._buttonImage = rt::Sprite(b.value("button", std::string("biscuit_bebek")));
    biscuits.push_back(d);
  }
  const rt::Vec2 buttonSize = Vec2Of(buttonData, "size", {124, 124});
  const std::string throwSound = buttonData.value("sound", std::string("sfx_pop"));
  // Sizes and the sound name are captured by value, as buttons are made from this template after
  // the local variables here are gone.
  rt::Prefab& buttonTemplate = store.Add("BiscuitButton", [=](rt::GameObject& o) {
    o.AddComponent<rt::RectTransform>().sizeDelta = buttonSize;
    auto& image = o.AddComponent<rt::Image>();
    image.preserveAspect = true;
    auto& button = o.AddComponent<rt::Button>();
    button.interactable = false;  // until play starts
    // This listener does nothing but play the sound. It belongs to the button object, so each
    // button made from the template plays it for its own clicks.
    button.onClick.AddListener([throwSound] { rt::ButtonSoundPlayer::Get().Play(throwSound); });
    o.AddComponent<View_BiscuitButton>().buttonImage = &image;
  });

  // The screen: HUD with the gauge, the button row, the intro and the end of the game.
  auto& canvas = scene.CreateObject("Canvas");
  auto& hudObject = scene.CreateObject("HUD", &canvas.transform());
  auto& hud = hudObject.AddComponent<View_MiniGameARAnimal>();
  ChangeImageAndBlink& warning = AddHudWidgets(scene, store, hud, Section(data, "hud"));

  const rt::Vec2 gaugeAt = Vec2Of(gaugeData, "position", {0, 440});
  const rt::Vec2 gaugeSize = Vec2Of(gaugeData, "size", {480, 64});
  auto& gaugeFrame = Widget(scene, "GaugeFrame", hudObject.transform(), gaugeAt, gaugeSize);
  gaugeFrame.AddComponent<rt::Image>().sprite = rt::Sprite(gaugeData.value("frame", std::string("gauge_frame")));
  // The fill is a child of the frame with no offset and the same size, so it covers the frame
  // exactly and moves with it.
  auto& gaugeFill = Widget(scene, "GaugeFill", gaugeFrame.transform(), {0, 0}, gaugeSize);
  auto& fill = gaugeFill.AddComponent<rt::Image>();
  fill.sprite = rt::Sprite(gaugeData.value("fill", std::string("gauge_fill")));
  // The fill amount needs this image type. The gauge starts at 0 and then follows OnGaugeUpdated.
  fill.type = rt::Image::Type::Filled;
  fill.SetFillAmount(0);
  hud._gaugeBar = &fill;
  auto& bonusLabel = Label(scene, "BonusLabel", hudObject.transform(), {0, 370}, 56);
  bonusLabel.text = gaugeData.value("label", std::string("BONUS!"));
  // Hidden at first; the two bonus listeners below switch it together with the spawner.
  bonusLabel.SetEnabled(false);

  // The row is as wide as the camera's picture and as high as one button; the layout group spaces
  // the buttons within it.
  auto& row = Widget(scene, "BiscuitButtons", hudObject.transform(), Vec2Of(buttonData, "position", {0, -540}),
                     {screenW, buttonSize.y});
  row.AddComponent<rt::HorizontalLayoutGroup>().spacing = buttonData.value("spacing", 12.0f);
  hud.biscuitButtonTemplate = &buttonTemplate;
  hud.biscuitParentTransform = &row.transform();
  hud.biscuitData = biscuits;

  StartPlayButton& start = AddIntro(scene, canvas.transform(), introData, [&game] { game.StartPlay(); });
  // Below the character, so that the player sees who waits for the biscuits.
  if (auto* rect = start.gameObject().GetComponent<rt::RectTransform>())
    rect->anchoredPosition = Vec2Of(introData, "buttonPosition", {0, -300});
  // A child of the intro panel, so it is shown and hidden along with the panel and needs no
  // listener.
  auto& hint = Label(scene, "IntroHint", start.panel->transform(), {0, 330}, 32);
  hint.text = introData.value("hint", std::string("Lempar biskuit yang bentuknya sama!"));
  if (auto* rect = hint.gameObject().GetComponent<rt::RectTransform>()) rect->sizeDelta = {680, 60};

  EndOfGameParts end = AddEndOfGame(scene, canvas.transform(), Section(data, "endOfGame"), GameID::Voze);
  // The HUD borrows these parts from the end-of-game set, which is why AddEndOfGame has to run
  // first.
  hud._resultScore = end.resultScore;
  hud._livesManager = end.energy;
  hud._popUpEnergyDrain = end.energyDrain;

  // Which notification drives what.
  ShowOnHud(game, hud);
  game.OnGaugeUpdated.AddListener([&hud](float g) { hud.UpdateGaugeBarUI(g); });
  // The danger listeners come as a pair: what starting changes, the picture and the blinking,
  // finishing puts back. An effect added to one needs its reverse in the other.
  game.OnDangerTimeStarted.AddListener([&warning] {
    warning.StartChangeImage();
    warning.StartBlink();
  });
  game.OnDangerTimeFinished.AddListener([&warning] {
    warning.SetDefaultImage();
    warning.StopBlink();
  });
  // The buttons are closed during the intro although a character is already standing there, so no
  // biscuit can be thrown by tapping before play begins.
  game.OnGameStateIntroEvent.AddListener([&hud, &spawner] {
    hud.ToggleAllBiscuitButton(false);
    spawner.SpawnNewTarget();  // the first character stands there from the start
  });
  game.OnGameStatePlayEvent.AddListener([&hud] { hud.ToggleAllBiscuitButton(true); });
  game.OnGameStateEndEvent.AddListener([&hud] { hud.ToggleAllBiscuitButton(false); });
  game.OnBonusActiveEvent.AddListener([&spawner, &bonusLabel] {
    spawner.ToggleBonusSpawn(true);
    bonusLabel.SetEnabled(true);
  });
  game.OnBonusEndEvent.AddListener([&spawner, &bonusLabel] {
    spawner.ToggleBonusSpawn(false);
    bonusLabel.SetEnabled(false);
  });
  // `end` is a local struct, so a listener must not capture it by reference. Binding the panel
  // itself first lets the lambda refer to the scene's object, which remains after this function
  // returns; `sounds` below does the same.
  rt::UIPanel& result = *end.result;
  game.OnGameStateEndEvent.AddListener([&result] { result.Show(); });
  end.retry->onClick.AddListener([&hud] { hud.RestartGame(); });
  end.board->onClick.AddListener([&hud] { hud.ShowLeaderboard(); });
  end.home->onClick.AddListener([&hud] { hud.GoToHomeScene(); });
  SubmitScoreOn(game.sendScoreEvent, *end.sender);

  MiniGame_AudioManager& sounds = *end.sounds;
  // Each cue is looked up now, while `end` exists, and its result is kept in the lambda. The event
  // later plays the stored cue without another lookup.
  game.OnCorrectBiscuitEvent.AddListener([&sounds, s = end.Cue("correct", "sfx_coin")] { sounds.PlaySFX(s); });
  game.OnWrongBiscuitEvent.AddListener([&sounds, s = end.Cue("wrong", "sfx_hit")] { sounds.PlaySFX(s); });
  game.OnBonusActiveEvent.AddListener([&sounds, s = end.Cue("bonus", "sfx_win")] { sounds.PlaySFX(s); });
  game.OnGameStateEndEvent.AddListener([&sounds, s = end.Cue("end", "sfx_win")] { sounds.PlaySFX(s); });
  game.OnGameStatePlayEvent.AddListener([&sounds, s = end.Cue("music", "bgm_minigame")] { sounds.PlayMusic(s); });
}

// Registers the builder under the same constant that AttachCoinRasaBot uses to find the scene.
void RegisterCoinRasaScene(rt::SceneManager& scenes) { scenes.Register(kCoinRasaScene, BuildCoinRasaScene); }

}  // namespace scenes
