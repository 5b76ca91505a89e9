/*
 * Assembles the balloon game: a prefab for balloons, the fish with its crosshair, a jet of drops
 * between the two, and the controller that is given them all. One animator on the fish drives the
 * water, and the drops follow its state to show or hide, while WaterJet only places them.
 * FishInField corrects the fish's position late in the frame, after movement made in Update. The
 * play and end events start and stop the water.
 */
#include "scenes/ikan/IkanScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "minigame/animals/Baloon.h"
#include "minigame/end/MiniGame_AudioManager.h"
#include "minigame/animals/Ikan.h"
#include "minigame/animals/MiniGameController_Ikan.h"
#include "platform/animation/Animator.h"
#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/ui/SpriteRenderer.h"
#include "scenes/animalkit/AnimalKit.h"
#include "scenes/animalkit/StateSprite.h"

namespace scenes {
namespace {

using nlohmann::json;

// Keeps the fish inside the field and turns it to face the way it swims.
class FishInField : public rt::Component {
 public:
  // Corners of the allowed field in world units. min must not exceed max on either axis, since
  // std::clamp is undefined otherwise.
  rt::Vec2 min, max;
  rt::SpriteRenderer* sprite = nullptr;

  void LateUpdate() override {
    rt::Vec3 p = transform().position();
    // Facing is judged before clamping and against last frame's clamped x. At a right edge of 2.2,
    // a push to 2.25 still counts as swimming right. Moves of 1e-4 or less keep the old facing, so
    // a resting fish does not flicker.
    if (sprite && std::fabs(p.x - lastX_) > 1e-4f) sprite->flipX = p.x < lastX_;
    p.x = std::clamp(p.x, min.x, max.x);
    p.y = std::clamp(p.y, min.y, max.y);
    transform().SetPosition(p);
    lastX_ = p.x;
  }

 private:
  float lastX_ = 0;
};

// The water jet: drops spaced along the line from the fish's mouth to the crosshair.
class WaterJet : public rt::Component {
 public:
  rt::Transform* from = nullptr;
  rt::Transform* to = nullptr;
  // Borrowed pointers, ordered from the fish towards the crosshair; an empty list is fine and
  // draws no jet.
  std::vector<rt::Transform*> drops;

  void LateUpdate() override {
    if (!from || !to) return;
    const rt::Vec3 a = from->position(), b = to->position();
    // Converts radians to degrees. With the crosshair straight below the fish, atan2 gives -90 and
    // the sum is 0, an unturned drop; straight to the right gives 90.
    const float angle = std::atan2(b.y - a.y, b.x - a.x) / rt::kDegToRad + 90;  // drops point along the jet
    for (std::size_t i = 0; i < drops.size(); ++i) {
      // Dividing by count + 1 keeps drops off both ends: three drops sit at 0.25, 0.5 and 0.75 of
      // the way.
      const float t = float(i + 1) / float(drops.size() + 1);
      drops[i]->SetPosition({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0});
      drops[i]->SetLocalEulerAngles({0, 0, angle});
    }
  }
};

// Both lists are taken by value and moved in. With no transitions given, states change only when
// played by name.
std::shared_ptr<rt::AnimatorController> Machine(const std::string& name, std::vector<rt::AnimatorState> states,
                                                std::vector<rt::AnimatorTransition> transitions = {}) {
  auto c = std::make_shared<rt::AnimatorController>();
  c->name = name;
  c->states = std::move(states);
  c->transitions = std::move(transitions);
  return c;
}

}  // namespace

void BuildIkanScene(rt::Scene& scene) {
  const AnimalSceneBase base = BeginAnimalScene(scene, "minigame/ikan.json");
  const json& data = base.data;
  PrefabStore& store = *base.store;
  const SharedTemplates& shared = base.shared;
  const json& ctl = Section(data, "controller");
  const json& fishData = Section(data, "fish");
  const json& crossData = Section(data, "crosshair");
  const json& balloonData = Section(data, "balloon");
  const json& jetData = Section(data, "waterJet");

  // Balloons: new objects each time, their colours taken in turn.
  const float balloonRadius = balloonData.value("radius", 0.3f);
  const rt::Vec2 balloonSize = Vec2Of(balloonData, "size", {1.0f, 1.5f});
  const std::vector<std::string> colours =
      balloonData.value("sprites", std::vector<std::string>{"balloon"});
  const std::string popSprite = balloonData.value("popSprite", std::string("balloon_pop"));
  const float popLength = balloonData.value("popLength", 0.15f);
  const std::string popSound = balloonData.value("popSound", std::string("sfx_pop"));
  // The starting size also sets how long a balloon lasts. The bot reckons the frames left as scale
  // / Baloon::kShrinkPerFrame, so one starting at 0.4 has a third more time than one at 0.3.
  const float minStart = balloonData.value("minStartSize", 0.3f), maxStart = balloonData.value("maxStartSize", 0.4f);
  // Built once and shared by all balloons through the captured pointer, so changing it later would
  // affect each of them. Float loops; BaloonPop plays once, for popLength.
  auto balloonMachine = Machine("Baloon", {{"Float", "", {"balloon_float", 1, true}, 1, ""},
                                           {"BaloonPop", "", {"balloon_pop", popLength, false}, 1, ""}});
  // Held by pointer because the builder's captured copies are const, and so that copies of the
  // builder share one count. With three colours, the fourth balloon takes index 3 % 3 = 0, the
  // first colour again; an empty list skips the modulo, which would divide by zero.
  auto nextColour = std::make_shared<std::size_t>(0);
  rt::Prefab& balloonTemplate = store.Add("Baloon", [=](rt::GameObject& o) {
    AddTriggerCircle(o, balloonRadius);
    // The picture is a child so that scaling it leaves the trigger circle on the parent at its own
    // radius.
    auto& picture = o.scene().CreateObject("Picture", &o.transform());
    // Over the fish, which swims onto the balloon it inflates.
    AddSprite(picture, colours.empty() ? std::string("balloon") : colours[(*nextColour)++ % colours.size()],
              balloonSize, 4);
    auto& animator = picture.AddComponent<rt::Animator>();
    animator.SetController(balloonMachine);
    picture.AddComponent<StateSprite>().pictures = {{"BaloonPop", popSprite}};
    auto& baloon = o.AddComponent<Baloon>();
    baloon.baloonImage = &picture.transform();
    baloon.ballonAnimator = &animator;
    baloon.minStartSize = minStart;
    baloon.maxStartSize = maxStart;
    // Looked up as each balloon is built, not when the template is registered, so the audio
    // manager may be added later than this point. Without one, the balloon simply gets no sound
    // listener.
    if (auto* sounds = o.scene().FindComponent<MiniGame_AudioManager>())
      baloon.AddPopSuccessListener([sounds, popSound] { sounds->PlaySFX(popSound); });
  });

  // The fish and its crosshair.
  const rt::Vec2 fishAt = Vec2Of(fishData, "position", {0, 1.5f});
  const rt::Vec2 fishSize = Vec2Of(fishData, "size", {1.3f, 1.3f});
  auto& fishObject = scene.CreateObject("Ikan");
  fishObject.transform().SetPosition({fishAt.x, fishAt.y, 0});
  auto& fishSprite = AddSprite(fishObject, fishData.value("sprite", std::string("animal_ikan")), fishSize, 3);
  auto& water = fishObject.AddComponent<rt::Animator>();
  water.SetController(Machine("Water", {{"WaterIdle", "", {"water_idle", 1, true}, 1, ""},
                                        {"WaterStart", "", {"water_spray", 0.5f, true}, 1, ""}},
                              {{"", "WaterStart", "WaterStart"}, {"", "WaterIdle", "WaterIdle"}}));
  auto& fish = fishObject.AddComponent<Ikan>();
  fish.moveSpeed = fishData.value("moveSpeed", 0.05f);
  // The bot takes this as the crosshair's distance at full input and moveSpeed as the step per
  // frame. For a target 3 units away it expects (3 - 1.2) / 0.05 = 36 frames of swimming.
  fish.crossHairMoveSpeed = fishData.value("crossHairMoveSpeed", 1.2f);
  fish.yOffset = fishData.value("yOffset", 0.0f);
  fish.waterAnimation = &water;
  auto& inField = fishObject.AddComponent<FishInField>();
  // These limits hold the fish only; the crosshair, being a separate object, can lie beyond them.
  inField.min = Vec2Of(fishData, "fieldMin", {-2.2f, -3.6f});
  inField.max = Vec2Of(fishData, "fieldMax", {2.2f, 3.0f});
  inField.sprite = &fishSprite;

  const float crossRadius = crossData.value("radius", 0.15f);
  const rt::Vec2 crossSize = Vec2Of(crossData, "size", {0.6f, 0.6f});
  auto& crossObject = scene.CreateObject("Crosshair");
  crossObject.SetTag("Player");
  crossObject.transform().SetPosition({fishAt.x, fishAt.y, 0});
  auto& crossBody = crossObject.AddComponent<rt::Rigidbody2D>();
  // Keeps the body from falling away from the position it is given.
  crossBody.SetGravityScale(0);
  crossBody.SetFreezeRotation(true);
  AddTriggerCircle(crossObject, crossRadius);
  // Drawn topmost of the play objects: fish 3, balloons 4, drops 5, crosshair 6.
  AddSprite(crossObject, crossData.value("sprite", std::string("crosshair")), crossSize, 6);
  auto& sensor = crossObject.AddComponent<Crosshair_Ikan>();
  sensor.OnGetCoinEvent.AddListener([&fish] { fish.CollectCoin(); });
  sensor.OnGetObstacleEvent.AddListener([&fish] { fish.CollideObstacle(); });
  fish.crosshairTransform = &crossObject.transform();

  auto& jetObject = scene.CreateObject("WaterJet");
  auto& jet = jetObject.AddComponent<WaterJet>();
  jet.from = &fishObject.transform();
  jet.to = &crossObject.transform();
  const int dropCount = jetData.value("drops", 3);
  const rt::Vec2 dropSize = Vec2Of(jetData, "size", {0.22f, 0.33f});
  // A count of zero or less makes no drops, and WaterJet then has nothing to place.
  for (int i = 0; i < dropCount; ++i) {
    auto& drop = scene.CreateObject("WaterDrop", &jetObject.transform());
    auto& s = AddSprite(drop, jetData.value("sprite", std::string("water_drop")), dropSize, 5);
    // Starts hidden, so no drop is seen before the water state first calls for one.
    s.SetEnabled(false);
    auto& shown = drop.AddComponent<StateSprite>();
    // The water animator sits on the fish, not on the drop, so it has to be named here; all drops
    // then change together.
    shown.animator = &water;
    shown.pictures = {{"WaterIdle", ""}, {"WaterStart", s.sprite.name}};
    jet.drops.push_back(&drop.transform());
  }

  // Controller.
  auto& balloons = scene.CreateObject("Balloons");
  auto& controllerObject = scene.CreateObject("GameController");
  auto& game = controllerObject.AddComponent<MiniGameController_Ikan>();
  SetUpAnimalController(game, data, shared);
  game.spawnBaloonDelay = ctl.value("spawnBaloonDelay", 3.0f);
  game.baloonTemplate = &balloonTemplate;
  game.coinTemplate = shared.coin;
  game.obstacleTemplate = shared.obstacle;
  game.spawnTransform = &balloons.transform();
  game._currentIkan = &fish;

  AddAnimalScreen(scene, store, game, data, GameID::Ikan);

  // The jet sprays while the game is played.
  game.OnGameStatePlayEvent.AddListener([&fish] { fish.StartWater(); });
  // Stopping the water does not stand in for stopping the fish; movement has its own switch, so
  // both are turned off when the round ends.
  game.OnGameStateEndEvent.AddListener([&fish] {
    fish.StopWater();
    fish.ToggleMove(false);
  });
}

// AttachIkanBot relies on this same constant to find its scene.
void RegisterIkanScene(rt::SceneManager& scenes) { scenes.Register(kIkanScene, BuildIkanScene); }

}  // namespace scenes
