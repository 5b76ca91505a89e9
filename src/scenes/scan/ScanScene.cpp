/*
 * Builds the card-scanning scene from ar/scan.json: the camera and its picture, the sounds, one
 * tracked object per image target, and the screen on top. Each target entry becomes a character
 * template, which its ARScanManager is given, and a scene object that the tracker reports on by
 * target name. Inside a template, the animator, the tap collider and the sound components are
 * wired together when a character is built, so nothing of the character exists beforehand. A
 * tracer beside each scan manager listens to the same target and reports finds, losses and the
 * model's position.
 */
#include "scenes/scan/ScanScene.h"

#include "scenes/scan/ScanScreen.h"

#include <memory>
#include <string>

#include "ar/scan/ARCameraIdentifier.h"
#include "ar/scan/ARRasaEventManager.h"
#include "ar/scan/ARScanManager.h"
#include "ar/scan/Interaction3D.h"
#include "ar/scan/View_PlayAnimationAudio.h"
#include "ar/scan/View_PlayImageTargetSound.h"
#include "minigame/end/MiniGame_AudioManager.h"
#include "platform/animation/Animator.h"
#include "platform/bodies3d/Collider3D.h"
#include "platform/camera/Camera.h"
#include "platform/mesh/Model.h"
#include "platform/render/Canvas.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"
#include "platform/tracking/CameraBackground.h"
#include "platform/tracking/ImageTargetBehaviour.h"
#include "platform/tracking/ImageTargetService.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "presentation/audio/AnimationAudioBehavior.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/audio/AudioRecords.h"
#include "scenes/SceneData.h"
#include "scenes/SceneParts.h"
#include "shell/SceneController.h"
#include "shell/TrackerInitialization.h"

namespace scenes {
namespace {

using nlohmann::json;

// Writes each find and loss of its target to the trace, after the scan manager has acted;
// the placed model is traced at the end of the frame, once its target stands at its pose.
class ScanTracer : public rt::Component {
 public:
  // Set by the builder after the component is added; the handler reads it on each call, so Awake
  // does not need it yet.
  ARScanManager* scan = nullptr;
  void Awake() override {
    auto* target = gameObject().GetComponent<rt::ImageTargetBehaviour>();
    if (!target) return;
    target->RegisterStatusHandler([this, target](rt::TargetStatus, rt::TargetStatus now) {
      // With tracing off, placed_ is never filled either, so LateUpdate has nothing to report.
      if (!rt::Trace::Enabled() || !scan) return;
      const std::string& name = target->targetName;
      // Only the new status counts: a call that goes from one found status to another emits
      // scan_found again.
      if (!rt::IsFound(now)) {
        rt::Trace::Emit("scan_lost", {{"id", scan->trackedId}, {"target", name}});
        return;
      }
      rt::Trace::Emit("scan_found", {{"id", scan->trackedId}, {"target", name}, {"status", int(now)}});
      placed_ = scan->model;
    });
  }
  void LateUpdate() override {
    rt::GameObject* m = placed_.get();
    // Cleared before anything else, so one find gives at most one model_placed, not one per frame.
    placed_ = nullptr;
    if (!m || !scan) return;
    rt::Vec3 p = m->transform().position();
    rt::Trace::Emit("model_placed", {{"id", scan->trackedId}, {"model", m->name()}, {"x", p.x}, {"y", p.y}, {"z", p.z}});
  }

 private:
  // The model waiting to be traced: filled by the status handler, emptied by the next LateUpdate.
  rt::Ref<rt::GameObject> placed_;
};

// Appear (POPUP) -> Idle (loops); the "interaction" trigger plays Interaction (INTERACTION)
// from any state, then Idle again. Clips are the model's own.
std::shared_ptr<rt::AnimatorController> CharacterMachine(const rt::ModelAsset& model, const json& states) {
  auto clip = [&](const char* key, bool loop) {
    // The scene data may rename a clip; without an entry the key itself is the clip name, so
    // "appear" looks for a clip called "appear".
    std::string name = states.value(key, std::string(key));
    // The clip is copied, so setting loop below leaves the model's own clip as it was. A model
    // without it gets an empty half-second clip, which keeps the state and its way on to Idle in
    // place.
    rt::AnimationClip c = model.FindClip(name) ? *model.FindClip(name) : rt::AnimationClip(name, 0.5f);
    c.loop = loop;
    return c;
  };
  auto c = std::make_shared<rt::AnimatorController>();
  c->name = model.name;
  c->states = {{"Appear", "POPUP", clip("appear", false), 1, "Idle"},
               {"Idle", "", clip("idle", true), 1, ""},
               {"Interaction", "INTERACTION", clip("interaction", false), 1, "Idle"}};
  c->transitions = {{"", "Interaction", "interaction"}};
  c->defaultState = "Appear";
  return c;
}

}  // namespace

void BuildScanScene(rt::Scene& scene) {
  const json data = LoadSceneData("ar/scan.json");
  // A section missing from the data becomes an empty object, so the lookups in it fall back to
  // their defaults.
  const json cameraData = data.value("camera", json::object());
  const json pictureData = data.value("picture", json::object());
  const json modelData = data.value("model", json::object());
  const json texts = data.value("texts", json::object());
  // The AR camera: at the origin, looking along +z, as the tracker's poses assume.
  rt::Camera& camera = AddArCamera(scene, cameraData, 0.01f, 10.0f);
  camera.gameObject().AddComponent<ARCameraIdentifier>();
  scene.CreateObject("TrackerInitialization").AddComponent<TrackerInitialization>();

  // The camera picture, behind everything.
  rt::CameraBackground& background = AddCameraPicture(scene, camera, pictureData.value("fill", false));
  background.arCamera = &camera;
  rt::Vec3 waiting = Vec3Of(pictureData, "waiting", {0.08f, 0.07f, 0.1f});
  background.gameObject().GetComponent<rt::RawImage>()->color = {waiting.x, waiting.y, waiting.z, 1};

  // Sounds of the scene, and the target sounds that models' taps play.
  auto& soundObject = scene.CreateObject("Sounds");
  auto& sounds = soundObject.AddComponent<MiniGame_AudioManager>();
  sounds._audioListData.push_back(SoundItems(data.value("sounds", json::object())));
  auto& targetSounds = soundObject.AddComponent<View_PlayImageTargetSound>();
  targetSounds.postfixID = data.value("targetSoundPostfix", std::string());

  // One character template per model, one target object per image target.
  auto& store = scene.CreateObject("Templates").AddComponent<PrefabStore>();
  const rt::Vec3 colliderSize = Vec3Of(modelData, "collider", {0.055f, 0.06f, 0.055f});
  const rt::Vec3 colliderCenter = Vec3Of(modelData, "colliderCenter", {0, 0.03f, 0});
  const std::string animationSound = modelData.value("animationSound", std::string("sfx_pop"));
  const json states = modelData.value("states", json::object());
  // The template's lambda captures by value and outlives this function. Capturing the reference
  // would copy the component itself; the pointer keeps taps going to the one in the scene.
  View_PlayImageTargetSound* targetSoundsPtr = &targetSounds;
  for (const json& t : data.value("targets", json::array())) {
    const std::string targetName = t.value("target", std::string());
    const std::string modelName = t.value("model", std::string());
    const std::string touchSound = t.value("touchSound", std::string());
    if (targetName.empty()) continue;
    // Stays null when the model is not found: the target is still created and tracked, with no
    // character template to place.
    const rt::Prefab* templ = nullptr;
    if (auto model = rt::ModelNamed(modelName)) {
      // One state machine per target entry, shared by every character built from its template;
      // each character has its own Animator.
      auto machine = CharacterMachine(*model, states);
      templ = &store.Add(modelName, [=](rt::GameObject& o) {
        rt::BuildModelInto(o, *model);
        auto& animator = o.AddComponent<rt::Animator>();
        animator.AddBehaviour("Appear", std::make_shared<AnimationAudioBehavior>());
        animator.AddBehaviour("Interaction", std::make_shared<AnimationAudioBehavior>());
        animator.SetController(machine);
        auto& box = o.AddComponent<rt::BoxCollider3D>();
        // With the default numbers the box is 0.06 high around a centre at 0.03, so it spans y 0
        // to 0.06 and stands on the character's origin.
        box.size = colliderSize;
        box.center = colliderCenter;
        auto& touch = o.AddComponent<Interaction3D>();
        o.AddComponent<View_PlayAnimationAudio>()._audioName = animationSound;
        if (!touchSound.empty())
          touch.onTouchEvent.AddListener([targetSoundsPtr, touchSound] { targetSoundsPtr->PlayAudio(touchSound); });
      });
    } else {
      rt::Log::Warning("scan scene: target '" + targetName + "' has no model '" + modelName + "'");
    }
    auto& target = scene.CreateObject("ImageTarget " + targetName);
    // Must be on the object before the ScanTracer, whose Awake looks it up and registers nothing
    // if it is absent.
    target.AddComponent<rt::ImageTargetBehaviour>().targetName = targetName;
    auto& scan = target.AddComponent<ARScanManager>();
    scan.modelTemplate = templ;
    target.AddComponent<ScanTracer>().scan = &scan;
  }

  // The screen over the picture.
  auto& ui = scene.CreateObject("UI Canvas");
  ui.AddComponent<rt::Canvas>().sortingOrder = 10;
  BuildScanScreen(scene, ui.transform(), data);
}

void RegisterScanScene(rt::SceneManager& scenes) { scenes.Register(kScanScene, BuildScanScene); }

}  // namespace scenes
