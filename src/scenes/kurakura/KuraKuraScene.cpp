/*
 * Builds the turtle paddle-ball scene from its JSON values: a ball prefab, then walls, bottom
 * strip, paddle, ball spawn point and coin zone, and finally the controller that is given pointers
 * to them. The ball flies without gravity and bounces elastically, which the headless bot relies
 * on when it works out where the ball will land. The paddle reads its movement permission from the
 * controller's state events, wired at the end.
 */
#include "scenes/kurakura/KuraKuraScene.h"

#include <memory>
#include <string>

#include "minigame/animals/Ball.h"
#include "minigame/animals/EdgeArea.h"
#include "minigame/animals/MiniGameController_KuraKura.h"
#include "minigame/animals/Paddle.h"
#include "minigame/animals/SpawnZone.h"
#include "platform/animation/Animator.h"
#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/camera/Camera.h"
#include "platform/ui/SpriteRenderer.h"
#include "presentation/SpriteScreenClamper.h"
#include "scenes/animalkit/AnimalKit.h"

namespace scenes {

using nlohmann::json;

// The field objects come before the controller because it stores pointers to the spawn point, the
// coin zone and the game area.
void BuildKuraKuraScene(rt::Scene& scene) {
  const AnimalSceneBase base = BeginAnimalScene(scene, "minigame/kurakura.json");
  const json& data = base.data;
  rt::Camera& camera = *base.camera;
  PrefabStore& store = *base.store;
  const SharedTemplates& shared = base.shared;
  const json& ctl = Section(data, "controller");
  const json& paddleData = Section(data, "paddle");
  const json& ballData = Section(data, "ball");
  const json& zoneData = Section(data, "coinZone");


  // Templates.
  const float ballRadius = ballData.value("radius", 0.3f);
  const float ballSpeed = ballData.value("speed", 7.0f);
  const std::string ballSprite = ballData.value("sprite", std::string("ball"));
  const rt::AnimationClip ballIdle = ClipOf(ballData, "idleClip", {"ball_idle", 1, true});
  const rt::AnimationClip ballHit = ClipOf(ballData, "hitClip", {"ball_hit", 0.2f, false});
  // The hit clip goes both into this machine and into the Ball component below, so the two agree
  // on its name and length. The balls made from the prefab share the one machine.
  auto ballMachine = HitMachine("Ball", ballIdle, ballHit);
  rt::Prefab& ballTemplate = store.Add("Ball", [=](rt::GameObject& o) {
    o.SetTag("Player");
    auto& rb = o.AddComponent<rt::Rigidbody2D>();
    // Keeps the flight straight between bounces. The bot's landing sum takes speed times time with
    // no fall in it, so gravity here would make it miss.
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

  // Field.
  auto& gameArea = scene.CreateObject("GameArea");

  auto& walls = scene.CreateObject("Walls");
  auto& edge = walls.AddComponent<EdgeArea>();
  edge.gameCamera = &camera;
  // The bot takes the side walls from the camera's edges alone; an offset set here does not enter
  // its estimate.
  edge.offsetX = Section(data, "walls").value("offsetX", 0.0f);

  const json& stripData = Section(data, "bottomStrip");
  auto& strip = scene.CreateObject("BottomStrip");
  strip.SetTag("Respawn");
  auto& dead = strip.AddComponent<DeadArea>();
  dead.gameCamera = &camera;
  dead.areaHeight = stripData.value("areaHeight", 10.0f);
  // The ball carries the tag "Player", so that is the name that stands for it in this list. With
  // no "targetTags" in the data the list is empty.
  dead.targetTags = stripData.value("targetTags", std::vector<std::string>{});

  const rt::Vec2 paddleAt = Vec2Of(paddleData, "position", {0, -6});
  const rt::Vec2 paddleSize = Vec2Of(paddleData, "size", {1.8f, 0.4f});
  auto& paddleObject = scene.CreateObject("Paddle");
  paddleObject.SetTag("Paddle");
  paddleObject.transform().SetPosition({paddleAt.x, paddleAt.y, 0});
  // Kinematic, so the ball's hits do not push the paddle away.
  paddleObject.AddComponent<rt::Rigidbody2D>().SetBodyType(rt::RigidbodyType2D::Kinematic);
  auto& paddleBox = paddleObject.AddComponent<rt::BoxCollider2D>();
  // The box and the picture share one size, so the ball bounces where the paddle is seen.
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
  // The bot and the head steering divide the distance to their target by this and clamp the result
  // to the axis range: at 0.15, a target 0.06 away gives 0.4, and one 0.15 or more away gives full
  // tilt.
  paddle.paddleSpeed = paddleData.value("speed", 0.15f);
  paddle.paddleAnimator = &paddleAnimator;
  paddle.paddleHitAnimation = paddleHit;
  paddleObject.AddComponent<SpriteScreenClamper>().clampCamera = &camera;

  // With the defaults the ball starts clear of the paddle: its lower edge is at -5 - 0.3 = -5.3,
  // and the paddle's top at -6 + 0.2 = -5.8. Check this gap when changing the radius, the paddle's
  // size or either position.
  const rt::Vec2 spawnAt = Vec2Of(ballData, "spawn", {0, -5});
  auto& ballSpawn = scene.CreateObject("BallSpawnPoint");
  ballSpawn.transform().SetPosition({spawnAt.x, spawnAt.y, 0});

  const rt::Vec2 zoneAt = Vec2Of(zoneData, "position", {0, 0.5f});
  const rt::Vec2 zoneScale = Vec2Of(zoneData, "scale", {1.8f, 2.0f});
  auto& zoneObject = scene.CreateObject("CoinSpawnZone");
  zoneObject.transform().SetPosition({zoneAt.x, zoneAt.y, 0});
  // The zone's width and height go in as the object's scale, not as fields of the zone.
  zoneObject.transform().SetLocalScale({zoneScale.x, zoneScale.y, 1});
  auto& zone = zoneObject.AddComponent<CoinSpawnZone>();

  // Controller.
  auto& controllerObject = scene.CreateObject("GameController");
  auto& game = controllerObject.AddComponent<MiniGameController_KuraKura>();
  SetUpAnimalController(game, data, shared);
  game.maxCoinInScene = ctl.value("maxCoinInScene", 1);
  game.ballTemplate = &ballTemplate;
  game.coinTemplate = shared.coin;
  game.obstacleTemplate = shared.obstacle;
  game._ballSpawnPos = &ballSpawn.transform();
  game.coinSpawnZone = &zone;
  game.gameArea = &gameArea.transform();

  AddAnimalScreen(scene, store, game, data, GameID::KuraKura);

  // The paddle follows the player only in play.
  game.OnGameStateIntroEvent.AddListener([&paddle] { paddle.ToggleMovement(false); });
  game.OnGameStatePlayEvent.AddListener([&paddle] { paddle.ToggleMovement(true); });
  game.OnGameStateEndEvent.AddListener([&paddle] { paddle.ToggleMovement(false); });
}

void RegisterKuraKuraScene(rt::SceneManager& scenes) { scenes.Register(kKuraKuraScene, BuildKuraKuraScene); }

}  // namespace scenes
