#pragma once
// Triangle meshes and the component that draws one with its object's transform. Meshes are
// drawn flat-shaded (one colour per triangle, lit from the camera's upper left) in depth order
// over the world's sprites and under the UI (render/DrawList.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Bounds.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/ui/Graphic.h"

namespace rt {

// Triangles of one colour: three indices into Mesh::positions each.
struct MeshPart {
  std::vector<std::uint32_t> indices;
  Color color = Color::White();
};

struct Mesh {
  std::string name;
  std::vector<Vec3> positions;  // local space
  std::vector<MeshPart> parts;
  Bounds bounds;  // of `positions`, as of the last RecalculateBounds
  std::size_t TriangleCount() const;
  void RecalculateBounds();
};

class MeshRenderer : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;
  Color color = Color::White();  // multiplies the parts' colours; alpha is the opacity
  bool lit = true;               // false: the parts' colours as they are
  bool twoSided = false;         // true: triangles seen from behind are drawn too (flat meshes)
};

}  // namespace rt
