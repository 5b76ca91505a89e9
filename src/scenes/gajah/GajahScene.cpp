/*
 * Wires the washing game together from designer data: a dirt prefab, the elephant, a separate
 * crosshair carrying the water spray, and the controller that gets pointers to them.
 * BeginAnimalScene has to run first, because the data, the prefab store and the shared coin and
 * obstacle templates come from it. In play, the crosshair reports what it touches through events
 * that are passed to the elephant, while the controller's state events switch walking and spray
 * together.
 */
#include "scenes/gajah/GajahScene.h"

#include <memory>
#include <string>

#include "minigame/animals/Dirt.h"
#include "minigame/animals/Gajah.h"
#include "minigame/animals/MiniGameController_Gajah.h"
#include "platform/animation/Animator.h"
#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/camera/Camera.h"
#include "platform/ui/SpriteRenderer.h"
#include "scenes/animalkit/AnimalKit.h"

namespace scenes {
namespace {

using nlohmann::json;

// A looping two-state machine: `idle` and `busy`, each played by name.
std::shared_ptr<rt::AnimatorController> TwoStates(const std::string& name, const std::string& idle,
                                                  const std::string& busy) {
  // No transitions are listed, so the state changes only when code plays one by name; the machine
  // starts in `idle`.
  auto c = std::make_shared<rt::AnimatorController>();
  c->name = name;
  c->states = {{idle, "idle", {idle, 1, true}, 1, ""}, {busy, "busy", {busy, 0.6f, true}, 1, ""}};
  c->defaultState = idle;
  return c;
}

}  // namespace

void BuildGajahScene(rt::Scene& scene) {
  const AnimalSceneBase base = BeginAnimalScene(scene, "minigame/gajah.json");
  const json& data = base.data;
  PrefabStore& store = *base.store;
  const SharedTemplates& shared = base.shared;
  const json& gajahData = Section(data, "gajah");
  const json& crossData = Section(data, "crosshair");
  const json& dirtData = Section(data, "dirt");


  // A dirt patch: fades as it is washed.
  const float dirtRadius = dirtData.value("radius", 0.5f);
  const rt::Vec2 dirtPicture = Vec2Of(dirtData, "pictureSize", {1.3f, 1.3f});
  const std::string dirtSprite = dirtData.value("sprite", std::string("dirt"));
  // The builder captures copies of the radius, size and sprite name, because it can run long after
  // this function's locals are gone.
  rt::Prefab& dirtTemplate = store.Add("Dirt", [=](rt::GameObject& o) {
    auto& col = o.AddComponent<rt::CircleCollider2D>();
    col.radius = dirtRadius;
    col.isTrigger = true;
    auto& picture = AddSprite(o, dirtSprite, dirtPicture, -1);  // under the coins and the elephant
    // Dirt is handed the renderer on its own object, so each patch changes only its own picture.
    o.AddComponent<Dirt>()._dirtImage = &picture;
  });

  // The elephant and its crosshair.
  const rt::Vec2 gajahAt = Vec2Of(gajahData, "start", {0, -4});
  auto& gajahObject = scene.CreateObject("Gajah");
  gajahObject.transform().SetPosition({gajahAt.x, gajahAt.y, 0});
  AddSprite(gajahObject, gajahData.value("sprite", std::string("animal_gajah")),
         Vec2Of(gajahData, "pictureSize", {2.0f, 2.0f}), 1);
  auto& gajahAnimator = gajahObject.AddComponent<rt::Animator>();
  gajahAnimator.SetController(TwoStates("Gajah", "Idle", "Water"));
  auto& gajah = gajahObject.AddComponent<Gajah>();
  gajah.moveSpeed = gajahData.value("moveSpeed", 0.06f);
  // A distance rather than a rate, going by how the bot uses it: at full input the crosshair lies
  // 2.0 units from the elephant, while moveSpeed carries the elephant 0.06 per step. The bot rests
  // if this is zero or less.
  gajah.crossHairMoveSpeed = gajahData.value("crossHairMoveSpeed", 2.0f);
  gajah.fieldMin = Vec2Of(gajahData, "fieldMin", {-3.6f, -6.5f});
  gajah.fieldMax = Vec2Of(gajahData, "fieldMax", {3.6f, 5.5f});
  gajah._gajahAnimator = &gajahAnimator;

  auto& crossObject = scene.CreateObject("Crosshair");
  crossObject.SetTag("Player");
  // The crosshair is not a child of the elephant, so it does not follow by itself; it starts on
  // the same spot and is placed through crosshairTransform, set below.
  crossObject.transform().SetPosition({gajahAt.x, gajahAt.y, 0});
  auto& crossBody = crossObject.AddComponent<rt::Rigidbody2D>();  // moving, so it meets the still patches
  // Without this the body would fall under gravity, away from where it is placed.
  crossBody.SetGravityScale(0);
  crossBody.SetFreezeRotation(true);
  auto& crossCol = crossObject.AddComponent<rt::CircleCollider2D>();
  crossCol.radius = crossData.value("radius", 0.3f);
  crossCol.isTrigger = true;
  AddSprite(crossObject, crossData.value("sprite", std::string("crosshair")), Vec2Of(crossData, "pictureSize", {0.9f, 0.9f}),
         2);
  auto& sprayObject = scene.CreateObject("WaterSpray", &crossObject.transform());
  // Order 0 draws the spray over the dirt (-1) but under the elephant (1) and the crosshair (2).
  // As a child of the crosshair it moves along with it.
  AddSprite(sprayObject, crossData.value("spraySprite", std::string("water_splash")),
         Vec2Of(crossData, "sprayPictureSize", {1.2f, 1.2f}), 0);
  auto& waterAnimator = sprayObject.AddComponent<rt::Animator>();
  waterAnimator.SetController(TwoStates("Water", "WaterIdle", "WaterSplash"));
  auto& crosshair = crossObject.AddComponent<Crosshair_Gajah>();
  gajah.crosshairTransform = &crossObject.transform();
  gajah._waterAnimator = &waterAnimator;
  // The crosshair only senses the contact; the elephant decides what follows. The captured
  // reference needs the elephant to live as long as the crosshair.
  crosshair.OnGetCoinEvent.AddListener([&gajah] { gajah.CollectCoin(); });
  crosshair.OnGetObstacleEvent.AddListener([&gajah] { gajah.CollideObstacle(); });

  // Controller.
  auto& controllerObject = scene.CreateObject("GameController");
  auto& game = controllerObject.AddComponent<MiniGameController_Gajah>();
  SetUpAnimalController(game, data, shared);
  game._currentGajah = &gajah;
  game.dirtTemplate = &dirtTemplate;
  game.spawnDirtDelay = Section(data, "controller").value("spawnDirtDelay", 3.0f);
  game.coinTemplate = shared.coin;
  game.obstacleTemplate = shared.obstacle;

  AddAnimalScreen(scene, store, game, data, GameID::Gajah);

  // The elephant walks only in play; the spray shows only then.
  game.OnGameStateIntroEvent.AddListener([&gajah, &sprayObject] {
    gajah.ToggleMove(false);
    sprayObject.SetActive(false);
  });
  game.OnGameStatePlayEvent.AddListener([&gajah, &sprayObject] {
    gajah.ToggleMove(true);
    sprayObject.SetActive(true);
  });
  // Same switching as at the intro. SetActive hides the spray without destroying it, so the
  // elephant's _waterAnimator pointer stays valid.
  game.OnGameStateEndEvent.AddListener([&gajah, &sprayObject] {
    gajah.ToggleMove(false);
    sprayObject.SetActive(false);
  });
}

// AttachGajahBot uses the same kGajahScene constant, so scene and bot stay matched if the name
// changes.
void RegisterGajahScene(rt::SceneManager& scenes) { scenes.Register(kGajahScene, BuildGajahScene); }

}  // namespace scenes
