#pragma once
// The face-tracked camera picture of the booth: on the quad that shows the camera picture
// (its parent is the picture's root). It starts the face tracker and the front camera,
// lays the picture out when it arrives, and every frame with a face lays the face mesh over
// the face and moves the 30 landmark markers.
#include <array>
#include <memory>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Object.h"

namespace rt {
class GameObject;
class Prefab;
struct Mesh;
struct Texture;
}  // namespace rt

class ARPhotoManager : public rt::Component {
 public:
  static constexpr int kPoints = 30;

  const rt::Prefab* marker = nullptr;  // template of one landmark marker
  std::vector<rt::Ref<rt::GameObject>> _marks;
  bool drawMarkers = false;
  rt::GameObject* faceMeshObject = nullptr;  // carries the MeshRenderer that follows the face
  std::array<float, 2 * kPoints> _trackPoints{};
  std::shared_ptr<rt::Mesh> _mesh;
  std::vector<rt::Vec3> _vertices;
  bool initDone = false;

  void Start() override;
  void Update() override;
  // The face tracker's preview-started callback.
  void InitCameraTexture(std::shared_ptr<const rt::Texture> preview, int rotate);
};
