#pragma once
// Designer data of the flavour game's kinds: a biscuit kind with the picture of its button,
// and a character kind. Each names the template of its scene object and the rotation that
// template is placed with.
#include "platform/runtime/Math.h"
#include "platform/runtime/Pool.h"
#include "platform/ui/Graphic.h"
#include "shared/SharedTypes.h"

class ARAnimalBaseData {
 public:
  ZUPType tipeZup = ZUPType::BISKUIT;
  const rt::Prefab* _rasaObject = nullptr;
  rt::Quat _rasaRotation = rt::Quat::Identity();  // the template's own rotation

  ZUPType TipeZup() const { return tipeZup; }
  const rt::Prefab* RasaObject() const { return _rasaObject; }
  rt::Quat RasaRotation() const { return _rasaRotation; }
};

class ARAnimalBiscuitData : public ARAnimalBaseData {
 public:
  rt::Sprite _buttonImage;
  const rt::Sprite& ButtonImage() const { return _buttonImage; }
};

class ARAnimalTargetData : public ARAnimalBiscuitData {};
