#pragma once
// The frame as a list of pictures, boxes and texts in draw order, built from the loaded
// scenes without any display. The window draws the list; UI events hit-test the same layout.
//
// Draw order:
//  1. Widgets on Canvas layers below 0 (Canvas.h: backgrounds), as in 3.
//  2. World sprites (SpriteRenderer) of every loaded scene, then of the persistent scene,
//     seen through the main camera (Camera::main(), else the first active camera; with no
//     camera no sprites are drawn): by ascending sortingOrder; within one order the farther
//     from the camera first; ties keep scene order, then creation order. A perspective
//     camera draws each sprite as a flat picture scaled by its depth.
//     Only sprites on the layers the camera sees (Camera::cullingMask) are drawn.
//  2b. Meshes (MeshRenderer) of every loaded scene, once for each active camera in ascending
//     depth (Camera::depth; equal depths in activation order), each camera drawing the meshes
//     on the layers it sees: every triangle that faces the camera (any, on a two-sided
//     MeshRenderer) and lies wholly beyond its near plane, flat-shaded, farthest first
//     (painter's order by the mean depth of its corners), as one item a camera. So a
//     perspective camera can draw 3D content over an orthographic one that shows a flat
//     picture and its own meshes.
//  3. The other widgets: by ascending Canvas layer (0 for widgets under no Canvas), then in
//     hierarchy order: scenes in load order, then the persistent scene; root objects in
//     creation order; an object before its children; children in sibling order. On one
//     object: its image (Image or RawImage), then its text, then the check box of a toggle
//     that has no graphic of its own. An Image without a sprite shows nothing; an image
//     whose sprite names no picture and holds no texture is a plain box of its colour.
//
// Scroll lists (ScrollRect.h) stack their children top-down below their top edge, moved by
// the scroll offset, and clip them to their own rectangle.
//
// Widget layout: a RectTransform places its widget in the parent widget's rectangle (the
// whole logical screen for a root) by anchors, pivot, anchored position and size; the
// object's Transform adds its local position (logical pixels), its local scale (about the
// pivot, inherited by children) and its z rotation (drawing only). A Graphic or Selectable
// on an object without a RectTransform covers its parent's rectangle. Other objects are not
// widgets and pass their parent's rectangle on unchanged. A HorizontalLayoutGroup
// (LayoutGroup.h) lines its widget children up side by side. CanvasGroups multiply the
// opacity of everything under them.
//
// Coordinates are logical screen pixels from the bottom-left corner, y up, like the
// cameras' screen points and the input service's pointer.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/ui/Graphic.h"

namespace rt {

class SceneManager;
class GameObject;
class Selectable;

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool operator==(const ScreenRect&) const = default;
};

struct DrawItem {
  enum class Kind { Picture, Box, Text, CheckBox, Outline, Triangles };
  enum class Align { Center, Left, Right };
  Kind kind = Kind::Picture;
  Sprite sprite;         // Picture: a named picture of the game's art, or a region of a texture
  std::string text;      // Text: placed by `align` (vertically centred); lines break at '\n' only
  int fontSize = 0;      // Text: logical pixels
  Align align = Align::Center;  // Text: Left and Right keep `inset` pixels from that side
  float inset = 0;
  int caret = -1;         // Text: byte offset of a caret to draw, -1 for none; the text is moved
                          // left as far as needed to keep the caret inside the rectangle
  bool selected = false;  // Text: drawn over a selection highlight
  bool clipped = false;   // drawn only inside `clip` (scroll lists)
  ScreenRect clip;
  bool checked = false;  // CheckBox
  ScreenRect rect;
  float angle = 0;  // degrees counter-clockwise about the rectangle's centre
  bool flipX = false;
  bool flipY = false;  // upside down
  bool preserveAspect = false;  // Picture: fit inside the rectangle, keeping the picture's shape
  Color color;                  // tint; its alpha is the final opacity
  Rect uv{0, 0, 1, 1};          // Picture: part of the sprite shown, normalised from its lower left;
                                // beyond 0..1 the sprite repeats
  const Component* source = nullptr;  // the component that asked for the item
  // Triangles: FrameDrawList::vertices [firstVertex, firstVertex + vertexCount), three a triangle
  std::size_t firstVertex = 0, vertexCount = 0;
};

// A corner of a drawn triangle: logical screen pixels from the bottom-left, and its colour.
struct MeshVertex {
  Vec2 position;
  Color color;
};

struct FrameDrawList {
  int width = 0, height = 0;
  std::vector<DrawItem> items;
  std::size_t spriteBegin = 0, spriteEnd = 0;  // items in [spriteBegin, spriteEnd) are world sprites
  std::vector<MeshVertex> vertices;            // of the Triangles items
  std::size_t triangleCount = 0;               // drawn this frame
};

// One widget as laid out this frame.
struct WidgetBox {
  GameObject* object = nullptr;
  ScreenRect rect;
  Vec2 scale{1, 1};  // logical pixels per unit of the widget's own size (inherited scale)
  float angle = 0;
  float alpha = 1;  // product of the CanvasGroups over it (and on it)
  bool groupsInteractable = true;
  bool blocksRaycasts = true;
  int layer = 0;  // the enclosing Canvas's sortingOrder
  bool clipped = false;  // inside a scroll list: seen and hit only within `clip`
  ScreenRect clip;
};

// Every active widget in draw order (by layer, then hierarchy order).
void LayoutWidgets(const SceneManager& scenes, int width, int height, std::vector<WidgetBox>& out);

// The whole frame. `pressed` is drawn in its pressed tint, `focused` with a focus outline;
// selectables that take no clicks are drawn dimmed. Text fields draw their text (or
// placeholder) from the left, with the caret while focused; drop-down lists their chosen
// option's text and an arrow. Widgets on the Canvas layers in `hiddenLayers` are left out.
void CollectFrame(const SceneManager& scenes, int width, int height, FrameDrawList& out,
                  const Selectable* pressed = nullptr, const Selectable* focused = nullptr,
                  const std::vector<int>* hiddenLayers = nullptr);

// The topmost (last drawn) widget under `point` that catches pointer presses (an enabled Graphic that is
// a raycast target, or an enabled Selectable, visible, with no CanvasGroup over it that lets
// presses through), and the Selectable that receives the press: the widget's own, else its
// nearest ancestor's. Both are null when the point is on no widget; a widget with no
// selectable keeps the press from anything under it.
struct HitResult {
  GameObject* widget = nullptr;
  Selectable* selectable = nullptr;
};
HitResult HitTest(const std::vector<WidgetBox>& widgets, Vec2 point);

// A repeating texture rectangle cut at the texture's edges: each piece is a part of the
// texture (`uv`, within 0..1) and the share of the destination rectangle it fills (`part`,
// from the lower left).
struct UvPiece {
  Rect uv;
  Rect part;
};
void SplitRepeatingUv(Rect uv, std::vector<UvPiece>& out);

}  // namespace rt
