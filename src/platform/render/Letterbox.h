#pragma once
// Fitting the game's fixed-shape picture into a window of any shape: scaled as large as it
// fits, centred, with bars on the two free sides.
#include "platform/runtime/Math.h"

namespace rt {

// Where the picture lands in the window, in window pixels from the top-left corner.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  float scale = 1;  // window pixels per logical pixel
};

Viewport FitLetterbox(int windowWidth, int windowHeight, int logicalWidth, int logicalHeight);

// A window point (pixels from the top-left) as a logical screen point (pixels from the
// bottom-left, as the input service and cameras count them). Points over the bars are
// clamped to the picture's edge; `inside` tells whether the point was on the picture.
Vec2 WindowToLogical(const Viewport& view, int logicalWidth, int logicalHeight, Vec2 windowPoint,
                     bool* inside = nullptr);

}  // namespace rt
