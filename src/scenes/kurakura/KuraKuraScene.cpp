#include "scenes/kurakura/KuraKuraScene.h"

#include <memory>
#include <string>

#include "economy/Item_Collection.h"
#include "minigame/AutoDespawner.h"
#include "minigame/Coin.h"
#include "minigame/ObstacleObject.h"
#include "minigame/View_MiniGame.h"
#include "minigame/end/View_MiniGame_KuraKura.h"
#include "minigame/animals/Ball.h"
#include "minigame/animals/EdgeArea.h"
#include "minigame/animals/MiniGameController_KuraKura.h"
#include "minigame/animals/Paddle.h"
#include "minigame/animals/SpawnZone.h"
#include "platform/animation/Animator.h"
#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/camera/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/LayoutGroup.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/SpriteRenderer.h"
#include "presentation/ChangeImageAndBlink.h"
#include "presentation/SpriteScreenClamper.h"
#include "presentation/UIImageScroll.h"
#include "scenes/SceneData.h"
#include "scenes/kurakura/KuraKuraEndOfGame.h"
#include "scenes/kurakura/KuraKuraSceneParts.h"

namespace scenes {
namespace {

using nlohmann::json;

rt::Vec2 Vec2Of(const json& node, const char* key, rt::Vec2 fallback) {
  if (!node.contains(key) || !node[key].is_array() || node[key].size() < 2) return fallback;
  const auto& a = node[key];
  return {a[0].get<float>(), a[1].get<float>()};
}

const json& Section(const json& data, const char* key) {
  static const json empty = json::object();
  return data.contains(key) && data[key].is_object() ? data[key] : empty;
}

rt::AnimationClip ClipOf(const json& node, const char* key, rt::AnimationClip fallback) {
  const json& c = Section(node, key);
  return {c.value("name", fallback.name), c.value("length", fallback.length), c.value("loop", fallback.loop)};
}

// A two-state machine: idle (looping) and a one-shot hit that returns to idle.
std::shared_ptr<rt::AnimatorController> HitMachine(const std::string& name, rt::AnimationClip idle,
                                                   rt::AnimationClip hit) {
  auto c = std::make_shared<rt::AnimatorController>();
  c->name = name;
  c->states = {{idle.name, "idle", idle, 1, ""}, {hit.name, "hit", hit, 1, idle.name}};
  c->defaultState = idle.name;
  return c;
}

rt::Text& Label(rt::Scene& scene, const char* name, rt::Transform& parent, rt::Vec2 at, int size) {
  auto& o = scene.CreateObject(name, &parent);
  o.AddComponent<rt::RectTransform>().anchoredPosition = at;
  auto& t = o.AddComponent<rt::Text>();
  t.fontSize = size;
  return t;
}

}  // namespace

Item_Collection& KuraKuraPemoCollection() {
  static Item_Collection pemo;
  pemo.CollectionName = ZUPType::PEMO;
  return pemo;
}

void StartPlayButton::Start() {
  OfferOperation("AllowStart", [this] {
    if (_button && !pressed_) _button->interactable = true;
  });
  Invoke("AllowStart", startAfterSeconds);
}

void StartPlayButton::onButtonClicked() {
  if (pressed_ || !controller) return;
  pressed_ = true;
  if (_button) _button->interactable = false;
  if (panel) panel->SetActive(false);
  controller->StartPlay();
}

void BuildKuraKuraScene(rt::Scene& scene) {
  const json data = LoadSceneData("minigame/kurakura.json");
  const json& screen = Section(data, "screen");
  const json& ctl = Section(data, "controller");
  const json& paddleData = Section(data, "paddle");
  const json& ballData = Section(data, "ball");
  const json& coinData = Section(data, "coin");
  const json& pemoData = Section(data, "pemoCoin");
  const json& obstacleData = Section(data, "obstacle");
  const json& swapData = Section(data, "obstacleSwap");
  const json& zoneData = Section(data, "coinZone");
  const json& hudData = Section(data, "hud");
  const json& introData = Section(data, "intro");
  const json& bgData = Section(data, "background");

  // Camera: portrait screen, orthographic.
  auto& camObject = scene.CreateObject("Main Camera");
  camObject.SetTag("MainCamera");
  camObject.transform().SetPosition({0, 0, screen.value("cameraZ", -10.0f)});
  auto& camera = camObject.AddComponent<rt::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = screen.value("orthographicSize", 8.0f);
  camera.pixelWidth = screen.value("pixelWidth", 720);
  camera.pixelHeight = screen.value("pixelHeight", 1280);

  auto& store = scene.CreateObject("Templates").AddComponent<PrefabStore>();

  // Templates.
  const float ballRadius = ballData.value("radius", 0.3f);
  const float ballSpeed = ballData.value("speed", 7.0f);
  const std::string ballSprite = ballData.value("sprite", std::string("ball"));
  const rt::AnimationClip ballIdle = ClipOf(ballData, "idleClip", {"ball_idle", 1, true});
  const rt::AnimationClip ballHit = ClipOf(ballData, "hitClip", {"ball_hit", 0.2f, false});
  auto ballMachine = HitMachine("Ball", ballIdle, ballHit);
  rt::Prefab& ballTemplate = store.Add("Ball", [=](rt::GameObject& o) {
    o.SetTag("Player");
    auto& rb = o.AddComponent<rt::Rigidbody2D>();
    rb.SetGravityScale(0);
    rb.SetFreezeRotation(true);
    auto& col = o.AddComponent<rt::CircleCollider2D>();
    col.radius = ballRadius;
    col.sharedMaterial = {0.0f, 1.0f};  // the walls' ordinary elastic bounce
    auto& sprite = o.AddComponent<rt::SpriteRenderer>();
    sprite.sprite = ballSprite;
    sprite.size = {ballRadius * 2, ballRadius * 2};
    auto& animator = o.AddComponent<rt::Animator>();
    animator.SetController(ballMachine);
    auto& ball = o.AddComponent<Ball>();
    ball.speed = ballSpeed;
    ball._ballAnimator = &animator;
    ball._hitAnimation = ballHit;
  });

  const float coinRadius = coinData.value("radius", 0.4f);
  const std::string coinSprite = coinData.value("sprite", std::string("coin"));
  rt::Prefab& coinTemplate = store.Add("Coin", [=](rt::GameObject& o) {
    o.SetTag("Coin");
    o.AddComponent<rt::CircleCollider2D>().radius = coinRadius;
    auto& sprite = o.AddComponent<rt::SpriteRenderer>();
    sprite.sprite = coinSprite;
    sprite.size = {coinRadius * 2, coinRadius * 2};
    o.AddComponent<Coin>();
  });

  const float pemoRadius = pemoData.value("radius", 0.45f);
  const float pemoLife = pemoData.value("lifeTime", 5.0f);
  const std::string pemoSprite = pemoData.value("sprite", std::string("coin_pemo"));
  rt::Prefab& pemoTemplate = store.Add("CoinPemo", [=](rt::GameObject& o) {
    o.SetTag("Pemo");  // not "Coin": the mascot coin is counted by its own notification
    o.AddComponent<rt::CircleCollider2D>().radius = pemoRadius;
    auto& sprite = o.AddComponent<rt::SpriteRenderer>();
    sprite.sprite = pemoSprite;
    sprite.size = {pemoRadius * 2, pemoRadius * 2};
    o.AddComponent<CoinPemo>().pemoLifeTime = pemoLife;
  });

  const rt::Vec2 swapSize = Vec2Of(swapData, "size", {0.9f, 0.9f});
  const std::string swapSprite = swapData.value("sprite", std::string("obstacle_swapped"));
  const float swapDelay = swapData.value("despawnDelay", 2.0f);
  rt::Prefab& swapTemplate = store.Add("ObstacleSwapped", [=](rt::GameObject& o) {
    auto& sprite = o.AddComponent<rt::SpriteRenderer>();
    sprite.sprite = swapSprite;
    sprite.size = swapSize;
    o.AddComponent<AutoDespawner>().despawnDelay = swapDelay;
  });

  const rt::Vec2 obstacleSize = Vec2Of(obstacleData, "size", {0.9f, 0.9f});
  const bool obstacleHasLife = obstacleData.value("hasLifeTime", true);
  const float obstacleLife = obstacleData.value("lifeTime", 6.0f);
  const std::string obstacleSprite = obstacleData.value("sprite", std::string("obstacle"));
  const rt::Prefab* swapPtr = &swapTemplate;
  rt::Prefab& obstacleTemplate = store.Add("Obstacle", [=](rt::GameObject& o) {
    o.SetTag("Enemy");
    o.AddComponent<rt::BoxCollider2D>().size = obstacleSize;
    auto& sprite = o.AddComponent<rt::SpriteRenderer>();
    sprite.sprite = obstacleSprite;
    sprite.size = obstacleSize;
    auto& obstacle = o.AddComponent<ObstacleObject>();
    obstacle.hasLifeTime = obstacleHasLife;
    obstacle.obstacleLife = obstacleLife;
    obstacle.objectToSwap = swapPtr;
  });

  const std::string lifeOn = hudData.value("lifeOn", std::string("life_on"));
  const std::string lifeOff = hudData.value("lifeOff", std::string("life_off"));
  rt::Prefab& lifeTemplate = store.Add("LifeIcon", [=](rt::GameObject& o) {
    o.AddComponent<rt::RectTransform>().sizeDelta = {64, 64};
    auto& image = o.AddComponent<rt::Image>();
    image.sprite = lifeOff;
    auto& life = o.AddComponent<View_Life>();
    life.lifeImage = &image;
    life.onImage = lifeOn;
    life.offImage = lifeOff;
  });

  // Field.
  auto& gameArea = scene.CreateObject("GameArea");

  auto& walls = scene.CreateObject("Walls");
  auto& edge = walls.AddComponent<EdgeArea>();
  edge.gameCamera = &camera;
  edge.offsetX = Section(data, "walls").value("offsetX", 0.0f);

  const json& stripData = Section(data, "bottomStrip");
  auto& strip = scene.CreateObject("BottomStrip");
  strip.SetTag("Respawn");
  auto& dead = strip.AddComponent<DeadArea>();
  dead.gameCamera = &camera;
  dead.areaHeight = stripData.value("areaHeight", 10.0f);
  dead.targetTags = stripData.value("targetTags", std::vector<std::string>{});

  const rt::Vec2 paddleAt = Vec2Of(paddleData, "position", {0, -6});
  const rt::Vec2 paddleSize = Vec2Of(paddleData, "size", {1.8f, 0.4f});
  auto& paddleObject = scene.CreateObject("Paddle");
  paddleObject.SetTag("Paddle");
  paddleObject.transform().SetPosition({paddleAt.x, paddleAt.y, 0});
  paddleObject.AddComponent<rt::Rigidbody2D>().SetBodyType(rt::RigidbodyType2D::Kinematic);
  auto& paddleBox = paddleObject.AddComponent<rt::BoxCollider2D>();
  paddleBox.size = paddleSize;
  paddleBox.sharedMaterial = {0.0f, 1.0f};
  auto& paddleSprite = paddleObject.AddComponent<rt::SpriteRenderer>();
  paddleSprite.sprite = paddleData.value("sprite", std::string("paddle"));
  paddleSprite.size = paddleSize;
  const rt::AnimationClip paddleIdle = ClipOf(paddleData, "idleClip", {"paddle_idle", 1, true});
  const rt::AnimationClip paddleHit = ClipOf(paddleData, "hitClip", {"paddle_hit", 0.25f, false});
  auto& paddleAnimator = paddleObject.AddComponent<rt::Animator>();
  paddleAnimator.SetController(HitMachine("Paddle", paddleIdle, paddleHit));
  auto& paddle = paddleObject.AddComponent<Paddle>();
  paddle.paddleSpeed = paddleData.value("speed", 0.15f);
  paddle.paddleAnimator = &paddleAnimator;
  paddle.paddleHitAnimation = paddleHit;
  paddleObject.AddComponent<SpriteScreenClamper>().clampCamera = &camera;

  const rt::Vec2 spawnAt = Vec2Of(ballData, "spawn", {0, -5});
  auto& ballSpawn = scene.CreateObject("BallSpawnPoint");
  ballSpawn.transform().SetPosition({spawnAt.x, spawnAt.y, 0});

  const rt::Vec2 zoneAt = Vec2Of(zoneData, "position", {0, 0.5f});
  const rt::Vec2 zoneScale = Vec2Of(zoneData, "scale", {1.8f, 2.0f});
  auto& zoneObject = scene.CreateObject("CoinSpawnZone");
  zoneObject.transform().SetPosition({zoneAt.x, zoneAt.y, 0});
  zoneObject.transform().SetLocalScale({zoneScale.x, zoneScale.y, 1});
  auto& zone = zoneObject.AddComponent<CoinSpawnZone>();

  // Controller.
  auto& controllerObject = scene.CreateObject("GameController");
  auto& game = controllerObject.AddComponent<MiniGameController_KuraKura>();
  game.maxTime = ctl.value("maxTime", 60);
  game.startLife = ctl.value("startLife", 3);
  game.maxCoinInScene = ctl.value("maxCoinInScene", 1);
  game.pemoCollectionData = &KuraKuraPemoCollection();
  game.pemoCoinTemplate = &pemoTemplate;
  game.ballTemplate = &ballTemplate;
  game.coinTemplate = &coinTemplate;
  game.obstacleTemplate = &obstacleTemplate;
  game._ballSpawnPos = &ballSpawn.transform();
  game.coinSpawnZone = &zone;
  game.gameArea = &gameArea.transform();

  // HUD.
  auto& canvas = scene.CreateObject("Canvas");
  auto& background = scene.CreateObject("Background", &canvas.transform());
  background.AddComponent<rt::Canvas>().sortingOrder = -1;  // under the field's sprites
  auto& bgImage = background.AddComponent<rt::RawImage>();
  bgImage.texture = bgData.value("texture", std::string("bg_kurakura"));
  auto& scroll = background.AddComponent<UIImageScroll>();
  scroll.direction = ScrollDirection::Vertical;
  scroll.scrollSpeed = bgData.value("scrollSpeed", 0.02f);

  auto& hudObject = scene.CreateObject("HUD", &canvas.transform());
  auto& hud = hudObject.AddComponent<View_MiniGame_KuraKura>();
  hud._textTimer = &Label(scene, "TimerText", hudObject.transform(), {-240, 590}, 48);
  hud._textScore = &Label(scene, "ScoreText", hudObject.transform(), {240, 590}, 48);
  auto& timerIcon = scene.CreateObject("TimerIcon", &hudObject.transform());
  timerIcon.AddComponent<rt::RectTransform>().anchoredPosition = {-320, 590};
  timerIcon.AddComponent<rt::Image>().sprite = hudData.value("timerIcon", std::string("icon_timer"));
  auto& warning = timerIcon.AddComponent<ChangeImageAndBlink>();
  warning.changeImage = hudData.value("timerIconDanger", std::string("icon_timer_danger"));
  auto& lifeGroup = scene.CreateObject("LifeGroup", &hudObject.transform());
  lifeGroup.AddComponent<rt::RectTransform>().anchoredPosition = {0, 520};
  lifeGroup.AddComponent<rt::HorizontalLayoutGroup>();
  hud.lifeTemplate = &lifeTemplate;
  hud._lifeUIGroup = &lifeGroup.transform();

  auto& introPanel = scene.CreateObject("IntroPanel", &canvas.transform());
  introPanel.AddComponent<rt::CanvasGroup>();
  auto& startObject = scene.CreateObject("StartButton", &introPanel.transform());
  startObject.AddComponent<rt::RectTransform>().sizeDelta = {320, 120};
  startObject.AddComponent<rt::Image>().sprite = introData.value("button", std::string("button_play"));
  startObject.AddComponent<rt::Button>().interactable = false;  // until the intro has run
  Label(scene, "StartLabel", startObject.transform(), {0, -100}, 40).text =
      introData.value("label", std::string("Ketuk untuk mulai"));
  auto& start = startObject.AddComponent<StartPlayButton>();
  start.controller = &game;
  start.panel = &introPanel;
  start.startAfterSeconds = introData.value("startAfterSeconds", 3.5f);

  // Notifications: the HUD's attachment table, the low-time warning and the paddle.
  game.OnTimeUpdated.AddListener([&hud](float t) { hud.UpdateTextTimerUI(t); });
  game.OnScoreUpdated.AddListener([&hud](std::int32_t s) { hud.UpdateTextScoreUI(s); });
  game.OnMaxLifeUpdated.AddListener([&hud](std::int32_t n) { hud.UpdateMaxLifeUI(n); });
  game.OnLifeUpdated.AddListener([&hud](std::int32_t n) { hud.UpdateLifeUI(n); });
  hud._imageAndBlink = &warning;
  game.OnDangerTimeStarted.AddListener([&hud] { hud.StartDanger(); });
  game.OnDangerTimeFinished.AddListener([&hud] { hud.StopDanger(); });
  game.OnGameStateIntroEvent.AddListener([&paddle] { paddle.ToggleMovement(false); });
  game.OnGameStatePlayEvent.AddListener([&paddle] { paddle.ToggleMovement(true); });
  game.OnGameStateEndEvent.AddListener([&paddle] { paddle.ToggleMovement(false); });

  AddKuraKuraEndOfGame(scene, game, hud, canvas.transform(), Section(data, "endOfGame"));
}

void RegisterKuraKuraScene(rt::SceneManager& scenes) { scenes.Register(kKuraKuraScene, BuildKuraKuraScene); }

}  // namespace scenes
