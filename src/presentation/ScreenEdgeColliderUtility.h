#pragma once
// Builds a closed 2D edge collider along a rectangle given in screen pixels (walls and
// bottom strips of the 2D games).
namespace rt {
class Camera;
class EdgeCollider2D;
class GameObject;
}  // namespace rt

class ScreenEdgeColliderUtility {
 public:
  ScreenEdgeColliderUtility(rt::GameObject* colliderObject, rt::Camera* objectCamera)
      : _colliderObject(colliderObject), _objectCamera(objectCamera) {}

  // The rectangle from x = leftBound to rightBound and from y = 0 to height (pixels, from
  // the bottom-left corner); null when there is no usable camera.
  rt::EdgeCollider2D* CreateCollider(float leftBound, float rightBound, float height);

 private:
  rt::GameObject* _colliderObject;
  rt::Camera* _objectCamera;
};
