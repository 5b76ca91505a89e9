/*
 * Builds the duck's climbing game from its designer values and registers that builder under the
 * scene's name. The duck and platform templates go into the store first, because the controller
 * and the spawner are then handed pointers to them; the shared screen follows once the controller
 * exists. A duck's origin is at its feet and a platform's at its top edge, so their heights
 * compare directly. Once play is running, the controller's intro, play and end events drive the
 * spawner and the duck.
 */
#include "scenes/bebek/BebekScene.h"

#include <memory>
#include <string>
#include <vector>

#include "minigame/animals/Bebek.h"
#include "minigame/end/MiniGame_AudioManager.h"
#include "minigame/animals/CameraFollow.h"
#include "minigame/animals/EdgeArea.h"
#include "minigame/animals/MiniGameController_Bebek.h"
#include "minigame/animals/Platform.h"
#include "minigame/animals/PlatformSpawner.h"
#include "platform/animation/Animator.h"
#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/camera/Camera.h"
#include "platform/ui/SpriteRenderer.h"
#include "presentation/SpriteScreenClamper.h"
#include "scenes/animalkit/AnimalKit.h"

namespace scenes {
namespace {

using nlohmann::json;

// A picture under `parent`, shifted so that the parent's origin is the bottom (duck) or the
// top (platforms) of what it shows.
rt::SpriteRenderer& Picture(rt::GameObject& parent, const std::string& sprite, rt::Vec2 size, float dy) {
  // The picture sits on a child object, so shifting it by dy leaves the parent's origin and
  // collider in place: a duck picture 1.1 high is raised 0.55, a platform 0.3 high is lowered
  // 0.15.
  auto& o = parent.scene().CreateObject(parent.name() + "Picture", &parent.transform());
  o.transform().SetLocalPosition({0, dy, 0});
  return AddSprite(o, sprite, size);
}

// Every bounce off a solid platform sounds (the scene's sounds are found when it happens).
void SoundOnBounce(Platform_True& platform, const std::string& sound) {
  // The platform is captured by reference because the listener sits in that platform's own event;
  // the sound name is copied, since the caller's string may be gone by the first bounce.
  platform.onAddJumpForceEvent.AddListener([&platform, sound] {
    if (auto* sounds = platform.gameObject().scene().FindComponent<MiniGame_AudioManager>()) sounds->PlaySFX(sound);
  });
}

// A one-way platform whose origin is the middle of its top edge.
void PlatformBody(rt::GameObject& o, const std::string& sprite, rt::Vec2 size) {
  auto& box = o.AddComponent<rt::BoxCollider2D>();
  box.size = size;
  // Half the height down puts the box's top edge on the origin: a height of 0.3 covers y from -0.3
  // to 0.
  box.offset = {0, -size.y / 2};
  box.oneWay = true;
  box.sharedMaterial = {0.0f, 0.0f};
  Picture(o, sprite, size, -size.y / 2);
}

// A solid ledge of kind `P` (Platform_True or Platform_Obstacle) that bounces the duck.
template <class P>
P& SolidLedge(rt::GameObject& o, const std::string& sprite, rt::Vec2 size, float jumpForce, const std::string& sound) {
  // The headless player finds its landing places by this tag, so renaming it here alone would
  // leave that player without any.
  o.SetTag("JumpPlatform");
  PlatformBody(o, sprite, size);
  auto& p = o.AddComponent<P>();
  p.jumpForce = jumpForce;
  SoundOnBounce(p, sound);
  return p;
}

}  // namespace

void BuildBebekScene(rt::Scene& scene) {
  const AnimalSceneBase base = BeginAnimalScene(scene, "minigame/bebek.json");
  const json& data = base.data;
  rt::Camera& camera = *base.camera;
  PrefabStore& store = *base.store;
  const SharedTemplates& shared = base.shared;
  const json& duckData = Section(data, "bebek");
  const json& platformData = Section(data, "platforms");
  const json& spawnData = Section(data, "spawner");
  const json& followData = Section(data, "cameraFollow");
  const json& stripData = Section(data, "bottomStrip");

  auto& follow = camera.gameObject().AddComponent<CameraFollow>();
  // Only the y of the designer's offset is used; an x given in the data has no effect.
  follow.offsetPos = {0, Vec2Of(followData, "offset", {0, -2}).y, 0};

  // The duck: its origin is at its feet, so that it comes back standing on a platform's top.
  const float duckRadius = duckData.value("radius", 0.4f);
  const float duckSpeed = duckData.value("moveSpeed", 0.12f);
  const float duckGravity = duckData.value("gravityScale", 2.0f);
  const std::string duckSprite = duckData.value("sprite", std::string("animal_bebek"));
  const rt::Vec2 duckPicture = Vec2Of(duckData, "pictureSize", {1.1f, 1.1f});
  // Capturing the reference `camera` with [=] would copy the Camera itself; the pointer makes each
  // duck's clamp use the scene's real one.
  rt::Camera* cameraPtr = &camera;
  rt::Prefab& duckTemplate = store.Add("Bebek", [=](rt::GameObject& o) {
    o.SetTag("Player");
    auto& rb = o.AddComponent<rt::Rigidbody2D>();
    rb.SetGravityScale(duckGravity);
    rb.SetFreezeRotation(true);
    auto& col = o.AddComponent<rt::CircleCollider2D>();
    col.radius = duckRadius;
    // Raising the circle by its radius rests it on the origin: radius 0.4 covers y from 0 to 0.8
    // above the feet.
    col.offset = {0, duckRadius};
    col.sharedMaterial = {0.0f, 0.0f};
    auto& picture = Picture(o, duckSprite, duckPicture, duckPicture.y / 2);
    o.AddComponent<Bebek>().moveSpeed = duckSpeed;
    auto& clamp = o.AddComponent<SpriteScreenClamper>();
    clamp.clampCamera = cameraPtr;
    clamp.targetSprite = &picture;
  });

  // Platform kinds.
  const rt::Vec2 platformSize = Vec2Of(platformData, "size", {1.4f, 0.3f});
  const float jumpForce = platformData.value("jumpForce", 10.0f);
  const std::string jumpSound = platformData.value("bounceSound", std::string("sfx_bounce"));
  const std::string solidSprite = platformData.value("sprite", std::string("platform"));
  const std::string obstacleSprite = platformData.value("obstacleSprite", std::string("platform_stone"));
  const std::string brokenSprite = platformData.value("breakingSprite", std::string("platform_broken"));
  const rt::Vec2 obstacleAt = Vec2Of(platformData, "obstacleLocalPosition", {0, 0.55f});
  const rt::AnimationClip breakClip = ClipOf(platformData, "breakClip", {"platform_break", 0.35f, false});
  const rt::Prefab* obstaclePtr = shared.obstacle;
  rt::Prefab& solid = store.Add("Platform_True", [=](rt::GameObject& o) {
    SolidLedge<Platform_True>(o, solidSprite, platformSize, jumpForce, jumpSound);
  });
  rt::Prefab& carrying = store.Add("Platform_Obstacle", [=](rt::GameObject& o) {
    auto& p = SolidLedge<Platform_Obstacle>(o, obstacleSprite, platformSize, jumpForce, jumpSound);
    p.obstacleTemplate = obstaclePtr;
    // Measured from the ledge's top edge, so the default puts the obstacle's origin 0.55 above the
    // surface.
    p.obstacleLocalPosition = {obstacleAt.x, obstacleAt.y, 0};
  });
  // One machine is shared by all breaking platforms through the captured pointer, so changing it
  // later would affect each of them. Break plays once, 0.35 seconds unless the data says
  // otherwise, then passes to Broken, which has no successor.
  auto breakMachine = std::make_shared<rt::AnimatorController>();
  breakMachine->name = "Platform_False";
  breakMachine->states = {{"Idle", "idle", {"platform_idle", 1, true}, 1, ""},
                          {"Break", "break", breakClip, 1, "Broken"},
                          {"Broken", "broken", {"platform_broken", 1, true}, 1, ""}};
  breakMachine->defaultState = "Idle";
  rt::Prefab& breaking = store.Add("Platform_False", [=](rt::GameObject& o) {
    // Unlike the solid ledges' tag, this one is skipped by the headless player when it looks for
    // footing.
    o.SetTag("BreakPlatform");
    PlatformBody(o, brokenSprite, platformSize);
    o.AddComponent<rt::Animator>().SetController(breakMachine);
    o.AddComponent<Platform_False>();
  });
  std::vector<const rt::Prefab*> kinds;
  const json weights = platformData.value("weights", json::object());
  // A weight is the number of times a kind is repeated in the list. Weights of 3 for "true" and 0
  // for "false" give three solid entries, one carrying entry (a missing weight counts as 1) and no
  // breaking one; a negative weight also adds nothing.
  for (auto [prefab, key] : {std::pair{&solid, "true"}, {&carrying, "obstacle"}, {&breaking, "false"}})
    for (int i = 0, n = weights.value(key, 1); i < n; ++i) kinds.push_back(prefab);

  // Field: the starting ledge, the duck's start, the tower's base and the strip under the
  // screen, which climbs with the camera.
  const rt::Vec2 groundAt = Vec2Of(platformData, "startPosition", {0, -6});
  const rt::Vec2 groundSize = Vec2Of(platformData, "startSize", {3.0f, 0.35f});
  auto& ground = scene.CreateObject("StartPlatform");
  ground.transform().SetPosition({groundAt.x, groundAt.y, 0});
  SolidLedge<Platform_True>(ground, solidSprite, groundSize, jumpForce, jumpSound);

  // By default the duck's start is one unit above the starting ledge's top, -5 against -6. The two
  // are separate values, so moving the ledge in the data does not move the duck.
  const rt::Vec2 startAt = Vec2Of(duckData, "start", {0, -5});
  auto& start = scene.CreateObject("PlayerStartPos");
  start.transform().SetPosition({startAt.x, startAt.y, 0});

  auto& strip = scene.CreateObject("BottomStrip", &camera.transform());
  strip.SetTag("Respawn");
  strip.transform().SetLocalPosition({0, 0, 0});
  auto& dead = strip.AddComponent<DeadArea_Bebek>();
  dead.gameCamera = &camera;
  dead.areaHeight = stripData.value("areaHeight", 10.0f);
  // The default matches the "Player" tag set in the duck template; change the two together.
  dead.targetTags = stripData.value("targetTags", std::vector<std::string>{"Player"});

  // Controller and spawner.
  auto& controllerObject = scene.CreateObject("GameController");
  auto& game = controllerObject.AddComponent<MiniGameController_Bebek>();
  SetUpAnimalController(game, data, shared);
  // The controller is given plain pointers: the store owns the template and the scene owns the
  // start object.
  game.bebekTemplate = &duckTemplate;
  game.playerStartPos = &start.transform();

  auto& spawnerObject = scene.CreateObject("PlatformSpawner");
  // Uses the same point as the starting ledge, so changing "startPosition" moves the ledge and the
  // tower's base together.
  spawnerObject.transform().SetPosition({groundAt.x, groundAt.y, 0});
  auto& spawner = spawnerObject.AddComponent<PlatformSpawner>();
  spawner.firstSpawnDelay = spawnData.value("firstSpawnDelay", 0.5f);
  spawner.maxSpawnDelay = spawnData.value("maxSpawnDelay", 1.0f);
  spawner.numberOfPlatforms = spawnData.value("numberOfPlatforms", 200);
  spawner.levelWidth = spawnData.value("levelWidth", 3.0f);
  spawner.minY = spawnData.value("minY", 0.2f);
  spawner.maxY = spawnData.value("maxY", 1.5f);
  spawner.minPemoIndex = spawnData.value("minPemoIndex", 10.0f);
  spawner.platformTemplates = kinds;
  spawner.obstacleTemplate = shared.obstacle;
  spawner.coinTemplate = shared.coin;
  spawner.pemoCoinTemplate = shared.pemoCoin;
  spawner.gameController = &game;

  AddAnimalScreen(scene, store, game, data, GameID::Bebek);

  // The tower is built from the start; the duck is steerable only in play.
  game.OnGameStateIntroEvent.AddListener([&spawner] { spawner.StartSpawn(); });
  game.OnGameStatePlayEvent.AddListener([&game] { game.SetBebekMove(); });
  game.OnGameStateEndEvent.AddListener([&spawner, &game] {
    spawner.StopSpawn();
    // The duck is looked up when the game ends rather than captured here, because the controller
    // creates it from the template and may have none at that moment.
    if (Bebek* duck = game.currentBebek()) duck->ToggleMove(false);
  });
}

// The headless player attaches by the same kBebekScene name.
void RegisterBebekScene(rt::SceneManager& scenes) { scenes.Register(kBebekScene, BuildBebekScene); }

}  // namespace scenes
