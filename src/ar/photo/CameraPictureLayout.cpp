/*
 * Puts the camera picture on its quad and centres it by moving the quad's parent against the
 * quad's own offset.
 */
#include "ar/photo/CameraPictureLayout.h"

#include "platform/camera/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/SpriteRenderer.h"

void ShowCameraPicture(rt::Transform& quad, std::shared_ptr<const rt::Texture> picture) {
  auto* renderer = quad.gameObject().GetComponent<rt::SpriteRenderer>();
  if (!renderer) return;
  renderer->sprite.texture = std::move(picture);
  renderer->sprite.rect = {};
  renderer->color = rt::Color::White();
}

void LayOutCameraQuad(rt::Transform& quad, int w, int h, int rotate) {
  const float halfW = float(w / 2), halfH = float(h / 2);
  quad.SetLocalScale({float(w), float(h), 1});
  quad.SetLocalPosition({halfW, halfH, 1});
  rt::Transform* root = quad.parent();
  // A quad without a parent gets its own scale and place, but no turn or centring.
  if (!root) return;
  root->SetLocalPosition({0, 0, 0});
  root->SetLocalEulerAngles({0, 0, float(rotate)});
  const rt::Vec3 s = root->localScale();
  // For 480 x 640, scale 1 and no turn this is (-240, -320, -1), which cancels the quad's (240,
  // 320, 1).
  root->SetLocalPosition(root->localRotation().Rotate({-halfW * s.x, -halfH * s.y, -1 * s.z}));
}

bool ScreenIsPortrait(const rt::Camera& camera) { return camera.pixelHeight >= camera.pixelWidth; }
