/*
 * Assembles an animal mini-game scene from its JSON data: camera, object templates, HUD, intro,
 * power-ups and end-of-game parts. BeginAnimalScene loads the data and creates the camera, the
 * template store and the shared templates, which the later set-up steps take as input. Templates
 * are recipes run later, so their builders carry copies of the values they need. After the build,
 * control passes through events: the start button calls StartPlay, and the controller's events
 * then change the power-ups, the time warning and the end panels.
 */
#include "scenes/animalkit/AnimalKit.h"

#include "economy/Item_Collection.h"
#include "economy/powerup/View_PowerUpWindow.h"
#include "minigame/AutoDespawner.h"
#include "minigame/Coin.h"
#include "minigame/MiniGameAnimalController.h"
#include "minigame/ObstacleObject.h"
#include "minigame/View_MiniGame.h"
#include "minigame/end/View_MiniGame_KuraKura.h"
#include "platform/bodies/Collider2D.h"
#include "platform/camera/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/LayoutGroup.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/SpriteRenderer.h"
#include "presentation/ChangeImageAndBlink.h"
#include "presentation/UIImageScroll.h"
#include "scenes/SceneData.h"
#include "scenes/economy/EconomyItems.h"
#include "scenes/economy/EconomyParts.h"

namespace scenes {

using nlohmann::json;

// Each field falls back on its own: {"length": 0.5} changes the length and keeps the fallback's
// name and loop. A missing section gives the whole fallback.
rt::AnimationClip ClipOf(const json& node, const char* key, rt::AnimationClip fallback) {
  const json& c = Section(node, key);
  return {c.value("name", fallback.name), c.value("length", fallback.length), c.value("loop", fallback.loop)};
}

// Builds two states with idle as the default. States take their clips' names, and both
// defaultState and the last field of hit refer to idle by that name, so they follow when the data
// renames the clip. The two clips need different names for the states to be told apart.
std::shared_ptr<rt::AnimatorController> HitMachine(const std::string& name, rt::AnimationClip idle,
                                                   rt::AnimationClip hit) {
  auto c = std::make_shared<rt::AnimatorController>();
  c->name = name;
  c->states = {{idle.name, "idle", idle, 1, ""}, {hit.name, "hit", hit, 1, idle.name}};
  c->defaultState = idle.name;
  return c;
}

rt::SpriteRenderer& AddSprite(rt::GameObject& o, const std::string& sprite, rt::Vec2 size, int sortingOrder) {
  auto& r = o.AddComponent<rt::SpriteRenderer>();
  r.sprite = sprite;
  r.size = size;
  r.sortingOrder = sortingOrder;
  return r;
}

rt::Text& Label(rt::Scene& scene, const char* name, rt::Transform& parent, rt::Vec2 at, int size) {
  auto& o = scene.CreateObject(name, &parent);
  o.AddComponent<rt::RectTransform>().anchoredPosition = at;
  auto& t = o.AddComponent<rt::Text>();
  t.fontSize = size;
  return t;
}

rt::CircleCollider2D& AddTriggerCircle(rt::GameObject& o, float radius) {
  auto& col = o.AddComponent<rt::CircleCollider2D>();
  col.radius = radius;
  col.isTrigger = true;
  return col;
}

// Registers the operation under a name and schedules it by that name, so the two strings must
// match. The pressed_ test keeps a late AllowStart from enabling a button that has already been
// used.
void StartPlayButton::Start() {
  OfferOperation("AllowStart", [this] {
    if (_button && !pressed_) _button->interactable = true;
  });
  Invoke("AllowStart", startAfterSeconds);
}

// pressed_ lets startPlay run once. A click while startPlay is empty returns before pressed_ is
// set, so it doesn't use up the one start.
void StartPlayButton::onButtonClicked() {
  if (pressed_ || !startPlay) return;
  // Set before startPlay() runs, so a click raised from inside it is ignored.
  pressed_ = true;
  if (_button) _button->interactable = false;
  if (panel) panel->SetActive(false);
  startPlay();
}

// Needs the economy items to contain a PEMO collection, since the pointer is dereferenced at once.
Item_Collection& PemoCollection() { return *LoadEconomyItems().Collection(ZUPType::PEMO); }

rt::Camera& AddGameCamera(rt::Scene& scene, const json& screen) {
  auto& camObject = scene.CreateObject("Main Camera");
  camObject.SetTag("MainCamera");
  camObject.transform().SetPosition({0, 0, screen.value("cameraZ", -10.0f)});
  auto& camera = camObject.AddComponent<rt::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = screen.value("orthographicSize", 8.0f);
  camera.pixelWidth = screen.value("pixelWidth", 720);
  camera.pixelHeight = screen.value("pixelHeight", 1280);
  return camera;
}

// Reads the data now and builds objects later: each builder captures plain values by copy, so it
// doesn't depend on the section references, which are good only as long as data. The returned
// pointers belong to the store, which keeps each template at a fixed address even when its list
// grows.
SharedTemplates AddSharedTemplates(PrefabStore& store, const json& data) {
  SharedTemplates t;
  const json& coinData = Section(data, "coin");
  const json& pemoData = Section(data, "pemoCoin");
  const json& obstacleData = Section(data, "obstacle");
  const json& swapData = Section(data, "obstacleSwap");

  // A round pick-up: the coin, and the mascot coin beside it.
  auto pickup = [](rt::GameObject& o, const std::string& tag, float radius, bool trigger, const std::string& sprite) {
    o.SetTag(tag);
    auto& col = o.AddComponent<rt::CircleCollider2D>();
    col.radius = radius;
    col.isTrigger = trigger;
    // The sprite spans the collider's diameter: a radius of 0.4 gives a picture 0.8 by 0.8 units.
    AddSprite(o, sprite, {radius * 2, radius * 2});
  };
  const float coinRadius = coinData.value("radius", 0.4f);
  const bool coinTrigger = coinData.value("trigger", false);
  const std::string coinSprite = coinData.value("sprite", std::string("coin"));
  t.coin = &store.Add("Coin", [=](rt::GameObject& o) {
    pickup(o, "Coin", coinRadius, coinTrigger, coinSprite);
    o.AddComponent<Coin>();
  });

  const float pemoRadius = pemoData.value("radius", 0.45f);
  const float pemoLife = pemoData.value("lifeTime", 5.0f);
  const bool pemoTrigger = pemoData.value("trigger", false);
  const std::string pemoSprite = pemoData.value("sprite", std::string("coin_pemo"));
  t.pemoCoin = &store.Add("CoinPemo", [=](rt::GameObject& o) {
    // Tagged "Pemo", not "Coin": the mascot coin is counted by its own notification.
    pickup(o, "Pemo", pemoRadius, pemoTrigger, pemoSprite);
    o.AddComponent<CoinPemo>().pemoLifeTime = pemoLife;
  });

  const rt::Vec2 swapSize = Vec2Of(swapData, "size", {0.9f, 0.9f});
  const std::string swapSprite = swapData.value("sprite", std::string("obstacle_swapped"));
  const float swapDelay = swapData.value("despawnDelay", 2.0f);
  // Made before the obstacle, whose builder needs a pointer to this template.
  t.obstacleSwap = &store.Add("ObstacleSwapped", [=](rt::GameObject& o) {
    AddSprite(o, swapSprite, swapSize);
    o.AddComponent<AutoDespawner>().despawnDelay = swapDelay;
  });

  const rt::Vec2 obstacleSize = Vec2Of(obstacleData, "size", {0.9f, 0.9f});
  const bool obstacleHasLife = obstacleData.value("hasLifeTime", true);
  const float obstacleLife = obstacleData.value("lifeTime", 6.0f);
  const bool obstacleTrigger = obstacleData.value("trigger", false);
  const std::string obstacleSprite = obstacleData.value("sprite", std::string("obstacle"));
  const rt::Prefab* swapPtr = t.obstacleSwap;
  t.obstacle = &store.Add("Obstacle", [=](rt::GameObject& o) {
    o.SetTag("Enemy");
    auto& col = o.AddComponent<rt::BoxCollider2D>();
    col.size = obstacleSize;
    col.isTrigger = obstacleTrigger;
    AddSprite(o, obstacleSprite, obstacleSize);
    auto& obstacle = o.AddComponent<ObstacleObject>();
    obstacle.hasLifeTime = obstacleHasLife;
    obstacle.obstacleLife = obstacleLife;
    obstacle.objectToSwap = swapPtr;
  });
  return t;
}

// The data is loaded first because the camera and the templates read their values from it. An
// unreadable file still gives a scene, built from the defaults.
AnimalSceneBase BeginAnimalScene(rt::Scene& scene, const std::string& dataFile) {
  AnimalSceneBase base;
  base.data = LoadSceneData(dataFile);
  base.camera = &AddGameCamera(scene, Section(base.data, "screen"));
  base.store = &scene.CreateObject("Templates").AddComponent<PrefabStore>();
  base.shared = AddSharedTemplates(*base.store, base.data);
  return base;
}

// Call it with templates that AddSharedTemplates has filled, because the controller keeps the
// mascot coin's pointer. Without a "controller" section the game gets a maxTime of 60 and 3 lives.
void SetUpAnimalController(MiniGameAnimalController& game, const json& data, const SharedTemplates& templates) {
  const json& ctl = Section(data, "controller");
  game.maxTime = ctl.value("maxTime", 60);
  game.startLife = ctl.value("startLife", 3);
  // The player's real totals and stocks, also when the game is the first scene of the run.
  SetUpEconomyManagers();
  game.pemoCollectionData = &PemoCollection();
  game.pemoCoinTemplate = templates.pemoCoin;
}

// Returns the timer's warning without attaching it, so the caller has to give it to the HUD.
ChangeImageAndBlink& AddHudWidgets(rt::Scene& scene, PrefabStore& store, View_MiniGame& hud, const json& hudData) {
  const std::string lifeOn = hudData.value("lifeOn", std::string("life_on"));
  const std::string lifeOff = hudData.value("lifeOff", std::string("life_off"));
  rt::Prefab& lifeTemplate = store.Add("LifeIcon", [=](rt::GameObject& o) {
    o.AddComponent<rt::RectTransform>().sizeDelta = {64, 64};
    auto& image = o.AddComponent<rt::Image>();
    // A new icon starts with the off picture; View_Life holds both pictures to switch between.
    image.sprite = lifeOff;
    auto& life = o.AddComponent<View_Life>();
    // Points at the image of this same icon, since the builder runs anew for each object made.
    life.lifeImage = &image;
    life.onImage = lifeOn;
    life.offImage = lifeOff;
  });
  rt::Transform& hudObject = hud.transform();
  hud._textTimer = &Label(scene, "TimerText", hudObject, {-240, 590}, 48);
  hud._textScore = &Label(scene, "ScoreText", hudObject, {240, 590}, 48);
  auto& timerIcon = scene.CreateObject("TimerIcon", &hudObject);
  timerIcon.AddComponent<rt::RectTransform>().anchoredPosition = {-320, 590};
  timerIcon.AddComponent<rt::Image>().sprite = hudData.value("timerIcon", std::string("icon_timer"));
  auto& warning = timerIcon.AddComponent<ChangeImageAndBlink>();
  warning.changeImage = hudData.value("timerIconDanger", std::string("icon_timer_danger"));
  auto& lifeGroup = scene.CreateObject("LifeGroup", &hudObject);
  lifeGroup.AddComponent<rt::RectTransform>().anchoredPosition = {0, 520};
  lifeGroup.AddComponent<rt::HorizontalLayoutGroup>();
  hud.lifeTemplate = &lifeTemplate;
  hud._lifeUIGroup = &lifeGroup.transform();
  return warning;
}

// The button starts disabled and StartPlayButton enables it after the delay; a click then hides
// the whole panel, button included, and calls startPlay.
StartPlayButton& AddIntro(rt::Scene& scene, rt::Transform& canvas, const json& introData,
                          std::function<void()> startPlay) {
  auto& introPanel = scene.CreateObject("IntroPanel", &canvas);
  introPanel.AddComponent<rt::CanvasGroup>();
  auto& startObject = scene.CreateObject("StartButton", &introPanel.transform());
  startObject.AddComponent<rt::RectTransform>().sizeDelta = {320, 120};
  startObject.AddComponent<rt::Image>().sprite = introData.value("button", std::string("button_play"));
  startObject.AddComponent<rt::Button>().interactable = false;  // until the intro has run
  Label(scene, "StartLabel", startObject.transform(), {0, -100}, 40).text =
      introData.value("label", std::string("Ketuk untuk mulai"));
  auto& start = startObject.AddComponent<StartPlayButton>();
  start.startPlay = std::move(startPlay);
  start.panel = &introPanel;
  // Start() reads this delay, so it has to be set before Start() runs.
  start.startAfterSeconds = introData.value("startAfterSeconds", 3.5f);
  return start;
}

// The order matters: the HUD exists before the listeners that refer to it, and the end-of-game
// wiring needs both the HUD and the canvas. The lambdas hold game and hud by reference, so both
// must stay alive while events or clicks can reach them.
AnimalScreen AddAnimalScreen(rt::Scene& scene, PrefabStore& store, MiniGameAnimalController& game, const json& data,
                             GameID gameID) {
  const json& bgData = Section(data, "background");
  AnimalScreen out;

  auto& canvas = scene.CreateObject("Canvas");
  out.canvas = &canvas.transform();
  auto& background = scene.CreateObject("Background", &canvas.transform());
  background.AddComponent<rt::Canvas>().sortingOrder = -1;  // under the field's sprites
  auto& bgImage = background.AddComponent<rt::RawImage>();
  bgImage.texture = bgData.value("texture", std::string("bg_kurakura"));
  auto& scroll = background.AddComponent<UIImageScroll>();
  scroll.direction = ScrollDirection::Vertical;
  scroll.scrollSpeed = bgData.value("scrollSpeed", 0.02f);

  auto& hudObject = scene.CreateObject("HUD", &canvas.transform());
  auto& hud = hudObject.AddComponent<View_MiniGame_KuraKura>();
  out.hud = &hud;
  ChangeImageAndBlink& warning = AddHudWidgets(scene, store, hud, Section(data, "hud"));
  out.timeWarning = &warning;
  out.start = &AddIntro(scene, canvas.transform(), Section(data, "intro"), [&game] { game.StartPlay(); });

  // The HUD's attachment table and the low-time warning.
  ShowOnHud(game, hud);
  hud._imageAndBlink = &warning;
  game.OnDangerTimeStarted.AddListener([&hud] { hud.StartDanger(); });
  game.OnDangerTimeFinished.AddListener([&hud] { hud.StopDanger(); });

  // The power-ups: pressable only in play, hidden once the game is over.
  out.powerUps = &AddPowerUpWindow(scene, canvas.transform(), Section(data, "powerUps"), LoadEconomyItems());
  // The window must carry a CanvasGroup, as its fading and blocking go through it.
  auto* powerUpGroup = out.powerUps->gameObject().GetComponent<rt::CanvasGroup>();
  // Captures the pointer by value, so the copies stored in the listeners work after this function
  // returns.
  auto showPowerUps = [powerUpGroup](float alpha, bool pressable) {
    powerUpGroup->alpha = alpha;
    powerUpGroup->interactable = powerUpGroup->blocksRaycasts = pressable;
  };
  // Sets the intro look directly, as neither event below covers the intro: dimmed to 0.6 and not
  // pressable. Play raises it to 1.0 and pressable, and the end drops it to 0.0.
  showPowerUps(0.6f, false);
  game.OnGameStatePlayEvent.AddListener([showPowerUps] { showPowerUps(1.0f, true); });
  game.OnGameStateEndEvent.AddListener([showPowerUps] { showPowerUps(0.0f, false); });

  AddAnimalEndOfGame(scene, game, hud, canvas.transform(), Section(data, "endOfGame"), gameID);
  return out;
}

}  // namespace scenes
