#pragma once
// Automatic placement of widgets whose number changes (rows of icons).
#include "platform/runtime/Component.h"

namespace rt {

// Lines up the active widget children of its object from left to right, `spacing` logical
// pixels apart, the row centred in the object's rectangle; each child keeps its own size and
// scale, and its anchors, pivot and positions are not used.
class HorizontalLayoutGroup : public Component {
 public:
  float spacing = 8;
};

}  // namespace rt
