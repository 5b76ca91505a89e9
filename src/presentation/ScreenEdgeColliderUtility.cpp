#include "presentation/ScreenEdgeColliderUtility.h"

#include <vector>

#include "platform/bodies/Collider2D.h"
#include "platform/camera/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

rt::EdgeCollider2D* ScreenEdgeColliderUtility::CreateCollider(float leftBound, float rightBound, float height) {
  if (!_objectCamera) {
    rt::Log::Error("Camera.main not found, failed to create edge colliders");
    return nullptr;
  }
  if (!_objectCamera->orthographic) {
    rt::Log::Error("Camera.main is not Orthographic, failed to create edge colliders");
    return nullptr;
  }
  if (!_colliderObject) return nullptr;
  float depth = _objectCamera->nearClipPlane;
  auto world = [&](float x, float y) {
    rt::Vec3 p = _objectCamera->ScreenToWorldPoint({x, y, depth});
    return rt::Vec2{p.x, p.y};
  };
  rt::Vec2 a = world(leftBound, 0), b = world(leftBound, height), c = world(rightBound, height),
           d = world(rightBound, 0);
  auto* edge = _colliderObject->GetComponent<rt::EdgeCollider2D>();
  if (!edge) edge = &_colliderObject->AddComponent<rt::EdgeCollider2D>();
  // World x and y are used as the points: the collider's object sits at the world origin
  // (or on the camera, whose x and y are the origin's).
  edge->SetPoints({a, b, c, d, a});
  return edge;
}
