/*
 * Builds the butterfly game's scene from its JSON values: prefabs first, then the field objects,
 * the controller, and last the spawner that places groups of those prefabs. A drifting object
 * begins as a JSON section, becomes a Drift record, and gets its components when its prefab's
 * function runs. The spawner's groups name their objects by short keys, which are resolved to
 * prefab pointers while the scene is built. The controller's play and end events then start and
 * stop the spawner.
 */
#include "scenes/kupukupu/KupuKupuScene.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "minigame/AutoDespawner.h"
#include "minigame/Coin.h"
#include "minigame/animals/Bee.h"
#include "minigame/animals/KupuKupu.h"
#include "minigame/animals/MiniGameController_KupuKupu.h"
#include "minigame/animals/SpawnManager.h"
#include "minigame/animals/VerticalMoveMotor.h"
#include "platform/animation/Animator.h"
#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/camera/Camera.h"
#include "platform/runtime/Log.h"
#include "platform/ui/SpriteRenderer.h"
#include "presentation/SpriteScreenClamper.h"
#include "scenes/animalkit/AnimalKit.h"
#include "scenes/animalkit/StateSprite.h"

namespace scenes {
namespace {

using nlohmann::json;

// What every object that drifts down the field has: a picture, an optional trigger of the
// given tag, a motor, and a timer that takes it off the field once it has crossed it.
struct Drift {
  // Empty leaves the object untagged, as the flower is.
  std::string tag;
  std::string sprite;
  float radius = 0;  // 0: no collider
  rt::Vec2 size{1, 1};
  float speed = 3;
  // Seconds until the despawner acts; the pemo coin takes the same number as its own lifetime.
  float lifeTime = 7;
};

// The object's own "fallSpeed" wins over the shared one in `field`, and 3 is the last resort; the
// crossing time is read from `field` alone. Without a "size" the picture follows the radius that
// was read, not the default one: radius 0.4 gives 0.96 by 0.96, radius 0.5 gives 1.2 by 1.2.
Drift DriftOf(const json& node, const json& field, const char* tag, const char* sprite, float radius) {
  Drift d;
  d.tag = tag;
  d.sprite = node.value("sprite", std::string(sprite));
  d.radius = node.value("radius", radius);
  d.size = Vec2Of(node, "size", {d.radius * 2.4f, d.radius * 2.4f});
  d.speed = node.value("fallSpeed", field.value("fallSpeed", 3.0f));
  d.lifeTime = field.value("crossingSeconds", 7.0f);
  return d;
}

void BuildDrift(rt::GameObject& o, const Drift& d) {
  if (!d.tag.empty()) o.SetTag(d.tag);
  if (d.radius > 0) AddTriggerCircle(o, d.radius);
  AddSprite(o, d.sprite, d.size, 1);
  auto& motor = o.AddComponent<VerticalMoveMotor>();
  motor._direction = YDirection::Down;
  motor.moveSpeed = d.speed;
  o.AddComponent<AutoDespawner>().despawnDelay = d.lifeTime;
}

// The state names are keys: the bee's StateSprite looks its pictures up under the same "Fly" and
// "Dead", so a renamed state must be renamed there too.
std::shared_ptr<rt::AnimatorController> BeeMachine() {
  auto c = std::make_shared<rt::AnimatorController>();
  c->name = "Bee";
  c->states = {{"Fly", "", {"bee_fly", 0.4f, true}, 1, ""}, {"Dead", "", {"bee_dead", 0.5f, false}, 1, ""}};
  return c;
}

// The groups of a list in the designer values: {"objects": [{"object": name, "at": [x, y]}]}.
std::vector<std::shared_ptr<const SpawnTemplate>> Groups(const json& list,
                                                          const std::map<std::string, const rt::Prefab*>& kinds) {
  // A list that is missing or not an array gives no groups. The result holds bare prefab pointers,
  // so the prefabs must outlive it.
  std::vector<std::shared_ptr<const SpawnTemplate>> out;
  if (!list.is_array()) return out;
  // Groups and their items must be JSON objects, since value() throws on other types.
  for (const json& g : list) {
    auto group = std::make_shared<SpawnTemplate>();
    for (const json& item : g.value("objects", json::array())) {
      auto kind = kinds.find(item.value("object", std::string()));
      if (kind == kinds.end()) {
        rt::Log::Warning("Butterfly field: unknown object '" + item.value("object", std::string()) + "' in a group");
        // Skips this one item: a group of "coin" and a misspelt "bea" still comes out with its
        // coin.
        continue;
      }
      const rt::Vec2 at = Vec2Of(item, "at", {0, 0});
      group->Objects.push_back({{at.x, at.y, 0}, kind->second});
    }
    // Added even when none of its items was known, so the groups after it keep their index in the
    // list.
    out.push_back(std::move(group));
  }
  return out;
}

}  // namespace

// The order matters: the bee's prefab needs the flower's, the controller needs the butterfly's
// prefab and the start point, and the spawner needs the controller and the finished prefabs.
void BuildKupuKupuScene(rt::Scene& scene) {
  const AnimalSceneBase base = BeginAnimalScene(scene, "minigame/kupukupu.json");
  const json& data = base.data;
  PrefabStore& store = *base.store;
  const json& kupuData = Section(data, "butterfly");
  const json& spawnData = Section(data, "spawner");
  const json& field = Section(data, "drift");

  // What drifts down the field.
  const Drift flower = DriftOf(Section(data, "flower"), field, "", "obstacle_swapped", 0.4f);
  // The prefab functions capture by value because they can run after this function has returned
  // and its locals are gone. The returned reference is kept while more prefabs are added, so the
  // store must not move its entries.
  rt::Prefab& flowerTemplate = store.Add("Flower", [=](rt::GameObject& o) { BuildDrift(o, flower); });
  const Drift coin = DriftOf(Section(data, "coin"), field, "Coin", "coin", 0.4f);
  rt::Prefab& coinTemplate = store.Add("DriftingCoin", [=](rt::GameObject& o) {
    BuildDrift(o, coin);
    o.AddComponent<Coin>();
  });
  const Drift pemo = DriftOf(Section(data, "pemoCoin"), field, "Pemo", "coin_pemo", 0.5f);
  rt::Prefab& pemoTemplate = store.Add("DriftingCoinPemo", [=](rt::GameObject& o) {
    BuildDrift(o, pemo);
    o.AddComponent<CoinPemo>().pemoLifeTime = pemo.lifeTime;
  });
  const Drift bee = DriftOf(Section(data, "bee"), field, "Enemy", "bee", 0.4f);
  const std::string dazed = Section(data, "bee").value("dazedSprite", std::string("bee_dazed"));
  auto beeMachine = BeeMachine();
  // A pointer, because [=] on the reference would copy the prefab itself into the lambda; this way
  // the bees refer to the one in the store.
  const rt::Prefab* swap = &flowerTemplate;
  rt::Prefab& beeTemplate = store.Add("Bee", [=](rt::GameObject& o) {
    BuildDrift(o, bee);
    auto& animator = o.AddComponent<rt::Animator>();
    animator.SetController(beeMachine);
    o.AddComponent<StateSprite>().pictures = {{"Fly", bee.sprite}, {"Dead", dazed}};
    auto& b = o.AddComponent<Bee>();
    b._beeAnimator = &animator;
    b.objectToSwap = swap;
  });

  // The butterfly.
  const float kupuRadius = kupuData.value("radius", 0.45f);
  const rt::Vec2 kupuSize = Vec2Of(kupuData, "size", {1.4f, 1.4f});
  const std::string kupuSprite = kupuData.value("sprite", std::string("animal_kupukupu"));
  // The head steering divides by this to place its guide: at 0.12 with no offset, a target x of
  // 1.2 puts the guide at 10. It treats 0 as 1.
  const float kupuSpeed = kupuData.value("moveSpeed", 0.12f);
  rt::Camera* cam = base.camera;
  rt::Prefab& kupuTemplate = store.Add("KupuKupu", [=](rt::GameObject& o) {
    o.SetTag("Player");
    auto& rb = o.AddComponent<rt::Rigidbody2D>();
    // Without gravity and rotation the body neither falls from its start nor is turned by physics.
    rb.SetGravityScale(0);
    rb.SetFreezeRotation(true);
    AddTriggerCircle(o, kupuRadius);
    AddSprite(o, kupuSprite, kupuSize, 3);
    o.AddComponent<KupuKupu>().moveSpeed = kupuSpeed;
    o.AddComponent<SpriteScreenClamper>().clampCamera = cam;
  });

  // Field.
  const rt::Vec2 startAt = Vec2Of(kupuData, "position", {0, -5.5f});
  auto& start = scene.CreateObject("PlayerStart");
  start.transform().SetPosition({startAt.x, startAt.y, 0});
  auto& gameArea = scene.CreateObject("GameArea");
  const rt::Vec2 spawnAt = Vec2Of(spawnData, "position", {0, 9});
  auto& spawned = scene.CreateObject("SpawnedObjects");
  spawned.transform().SetPosition({spawnAt.x, spawnAt.y, 0});

  // Controller.
  auto& controllerObject = scene.CreateObject("GameController");
  auto& game = controllerObject.AddComponent<MiniGameController_KupuKupu>();
  SetUpAnimalController(game, data, base.shared);  // its mascot coin comes from the spawner's groups
  game.kupuKupuTemplate = &kupuTemplate;
  game.playerStartPos = &start.transform();
  game.gameTransform = &gameArea.transform();

  // Spawner, set up before it wakes (its first interval is its longest).
  auto& spawnerObject = scene.CreateObject("SpawnManager", nullptr, false);
  auto& spawner = spawnerObject.AddComponent<SpawnManager>();
  // The names designers may use for "object" in a group. A new kind of drifting object needs an
  // entry here, or its items are skipped with a warning.
  const std::map<std::string, const rt::Prefab*> kinds = {
      {"coin", &coinTemplate}, {"bee", &beeTemplate}, {"pemo", &pemoTemplate}, {"flower", &flowerTemplate}};
  spawner.spawnTemplate = Groups(spawnData.value("groups", json::array()), kinds);
  spawner.pemoTemplate = Groups(spawnData.value("pemoGroups", json::array()), kinds);
  spawner.spawnedObjectParent = &spawned.transform();
  spawner.firstSpawnDelay = spawnData.value("firstSpawnDelay", 1.0f);
  spawner.maxSpawnDelay = spawnData.value("maxSpawnDelay", 3.0f);
  spawner.minPemoIndex = spawnData.value("minPemoIndex", 5);
  spawner.gameController = &game;
  spawnerObject.SetActive(true);

  AddAnimalScreen(scene, store, game, data, GameID::KupuKupu);

  // Spawning runs with play; the butterfly stops with the result.
  game.OnGameStatePlayEvent.AddListener([&spawner] { spawner.StartSpawn(); });
  game.OnGameStateEndEvent.AddListener([&spawner, &game] {
    spawner.StopSpawn();
    // Asked for when the event fires, so it is the butterfly the controller has at that moment, or
    // null if it has none.
    if (auto* kupu = game.currentKupuKupu()) kupu->ToggleMove(false);
  });
}

void RegisterKupuKupuScene(rt::SceneManager& scenes) { scenes.Register(kKupuKupuScene, BuildKupuKupuScene); }

}  // namespace scenes
