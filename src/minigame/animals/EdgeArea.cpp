/*
 * Builds edge colliders from the camera's pixel size and removes objects that touch the bottom
 * strip. Awake and Start pick the camera before the collider is made from it. In DeadArea both
 * contact kinds lead to the virtual TakeOff, which acts only on objects whose tag is listed.
 */
#include "minigame/animals/EdgeArea.h"

#include <algorithm>

#include "platform/bodies/Collider2D.h"
#include "platform/camera/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace {
// A camera set beforehand wins over the object's own, and the main camera comes last.
rt::Camera* FindCamera(rt::Component& self, rt::Camera* set) {
  if (set) return set;
  if (auto* own = self.gameObject().GetComponent<rt::Camera>()) return own;
  return rt::Camera::main();
}
}  // namespace

void EdgeArea::Awake() {
  gameCamera = FindCamera(*this, gameCamera);
  edgeCollider = std::make_unique<ScreenEdgeColliderUtility>(&gameObject(), gameCamera);
  float width = gameCamera ? float(gameCamera->pixelWidth) : 0.0f;
  float height = gameCamera ? float(gameCamera->pixelHeight) : 0.0f;
  // A view 1000 pixels wide with offsetX 20 gives a span from 20 to 980.
  col2D = edgeCollider->CreateCollider(offsetX, width - offsetX, height);
}

void DeadArea::Start() {
  gameCamera = FindCamera(*this, gameCamera);
  edgeCollider = std::make_unique<ScreenEdgeColliderUtility>(&gameObject(), gameCamera);
  float width = gameCamera ? float(gameCamera->pixelWidth) : 0.0f;
  col2D = edgeCollider->CreateCollider(0, width, areaHeight);
}

void DeadArea::OnCollisionEnter2D(const rt::Collision2D& collision) { TakeOff(*collision.gameObject); }
void DeadArea::OnTriggerEnter2D(rt::Collider2D& other) { TakeOff(other.gameObject()); }

bool DeadArea::IsTarget(const rt::GameObject& other) const {
  return std::find(targetTags.begin(), targetTags.end(), other.tag()) != targetTags.end();
}

void DeadArea::TakeOff(rt::GameObject& other) {
  if (IsTarget(other)) rt::Engine::Get().pool().Despawn(other);
}

// The message lets the duck's own Despawn report the loss, which returning it to the pool here
// would bypass.
void DeadArea_Bebek::TakeOff(rt::GameObject& other) {
  if (IsTarget(other)) other.SendMessage("Despawn");
}
