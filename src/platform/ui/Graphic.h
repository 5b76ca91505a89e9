#pragma once
// UI widget model (drawn by a front end): colours, text labels and images. Pictures are
// sprites (platform/image/Texture.h): a named picture of the game's art ("coin", "life_on"),
// or a region of a decoded texture.
#include <optional>
#include <string>

#include "platform/image/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
};

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 32;
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  std::optional<Sprite> sprite;  // none: nothing shown
  Type type = Type::Simple;
  bool preserveAspect = false;
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = Clamp(amount, 0.0f, 1.0f); }

 private:
  float fillAmount_ = 1;
};

// A texture shown through a rectangle of it; with a repeating texture, moving the
// rectangle scrolls the picture.
class RawImage : public Graphic {
 public:
  Sprite texture;
  Rect uvRect{0, 0, 1, 1};  // in texture widths and heights
};

}  // namespace rt
