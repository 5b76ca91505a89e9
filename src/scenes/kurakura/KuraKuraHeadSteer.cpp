// Head-steered play of the turtle game: the paddle follows the player's head (the face
// tracker's nose tip, mirrored like a front camera's picture) across the screen, moving at
// its own speed through the same "Horizontal" axis the keys drive.
#include <algorithm>

#include "minigame/animals/Paddle.h"
#include "platform/bodies/Collider2D.h"
#include "platform/camera/Camera.h"
#include "platform/face/FaceTrackerService.h"
#include "platform/face/HeadSteer.h"
#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Trace.h"
#include "scenes/kurakura/KuraKuraScene.h"

namespace scenes {
namespace {

class KuraKuraHeadSteer : public rt::Component {
 public:
  void Update() override {
    auto* faces = rt::FaceTrackerService::Find();
    if (!faces) return;
    const bool fresh = steer_.Update(faces->Snapshot(), rt::Time::deltaTime());
    if (!steer_.Has()) return;  // until a face is seen, the keys alone steer
    auto* paddle = gameObject().scene().FindComponent<Paddle>();
    rt::Camera* cam = rt::Camera::main();
    if (!paddle || !cam) return;
    float half = 0;
    if (auto* box = paddle->gameObject().GetComponent<rt::Collider2D>()) half = box->bounds().extents.x;
    const float viewHalf = cam->orthographicSize * cam->aspect();
    const float centre = cam->transform().position().x;
    const float lo = centre - viewHalf + half, hi = centre + viewHalf - half;
    const float target = lo + (hi - lo) * steer_.Place();
    const float x = paddle->transform().position().x;
    const float step = paddle->paddleSpeed > 0 ? paddle->paddleSpeed : 1;
    rt::Input::Get().SetAxis("Horizontal", std::clamp((target - x) / step, -1.0f, 1.0f));
    if (fresh)
      rt::Trace::Emit("steer", {{"frame", faces->Snapshot().frameIndex},
                                {"head", double(steer_.Target())},
                                {"paddle", double(x)}});
  }

 private:
  rt::HeadSteer steer_;
};

}  // namespace

void AttachKuraKuraHeadSteering(rt::Engine& engine) {
  rt::Scene* scene = engine.scenes().GetSceneByName(kKuraKuraScene);
  if (!scene) return;
  rt::Input::Get();
  scene->CreateObject("HeadSteer").AddComponent<KuraKuraHeadSteer>();
}

}  // namespace scenes
