#pragma once
// The camera-picture layout shared by the booth's face-tracked components: each sits on the
// quad that shows the camera picture (a SpriteRenderer of size 1 x 1 on the same object),
// whose parent is the picture's root. After the layout, picture pixels (x to the right, y
// down from the top row) are local coordinates under that root.
#include <memory>

namespace rt {
class Camera;
class Transform;
struct Texture;
}  // namespace rt

// Shows `picture` on the quad's SpriteRenderer (its "material"); nothing without one.
void ShowCameraPicture(rt::Transform& quad, std::shared_ptr<const rt::Texture> picture);
// The quad's local scale becomes (w, h, 1) and its local position (w/2, h/2, 1), halves
// being whole numbers; its parent is turned by (0, 0, rotate) degrees and moved by its own
// turn and scale applied to (-w/2, -h/2, -1), so the picture's middle sits where the root's
// parent has its origin.
void LayOutCameraQuad(rt::Transform& quad, int w, int h, int rotate);
// Whether the screen `camera` draws is upright or upside down (taller than wide).
bool ScreenIsPortrait(const rt::Camera& camera);
