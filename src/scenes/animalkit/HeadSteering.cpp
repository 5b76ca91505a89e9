/*
 * Turns each face tracker snapshot into a head place, which the derived class uses to move its own
 * object.
 */
#include "scenes/animalkit/HeadSteering.h"

#include "platform/camera/Camera.h"
#include "platform/face/FaceTrackerService.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Trace.h"

namespace scenes {

void HeadSteering::Update() {
  auto* faces = rt::FaceTrackerService::Find();
  if (!faces) return;
  const bool fresh = steer_.Update(faces->Snapshot(), rt::Time::deltaTime());
  if (!steer_.Has()) return;  // until a face is seen, the keys alone steer
  const std::optional<float> x = Steer(steer_.Place());
  // Steering continues between camera results, but the trace gets one entry per new result, and
  // only when something was moved.
  if (fresh && x)
    rt::Trace::Emit("steer", {{"frame", faces->Snapshot().frameIndex},
                              {"head", double(steer_.Target())},
                              {SteeredName(), double(*x)}});
}

std::optional<float> HeadSteering::FieldX(float place, float halfWidth) {
  rt::Camera* cam = rt::Camera::main();
  if (!cam) return std::nullopt;
  const float viewHalf = cam->orthographicSize * cam->aspect();
  const float centre = cam->transform().position().x;
  // Half-size 5, aspect 0.5 and halfWidth 0.5 give edges -2 and 2 around centre 0, so place 0.25
  // answers -1.
  const float lo = centre - viewHalf + halfWidth, hi = centre + viewHalf - halfWidth;
  return lo + (hi - lo) * place;
}

}  // namespace scenes
