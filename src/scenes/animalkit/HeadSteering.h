#pragma once
// Play steered by the player's head: each frame the face tracker service's snapshot gives the
// head's place across the field (0 at the player's left, 1 at the right; see rt::HeadSteer)
// and the game's own part moves what the player steers there. Every new camera result is
// traced as "steer" with the head's place and the steered object's x.
#include <optional>

#include "platform/face/HeadSteer.h"
#include "platform/runtime/Component.h"

namespace scenes {

class HeadSteering : public rt::Component {
 public:
  void Update() override;

 protected:
  // Moves the steered object towards `place`; answers its x (none when there is nothing to
  // steer this frame).
  virtual std::optional<float> Steer(float place) = 0;
  // The trace field that carries the steered object's x ("paddle", "butterfly").
  virtual const char* SteeredName() const = 0;
  // The x a steered object half `halfWidth` wide has at `place`, between the main camera's
  // left and right edges; none without a main camera.
  static std::optional<float> FieldX(float place, float halfWidth);

 private:
  rt::HeadSteer steer_;
};

}  // namespace scenes
