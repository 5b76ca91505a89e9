/*
 * Computes where the scaled picture sits in the window, and maps window points back through that
 * placement. WindowToLogical takes the Viewport that FitLetterbox returned, for the same logical
 * size.
 */
#include "platform/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace rt {

Viewport FitLetterbox(int windowWidth, int windowHeight, int logicalWidth, int logicalHeight) {
  Viewport v;
  if (windowWidth <= 0 || windowHeight <= 0 || logicalWidth <= 0 || logicalHeight <= 0) return v;
  v.scale = std::min(float(windowWidth) / float(logicalWidth), float(windowHeight) / float(logicalHeight));
  // A 720x1280 picture in a 1000x800 window gets scale 0.625, becomes 450x800 and starts at x =
  // 275.
  v.width = std::min(windowWidth, int(std::lround(float(logicalWidth) * v.scale)));
  v.height = std::min(windowHeight, int(std::lround(float(logicalHeight) * v.scale)));
  v.x = (windowWidth - v.width) / 2;
  v.y = (windowHeight - v.height) / 2;
  return v;
}

Vec2 WindowToLogical(const Viewport& view, int logicalWidth, int logicalHeight, Vec2 windowPoint, bool* inside) {
  if (view.width <= 0 || view.height <= 0) {
    if (inside) *inside = false;
    return {};
  }
  float u = (windowPoint.x - float(view.x)) / float(view.width);
  float v = (windowPoint.y - float(view.y)) / float(view.height);
  if (inside) *inside = u >= 0 && u <= 1 && v >= 0 && v <= 1;
  u = Clamp(u, 0.0f, 1.0f);
  v = Clamp(v, 0.0f, 1.0f);
  // Window y runs down and logical y runs up, hence 1 - v.
  return {u * float(logicalWidth), (1 - v) * float(logicalHeight)};
}

}  // namespace rt
