#pragma once
// Draw layers of the UI.
#include "platform/runtime/Component.h"

namespace rt {

// Puts its object's widgets (and its children's) on a draw layer: layers draw in ascending
// sortingOrder, widgets on one layer in hierarchy order. Layers below 0 draw under the
// world's sprites (backgrounds), the others over them (HUDs, panels, overlays). Widgets under
// no canvas are on layer 0; a canvas inside another one sets its own layer.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
};

}  // namespace rt
