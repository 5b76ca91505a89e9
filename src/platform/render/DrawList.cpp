/*
 * Turns the scenes into a flat, back-to-front list of draw items and finds the widget under a
 * point. LayoutWidgets walks the object tree, handing each parent's Frame down to its children,
 * and leaves one WidgetBox per active widget, sorted by layer. CollectFrame turns those boxes into
 * items and puts sprites and then mesh triangles between the layers below 0 and the rest. HitTest
 * reads the same boxes from the back, so what is drawn last is hit first. The order of the boxes
 * therefore carries both drawing and input.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/mesh/Mesh.h"
#include "platform/render/Canvas.h"
#include "platform/render/LayoutGroup.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/SpriteRenderer.h"

namespace rt {
namespace {

// A widget's coordinate frame: canvas = origin + local * scale, local from its lower left.
struct Frame {
  Vec2 origin;
  Vec2 size;
  // Product of the local scales from the root down; size stays unscaled, so the extent on the
  // canvas is size * scale.
  Vec2 scale{1, 1};
  // Degrees, summed from the root down. It travels beside the rect, which is computed without it.
  float angle = 0;
  float alpha = 1;
  bool interactable = true;
  bool blocks = true;
  int layer = 0;
  bool clipped = false;
  ScreenRect clip;
};

// The first enabled match wins, so a disabled component does not hide an enabled one after it. The
// cast also accepts derived types: asking for Selectable finds a Toggle.
template <class T>
T* Enabled(const GameObject& o) {
  for (auto& c : o.components())
    if (auto* p = dynamic_cast<T*>(c.get()); p && p->enabled()) return p;
  return nullptr;
}

// Disabled components count too: an object whose only graphic is switched off keeps its frame, and
// its children are still laid out inside it.
bool IsWidget(const GameObject& o) {
  for (auto& c : o.components()) {
    Component* p = c.get();
    if (dynamic_cast<RectTransform*>(p) || dynamic_cast<Graphic*>(p) || dynamic_cast<Selectable*>(p)) return true;
  }
  return false;
}

// A sprite with neither name nor texture. Widgets draw it as a plain coloured box, while the
// sprite pass leaves it out.
bool Blank(const Sprite& s) { return s.name.empty() && !s.texture; }

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

struct Layout {
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

// Places a widget in `parent` by its RectTransform (stretched over the parent without one).
Frame Place(const GameObject& o, const Frame& parent) {
  Layout r{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
  if (const auto* rt = o.GetComponent<RectTransform>())
    r = {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
  const Transform& t = o.transform();
  Vec3 lp = t.localPosition();
  Vec3 ls = t.localScale();
  Frame f = parent;
  // The anchors claim a share of the parent and sizeDelta is added to it. In a parent 800 wide,
  // anchors 0 and 1 with sizeDelta -100 give 700; anchors both at 0.5 give a span of 0, so
  // sizeDelta alone is the width.
  float spanX = (r.anchorMax.x - r.anchorMin.x) * parent.size.x;
  float spanY = (r.anchorMax.y - r.anchorMin.y) * parent.size.y;
  f.size = {std::max(0.0f, spanX + r.sizeDelta.x), std::max(0.0f, spanY + r.sizeDelta.y)};
  Vec2 pivotAt{r.anchorMin.x * parent.size.x + spanX * r.pivot.x + r.anchoredPosition.x + lp.x,
               r.anchorMin.y * parent.size.y + spanY * r.pivot.y + r.anchoredPosition.y + lp.y};
  // The local scale multiplies only the distance from pivot to corner, so the pivot stays put.
  // With the pivot at 400 and its fraction 0.5, a widget 100 wide at scale 2 starts at 300 and
  // covers 200.
  Vec2 minLocal{pivotAt.x - f.size.x * r.pivot.x * ls.x, pivotAt.y - f.size.y * r.pivot.y * ls.y};
  f.origin = parent.origin + Mul(minLocal, parent.scale);
  f.scale = Mul(parent.scale, {ls.x, ls.y});
  f.angle = parent.angle + t.localEulerAngles().z;
  return f;
}

// Must agree with the width PlaceInRow gives the same child, scale included, or the following
// children would overlap or drift apart.
float RowWidth(const GameObject& child, const Frame& parent) {
  const RectTransform* r = child.GetComponent<RectTransform>();
  return std::max(0.0f, r ? r->sizeDelta.x : parent.size.x) * child.transform().localScale().x;
}

// A child of a horizontal layout group: its own size, at `x` along the row, centred vertically.
Frame PlaceInRow(const GameObject& o, const Frame& parent, float x) {
  const RectTransform* r = o.GetComponent<RectTransform>();
  Vec2 size = r ? r->sizeDelta : parent.size;
  Vec3 ls = o.transform().localScale();
  Frame f = parent;
  f.size = {std::max(0.0f, size.x), std::max(0.0f, size.y)};
  // The scaled height is what gets centred: 40 at scale 1.5 takes 60, which leaves 20 below it in
  // a row 100 high.
  Vec2 minLocal{x, (parent.size.y - f.size.y * ls.y) * 0.5f};
  f.origin = parent.origin + Mul(minLocal, parent.scale);
  f.scale = Mul(parent.scale, {ls.x, ls.y});
  f.angle = parent.angle + o.transform().localEulerAngles().z;
  return f;
}

ScreenRect RectOf(const Frame& f) {
  float w = f.size.x * f.scale.x, h = f.size.y * f.scale.y;
  ScreenRect r{f.origin.x, f.origin.y, w, h};
  // A mirrored widget has a negative extent. Moving the corner keeps the same area with a positive
  // size: x 100 and width -30 become x 70 and width 30.
  if (w < 0) r.x += w, r.width = -w;
  if (h < 0) r.y += h, r.height = -h;
  return r;
}

// Changes the object's own frame, which its children then inherit. Alpha multiplies down the tree,
// interactable and blocks can be switched off but not on again, and the layer is simply replaced
// by the nearest canvas.
void ApplyGroups(const GameObject& o, Frame& f) {
  for (auto& c : o.components()) {
    if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->enabled()) f.layer = canvas->sortingOrder;
    if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->enabled()) {
      f.alpha *= Clamp(g->alpha, 0.0f, 1.0f);
      if (!g->interactable) f.interactable = false;
      if (!g->blocksRaycasts) f.blocks = false;
    }
  }
}

// Rects that do not overlap give a size of zero, not a negative one.
ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// A child of a scroll list: the row's own height, `top` pixels below the viewport's top edge
// (already moved by the offset); the viewport's width unless the row sets a positive one.
Frame PlaceInColumn(const GameObject& o, const Frame& parent, float top) {
  // Used without a null check: WalkColumn sends only children that have a RectTransform.
  const RectTransform* r = o.GetComponent<RectTransform>();
  Vec3 ls = o.transform().localScale();
  Frame f = parent;
  // A width of zero or less is an inset from the viewport: -20 in a viewport 300 wide gives 280.
  float w = r->sizeDelta.x > 0 ? r->sizeDelta.x : parent.size.x + r->sizeDelta.x;
  f.size = {std::max(0.0f, w), std::max(0.0f, r->sizeDelta.y)};
  // y grows upwards while `top` counts down from the upper edge: in a viewport 400 high, a row of
  // 50 with top 10 has its lower edge at 340.
  Vec2 minLocal{(parent.size.x - f.size.x * ls.x) * 0.5f, parent.size.y - top - f.size.y * ls.y};
  f.origin = parent.origin + Mul(minLocal, parent.scale);
  f.scale = Mul(parent.scale, {ls.x, ls.y});
  f.angle = parent.angle + o.transform().localEulerAngles().z;
  return f;
}

// Declared early because Walk and WalkColumn call each other. With `placed` true, `parent` is
// already the object's own frame and must not be laid out a second time.
void Walk(GameObject& o, const Frame& parent, bool placed, std::vector<WidgetBox>& out);

// Stacks the children downwards and gives them a clip rect, which everything beneath them inherits
// through the frame.
void WalkColumn(GameObject& o, ScrollRect& scroll, const Frame& f, std::vector<WidgetBox>& out) {
  scroll.SetViewportHeight(f.size.y);
  Frame inner = f;
  ScreenRect view = RectOf(f);
  // A list inside another list shows only where both viewports overlap.
  inner.clip = f.clipped ? Intersect(f.clip, view) : view;
  inner.clipped = true;
  // The offset moves the rows up: padding 10 and offset 60 start the first row at -50. If it is 40
  // high with spacing 5, the second starts at -5.
  float top = scroll.padding - scroll.offset();
  for (auto* c : o.transform().children()) {
    GameObject& child = c->gameObject();
    // These children take up no height in the column. An inactive one is dropped by Walk; one
    // without a RectTransform is walked in the viewport's own frame, still clipped.
    if (!child.activeSelf() || !child.GetComponent<RectTransform>()) {
      Walk(child, inner, false, out);
      continue;
    }
    Walk(child, PlaceInColumn(child, inner, top), true, out);
    top += child.GetComponent<RectTransform>()->sizeDelta.y * child.transform().localScale().y + scroll.spacing;
  }
}

void Walk(GameObject& o, const Frame& parent, bool placed, std::vector<WidgetBox>& out) {
  // Returning here drops the whole subtree, so children need no check of their parents' state.
  if (!o.activeSelf()) return;
  bool widget = IsWidget(o);
  // A plain object hands its parent's frame on unchanged. ApplyGroups still runs on it, so a
  // canvas or group on a plain object reaches the widgets below.
  Frame f = placed || !widget ? parent : Place(o, parent);
  ApplyGroups(o, f);
  if (widget)
    out.push_back({&o, RectOf(f), f.scale, f.angle, f.alpha, f.interactable, f.blocks, f.layer, f.clipped, f.clip});
  const auto& children = o.transform().children();
  // A scroll list takes over the children's layout, so a row group on the same object has no
  // effect.
  if (auto* scroll = Enabled<ScrollRect>(o); scroll && widget) return WalkColumn(o, *scroll, f, out);
  auto* row = Enabled<HorizontalLayoutGroup>(o);
  if (!row) {
    for (auto* c : children) Walk(c->gameObject(), f, false, out);
    return;
  }
  auto inRow = [](const GameObject& c) { return c.activeSelf() && IsWidget(c); };
  float total = 0;
  int count = 0;
  for (auto* c : children)
    if (inRow(c->gameObject())) total += RowWidth(c->gameObject(), f), ++count;
  if (count > 1) total += row->spacing * float(count - 1);
  // Centres the row as a whole. Widths 100 and 50 with spacing 10 make 160; in a frame 400 wide
  // the children start at 120 and 230. A row wider than its frame gets a negative start and sticks
  // out equally on both sides.
  float x = (f.size.x - total) * 0.5f;
  for (auto* c : children) {
    GameObject& child = c->gameObject();
    // Must use the same test as the measuring loop above, or the row would be centred for other
    // children than those placed in it.
    if (!inRow(child)) {
      Walk(child, f, false, out);
      continue;
    }
    Walk(child, PlaceInRow(child, f, x), true, out);
    x += RowWidth(child, f) + row->spacing;
  }
}

// Picks the one camera that sprites are drawn with; the mesh pass goes through every active camera
// instead.
Camera* DrawingCamera() {
  if (Camera* c = Camera::main()) return c;
  for (Camera* c : Camera::allCameras())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

// Projects each visible sprite to a rect in frame pixels, then appends them by sortingOrder and,
// within one order, from far to near.
void CollectSprites(const SceneManager& scenes, int width, int height, FrameDrawList& out) {
  Camera* cam = DrawingCamera();
  if (!cam || cam->pixelWidth <= 0 || cam->pixelHeight <= 0) return;
  // Factors from the camera's pixel size to the frame's, which may differ; sizes and positions
  // below both need them.
  const float fx = float(width) / float(cam->pixelWidth), fy = float(height) / float(cam->pixelHeight);
  const float tanHalf = std::tan(cam->fieldOfView * 0.5f * kDegToRad);
  const float camRoll = cam->transform().eulerAngles().z;
  struct Key {
    int order;
    float depth;
    std::size_t index;
  };
  // Kept between calls to reuse their memory, so both must be cleared before use.
  thread_local std::vector<Key> keys;
  thread_local std::vector<DrawItem> found;
  keys.clear();
  found.clear();
  for (Scene* scene : scenes.AllScenes())
    for (auto& obj : scene->objects()) {
      GameObject& o = *obj;
      if (!o.activeInHierarchy() || !cam->Sees(o.layer)) continue;
      for (auto& c : o.components()) {
        auto* s = dynamic_cast<SpriteRenderer*>(c.get());
        if (!s || !s->enabled() || Blank(s->sprite) || s->color.a <= 0) continue;
        const Transform& t = o.transform();
        Vec3 sp = cam->WorldToScreenPoint(t.position());
        float ppu;  // camera pixels per world unit at the sprite's depth
        if (cam->orthographic) {
          if (cam->orthographicSize <= 0) continue;
          // orthographicSize is half the visible height: 1080 pixels and a size of 5 give 108
          // pixels per unit at any depth.
          ppu = float(cam->pixelHeight) / (2 * cam->orthographicSize);
        } else {
          if (sp.z < cam->nearClipPlane || sp.z > cam->farClipPlane || tanHalf <= 0) continue;
          // The visible height grows with depth: at 90 degrees tanHalf is 1, so a depth of 10
          // shows 20 units, and 1080 pixels give 54 per unit.
          ppu = float(cam->pixelHeight) / (2 * sp.z * tanHalf);
        }
        Vec3 ls = t.lossyScale();
        float w = std::fabs(s->size.x * ls.x) * ppu * fx, h = std::fabs(s->size.y * ls.y) * ppu * fy;
        float cx = sp.x * fx, cy = sp.y * fy;
        // Half the diagonal is at most about 0.71 of the longer side, so a margin of that whole
        // side cannot drop a rotated sprite that still shows: a 100 by 100 one reaches 71 from its
        // centre.
        float reach = std::max(w, h);  // generous for rotated pictures
        if (cx + reach < 0 || cx - reach > float(width) || cy + reach < 0 || cy - reach > float(height)) continue;
        DrawItem item;
        item.kind = DrawItem::Kind::Picture;
        item.sprite = s->sprite;
        item.rect = {cx - w * 0.5f, cy - h * 0.5f, w, h};
        item.angle = t.eulerAngles().z - camRoll;
        // The width above lost its sign, so mirroring by a negative x scale is kept here; together
        // with flipX the two cancel out.
        item.flipX = s->flipX != (ls.x < 0);
        item.flipY = s->flipY;
        item.color = s->color;
        item.source = s;
        // found.size() is read before the push, so it is the index this item is about to get.
        // Sorting the small keys avoids moving whole items around.
        keys.push_back({s->sortingOrder, sp.z, found.size()});
        found.push_back(std::move(item));
      }
    }
  // Stable, so sprites equal in order and depth keep their scene order from frame to frame and do
  // not flicker.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.depth > b.depth;
  });
  for (const Key& k : keys) out.items.push_back(std::move(found[k.index]));
}

// World matrix of a transform as an affine 3x4 (rows), from its images of the unit axes.
struct Affine {
  // Columns 0 to 2 hold the images of the x, y and z axes, column 3 the translation.
  float m[3][4];
  Vec3 Apply(Vec3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3], m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
  }
};

// Four TransformPoint calls per object replace one per vertex. Subtracting the origin's image
// leaves the pure axis: scale 2 at x = 5 sends (1, 0, 0) to 7, and 7 - 5 puts 2 in the first
// column.
Affine WorldMatrix(const Transform& t) {
  Vec3 o = t.TransformPoint({0, 0, 0});
  Vec3 ax[3] = {t.TransformPoint({1, 0, 0}) - o, t.TransformPoint({0, 1, 0}) - o, t.TransformPoint({0, 0, 1}) - o};
  Affine a;
  for (int c = 0; c < 3; ++c) {
    a.m[0][c] = ax[c].x;
    a.m[1][c] = ax[c].y;
    a.m[2][c] = ax[c].z;
  }
  a.m[0][3] = o.x;
  a.m[1][3] = o.y;
  a.m[2][3] = o.z;
  return a;
}

Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Appends one camera's view of all meshes as a single item of shaded triangles, sorted far to near
// so that nearer ones cover those behind.
void CollectMeshesOf(const Camera* cam, const SceneManager& scenes, int width, int height, FrameDrawList& out) {
  if (cam->pixelWidth <= 0 || cam->pixelHeight <= 0) return;
  const Matrix4x4 viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
  const Vec3 eye = cam->transform().position();
  const Quat camRot = cam->transform().rotation();
  const Vec3 forward = camRot.Rotate({0, 0, 1});
  // Light from over the camera's left shoulder: what faces the player is lit, what faces
  // up and away a little less.
  Vec3 light = camRot.Rotate({-0.3f, 0.45f, -1.0f});
  light = light * (1 / light.Length());
  struct Tri {
    float depth;
    MeshVertex v[3];
  };
  thread_local std::vector<Tri> tris;
  thread_local std::vector<Vec3> world;
  thread_local std::vector<std::array<float, 4>> clip;
  tris.clear();
  for (Scene* scene : scenes.AllScenes())
    for (auto& obj : scene->objects()) {
      GameObject& o = *obj;
      if (!o.activeInHierarchy() || !cam->Sees(o.layer)) continue;
      for (auto& c : o.components()) {
        auto* r = dynamic_cast<MeshRenderer*>(c.get());
        if (!r || !r->enabled() || !r->mesh || r->color.a <= 0) continue;
        const Mesh& mesh = *r->mesh;
        Affine m = WorldMatrix(o.transform());
        // Both arrays run parallel to mesh.positions and are reused for each mesh; the index check
        // below relies on their being resized to this mesh.
        world.resize(mesh.positions.size());
        clip.resize(mesh.positions.size());
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
          Vec3 w = m.Apply(mesh.positions[i]);
          world[i] = w;
          float in[4] = {w.x, w.y, w.z, 1};
          viewProj.Multiply(in, clip[i].data());
        }
        for (const MeshPart& part : mesh.parts) {
          Color base{part.color.r * r->color.r, part.color.g * r->color.g, part.color.b * r->color.b,
                     Clamp(part.color.a * r->color.a, 0.0f, 1.0f)};
          // One or two indices left over at the end form no triangle and are ignored.
          for (std::size_t k = 0; k + 2 < part.indices.size(); k += 3) {
            std::uint32_t i0 = part.indices[k], i1 = part.indices[k + 1], i2 = part.indices[k + 2];
            if (i0 >= world.size() || i1 >= world.size() || i2 >= world.size()) continue;
            const auto &c0 = clip[i0], &c1 = clip[i1], &c2 = clip[i2];
            // Corners on or behind the near plane: the whole triangle is left out.
            if (c0[2] < -c0[3] || c1[2] < -c1[3] || c2[2] < -c2[3] || c0[3] <= 0 || c1[3] <= 0 || c2[3] <= 0)
              continue;
            Vec3 a = world[i0], b = world[i1], d = world[i2];
            Vec3 n = Cross(b - a, d - a);
            float len = n.Length();
            // Corners on one line or in one point have no normal, and dividing by the length would
            // fail.
            if (len <= 0) continue;
            n = n * (1 / len);
            Vec3 centre = (a + b + d) * (1.0f / 3);
            // The normal points away from the eye. For two-sided meshes it is turned round, so the
            // side in view is the one that gets lit.
            if (Dot(n, centre - eye) >= 0) {  // seen from behind
              if (!r->twoSided) continue;
              n = n * -1.0f;
            }
            // Brightness runs from 0.55 when facing away from the light to 1 when facing it; a
            // cosine of 0.5 gives 0.775.
            float shade = r->lit ? 0.55f + 0.45f * std::max(0.0f, Dot(n, light)) : 1.0f;
            Color col{Clamp(base.r * shade, 0.0f, 1.0f), Clamp(base.g * shade, 0.0f, 1.0f),
                      Clamp(base.b * shade, 0.0f, 1.0f), base.a};
            Tri t;
            // One depth per triangle, measured at its centre along the view direction; the sort
            // below knows nothing finer.
            t.depth = Dot(centre - eye, forward);
            const std::array<float, 4>* cs[3] = {&c0, &c1, &c2};
            for (int j = 0; j < 3; ++j) {
              const auto& cc = *cs[j];
              // Dividing by w gives -1..1, which is mapped to pixels: 0.5 on a frame 800 wide
              // lands at 600. The near-plane test above has ensured that w is positive.
              t.v[j] = {{(cc[0] / cc[3] + 1) * 0.5f * float(width), (cc[1] / cc[3] + 1) * 0.5f * float(height)}, col};
            }
            tris.push_back(t);
          }
        }
      }
    }
  if (tris.empty()) return;
  std::stable_sort(tris.begin(), tris.end(), [](const Tri& x, const Tri& y) { return x.depth > y.depth; });
  DrawItem item;
  item.kind = DrawItem::Kind::Triangles;
  // All cameras append to the same vertex array, so each item records where its own run begins.
  item.firstVertex = out.vertices.size();
  for (const Tri& t : tris)
    for (const MeshVertex& v : t.v) out.vertices.push_back(v);
  item.vertexCount = out.vertices.size() - item.firstVertex;
  item.rect = {0, 0, float(width), float(height)};
  if (!(cam->rect == Rect{0, 0, 1, 1})) {  // a camera drawing into part of the screen
    item.clipped = true;
    item.clip = {cam->rect.x * float(width), cam->rect.y * float(height), cam->rect.width * float(width),
                 cam->rect.height * float(height)};
  }
  out.triangleCount += tris.size();
  out.items.push_back(std::move(item));
}

// Clears the vertices and the count once, before the cameras add to them. Cameras go in ascending
// depth, so one with a higher depth draws over the others.
void CollectMeshes(const SceneManager& scenes, int width, int height, FrameDrawList& out) {
  out.vertices.clear();
  out.triangleCount = 0;
  thread_local std::vector<const Camera*> cameras;
  cameras.clear();
  for (const Camera* c : Camera::allCameras())
    if (c->isActiveAndEnabled()) cameras.push_back(c);
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (const Camera* cam : cameras) CollectMeshesOf(cam, scenes, width, height, out);
}

// The alphas multiply: a colour at 0.8 in a group at 0.5 under a tint of 0.5 ends at 0.2.
Color Tinted(Color c, float alpha, Color tint) {
  return {c.r * tint.r, c.g * tint.g, c.b * tint.b, Clamp(c.a * alpha * tint.a, 0.0f, 1.0f)};
}

// An item that would show nothing is not added, but empty text with a caret of 0 or more is,
// because the caret itself has to be drawn.
void AddText(const WidgetBox& w, std::string text, int size, Color color, DrawItem::Align align, float inset,
             const Component* source, FrameDrawList& out, int caret = -1, bool selected = false) {
  DrawItem item;
  item.kind = DrawItem::Kind::Text;
  item.text = std::move(text);
  item.fontSize = std::max(1, int(std::lround(float(size) * std::fabs(w.scale.y))));
  item.rect = w.rect;
  item.angle = w.angle;
  item.color = color;
  item.align = align;
  item.inset = inset * std::fabs(w.scale.x);
  item.caret = caret;
  item.selected = selected;
  item.source = source;
  if (item.color.a > 0 && (!item.text.empty() || caret >= 0)) out.items.push_back(std::move(item));
}

// The caret blinks twice a second while its field has the focus.
bool CaretShown() { return !Engine::Exists() || std::fmod(Engine::Get().time(), 1.0) < 0.5; }

void CollectFieldTexts(const WidgetBox& w, const Color& tint, const Selectable* focused, FrameDrawList& out) {
  const GameObject& o = *w.object;
  // Marks where this widget's items start, so the loop at the end clips only those.
  const std::size_t first = out.items.size();
  if (auto* field = Enabled<InputField>(o)) {
    bool focus = field == focused && field->isFocused();
    int caret = focus && CaretShown() ? int(field->caret()) : -1;
    const auto align = field->centerText ? DrawItem::Align::Center : DrawItem::Align::Left;
    if (field->text().empty()) {
      AddText(w, field->placeholder, field->fontSize, Tinted(field->placeholderColor, w.alpha, tint), align, 24, field,
              out);
      // The caret gets an empty text item of its own, so it takes the text colour and not the
      // placeholder's.
      if (caret >= 0) AddText(w, "", field->fontSize, Tinted(field->textColor, w.alpha, tint), align, 24, field, out, 0);
    } else {
      AddText(w, field->text(), field->fontSize, Tinted(field->textColor, w.alpha, tint), align, 24, field, out, caret,
              focus && field->allSelected());
    }
  }
  if (auto* drop = Enabled<Dropdown>(o)) {
    Color c = Tinted(drop->textColor, w.alpha, tint);
    AddText(w, drop->captionText(), drop->fontSize, c, DrawItem::Align::Left, 24, drop, out);
    AddText(w, drop->IsExpanded() ? "\u25B2" : "\u25BC", drop->fontSize, c, DrawItem::Align::Right, 24, drop, out);
  }
  // A long text stays inside its field.
  for (std::size_t i = first; i < out.items.size(); ++i) {
    out.items[i].clipped = true;
    // Cut to the visible part of an enclosing list as well; CollectWidget leaves items that
    // already carry a clip alone.
    out.items[i].clip = w.clipped ? Intersect(w.clip, w.rect) : w.rect;
  }
}

// Adds one widget's items from back to front: images, then texts, field contents, check box and
// focus outline. Text thus lies over the widget's own images whatever the component order.
void CollectWidget(const WidgetBox& w, const Selectable* pressed, const Selectable* focused, FrameDrawList& out) {
  if (w.alpha <= 0.001f) return;
  const std::size_t first = out.items.size();
  const GameObject& o = *w.object;
  // A button's own graphics: dimmed while it takes no clicks, darker while held down.
  Color tint = Color::White();
  Toggle* toggle = nullptr;
  if (auto* sel = Enabled<Selectable>(o)) {
    toggle = dynamic_cast<Toggle*>(sel);
    if (!sel->IsInteractable())
      tint = {0.78f, 0.78f, 0.78f, 0.5f};
    else if (sel == pressed)
      tint = {0.78f, 0.78f, 0.78f, 1};
  }
  bool hasGraphic = false;
  for (auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (auto* img = dynamic_cast<Image*>(c.get())) {
      hasGraphic = true;
      // An image without a sprite draws nothing, yet it has already counted as a graphic and so
      // suppresses the check box below.
      if (!img->sprite) continue;
      DrawItem item;
      item.kind = Blank(*img->sprite) ? DrawItem::Kind::Box : DrawItem::Kind::Picture;
      item.sprite = *img->sprite;
      item.rect = w.rect;
      item.angle = w.angle;
      item.color = Tinted(img->color, w.alpha, tint);
      item.preserveAspect = img->preserveAspect;
      if (img->type == Image::Type::Filled) {  // filled from the left
        // The rect and the uv shrink together, so the picture is uncovered and not squeezed: at
        // 0.25 a bar 200 wide shows the left quarter in 50 pixels.
        item.rect.width *= img->fillAmount();
        item.uv.width = img->fillAmount();
      }
      item.source = img;
      if (item.color.a > 0 && item.rect.width > 0) out.items.push_back(std::move(item));
    } else if (auto* raw = dynamic_cast<RawImage*>(c.get())) {
      hasGraphic = true;
      DrawItem item;
      item.kind = Blank(raw->texture) ? DrawItem::Kind::Box : DrawItem::Kind::Picture;
      item.sprite = raw->texture;
      item.rect = w.rect;
      item.angle = w.angle;
      item.color = Tinted(raw->color, w.alpha, tint);
      item.uv = raw->uvRect;
      item.source = raw;
      if (item.color.a > 0) out.items.push_back(std::move(item));
    } else if (dynamic_cast<Text*>(c.get())) {
      hasGraphic = true;
    }
  }
  for (auto& c : o.components()) {
    auto* text = dynamic_cast<Text*>(c.get());
    if (!text || !text->enabled() || text->text.empty()) continue;
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.text = text->text;
    item.fontSize = std::max(1, int(std::lround(float(text->fontSize) * std::fabs(w.scale.y))));
    item.rect = w.rect;
    item.angle = w.angle;
    item.color = Tinted(text->color, w.alpha, tint);
    item.source = text;
    if (item.color.a > 0) out.items.push_back(std::move(item));
  }
  CollectFieldTexts(w, tint, focused, out);
  // The built-in check box stands in only for a toggle with no enabled image or text of its own.
  if (toggle && !hasGraphic) {
    DrawItem item;
    item.kind = DrawItem::Kind::CheckBox;
    item.checked = toggle->isOn();
    item.rect = w.rect;
    item.color = Tinted(Color::White(), w.alpha, tint);
    item.source = toggle;
    out.items.push_back(std::move(item));
  }
  if (focused && Enabled<Selectable>(o) == focused) {
    DrawItem item;
    item.kind = DrawItem::Kind::Outline;
    // 4 pixels outside the widget on every side, hence 8 more in width and height, whatever the
    // widget's scale.
    item.rect = {w.rect.x - 4, w.rect.y - 4, w.rect.width + 8, w.rect.height + 8};
    item.color = {0.96f, 0.55f, 0.1f, w.alpha};
    item.source = focused;
    out.items.push_back(std::move(item));
  }
  // Field texts keep the narrower clip they were given; everything else, the outline included,
  // takes the list's.
  if (w.clipped)
    for (std::size_t i = first; i < out.items.size(); ++i)
      if (!out.items[i].clipped) {
        out.items[i].clipped = true;
        out.items[i].clip = w.clip;
      }
}

}  // namespace

void LayoutWidgets(const SceneManager& scenes, int width, int height, std::vector<WidgetBox>& out) {
  out.clear();
  Frame canvas;
  canvas.size = {float(width), float(height)};
  for (Scene* scene : scenes.AllScenes())
    for (GameObject* root : scene->RootObjects()) Walk(*root, canvas, false, out);
  // Must be stable: within a layer the walk's order puts parents before children, which both
  // drawing and HitTest depend on.
  std::stable_sort(out.begin(), out.end(), [](const WidgetBox& a, const WidgetBox& b) { return a.layer < b.layer; });
}

void CollectFrame(const SceneManager& scenes, int width, int height, FrameDrawList& out, const Selectable* pressed,
                  const Selectable* focused, const std::vector<int>* hiddenLayers) {
  out.width = width;
  out.height = height;
  out.items.clear();
  thread_local std::vector<WidgetBox> widgets;
  LayoutWidgets(scenes, width, height, widgets);
  // Hidden layers are removed after the layout, so a hidden parent still places children that sit
  // on a visible layer.
  if (hiddenLayers && !hiddenLayers->empty())
    std::erase_if(widgets, [&](const WidgetBox& b) {
      return std::find(hiddenLayers->begin(), hiddenLayers->end(), b.layer) != hiddenLayers->end();
    });
  // One iterator serves both loops. The boxes are sorted by layer, so the first loop stops at
  // layer 0 or above and the second carries on from there.
  auto w = widgets.begin();
  for (; w != widgets.end() && w->layer < 0; ++w) CollectWidget(*w, pressed, focused, out);
  // spriteBegin up to but not including spriteEnd is the sprites' range in items; the two are
  // equal when there are none.
  out.spriteBegin = out.items.size();
  CollectSprites(scenes, width, height, out);
  out.spriteEnd = out.items.size();
  CollectMeshes(scenes, width, height, out);
  for (; w != widgets.end(); ++w) CollectWidget(*w, pressed, focused, out);
}

// Returns the topmost widget that catches the point. Widgets that catch nothing let it through to
// those below, and a miss gives an empty result.
HitResult HitTest(const std::vector<WidgetBox>& widgets, Vec2 point) {
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    const WidgetBox& w = *it;
    // The same alpha limit as in CollectWidget, so a widget too faint to be drawn cannot be hit.
    if (!w.blocksRaycasts || w.alpha <= 0.001f || !w.rect.Contains(point)) continue;
    if (w.clipped && !w.clip.Contains(point)) continue;
    GameObject& o = *w.object;
    bool catches = Enabled<Selectable>(o) != nullptr;
    if (!catches)
      for (auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && g->raycastTarget) catches = true;
    if (!catches) continue;
    HitResult hit{&o, nullptr};
    // Looks upwards from the widget that was hit, so a click on a button's label reaches the
    // button. With no enabled Selectable above it, the widget still takes the hit and selectable
    // stays null.
    for (Transform* t = &o.transform(); t && !hit.selectable; t = t->parent())
      hit.selectable = Enabled<Selectable>(t->gameObject());
    return hit;
  }
  return {};
}

// Cuts a uv rect that runs over several repeats into pieces that each lie within one, paired with
// their share of the target rect. An empty or negative size gives no pieces.
void SplitRepeatingUv(Rect uv, std::vector<UvPiece>& out) {
  out.clear();
  if (uv.width <= 0 || uv.height <= 0) return;
  // Spans of one axis cut at whole repeats; a bounded count keeps huge rectangles cheap.
  auto spans = [](float start, float length, std::vector<std::pair<float, float>>& s) {
    s.clear();
    float end = start + length;
    // floor also handles negative starts: -0.25 begins in cell -1, whose first span is -0.25 to 0.
    float cell = std::floor(start);
    for (int n = 0; cell < end && n < 64; ++n, cell += 1) {
      float a = std::max(start, cell), b = std::min(end, cell + 1);
      // Drops the slivers that rounding can leave at a cell border.
      if (b - a > 1e-6f) s.push_back({a, b});
    }
  };
  std::vector<std::pair<float, float>> us, vs;
  spans(uv.x, uv.width, us);
  spans(uv.y, uv.height, vs);
  for (auto& [v0, v1] : vs)
    for (auto& [u0, u1] : us) {
      // Start 0.5 and width 2 give the spans 0.5..1, 1..2 and 2..2.5. Taking the whole repeats off
      // the last gives 0..0.5 in the picture, and it fills the target from 0.75 with a width of
      // 0.25.
      float cu = std::floor(u0), cv = std::floor(v0);
      out.push_back({Rect{u0 - cu, v0 - cv, u1 - u0, v1 - v0},
                     Rect{(u0 - uv.x) / uv.width, (v0 - uv.y) / uv.height, (u1 - u0) / uv.width, (v1 - v0) / uv.height}});
    }
}

}  // namespace rt
