/*
 * Looks for a live target when the old one is gone, then raises the camera if it lags behind.
 */
#include "minigame/animals/CameraFollow.h"

#include "platform/runtime/Scene.h"

void CameraFollow::LateUpdate() {
  if (!target || !target->activeInHierarchy() || target->IsDestroyRequested()) {
    target = nullptr;
    for (auto& o : gameObject().scene().objects())
      if (o->CompareTag("Player") && o->activeInHierarchy() && !o->IsDestroyRequested()) {
        target = o.get();
        break;
      }
    if (!target) return;  // no duck on the field yet
  }
  rt::Vec3 camera = transform().position();
  // With the target at 10 and an offset of 3, a camera at 5 rises to 7 and one at 8 stays.
  const float wanted = target->transform().position().y - offsetPos.y;
  if (camera.y < wanted) transform().SetPosition({camera.x, wanted, camera.z});
}
