#pragma once
// Shows the picture that belongs to an animator's current state: a character whose state
// machine plays "Dead" or "BaloonPop" changes its picture accordingly. A state mapped to an
// empty name hides the picture; unmapped states leave it as it is.
#include <map>
#include <string>

#include "platform/runtime/Component.h"

namespace rt {
class Animator;
class SpriteRenderer;
}  // namespace rt

namespace scenes {

class StateSprite : public rt::Component {
 public:
  rt::Animator* animator = nullptr;      // the one on this object when unset
  rt::SpriteRenderer* target = nullptr;  // the one on this object when unset
  std::map<std::string, std::string, std::less<>> pictures;  // state name -> picture

  void Awake() override;
  void LateUpdate() override;
};

}  // namespace scenes
