/*
 * Plays the turtle scene headless for a given seed and number of frames, then reads off where its
 * objects ended up as pixel rectangles from the top-left. Sprites are projected through the main
 * camera and widgets come from the layout pass; both then go through one helper that flips the y
 * axis and can keep just the middle. A failed lookup returns early with a problem text and found
 * still false, so regions filled before it stay set. The pixel comparison maps screen pixels
 * through the uv rectangle onto the background picture and counts clear differences.
 */
#include "ScreenshotRegions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/camera/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/ui/SpriteRenderer.h"
#include "scenes/AllScenes.h"
#include "scenes/kurakura/KuraKuraScene.h"

namespace {

constexpr int kW = 720, kH = 1280;

// The middle `share` of a rectangle given from the bottom-left, from the top-left.
Region Inner(const rt::ScreenRect& r, float shareX, float shareY) {
  float w = r.width * shareX, h = r.height * shareY;
  float x = r.x + (r.width - w) / 2, y = r.y + (r.height - h) / 2;
  // Flips y by taking the bottom edge and the height off the screen height: a 200 x 100 rectangle
  // at (100, 200) with shares of 0.5 gives {150, 1005, 100, 50}, as 1280 - 225 - 50 = 1005.
  return {int(std::lround(x)), int(std::lround(float(kH) - y - h)), int(std::lround(w)), int(std::lround(h))};
}

const rt::WidgetBox* BoxOf(const std::vector<rt::WidgetBox>& boxes, const rt::GameObject* o) {
  for (auto& b : boxes)
    if (b.object == o) return &b;
  return nullptr;
}

bool SpriteRect(const rt::GameObject& o, rt::ScreenRect& out) {
  auto* s = o.GetComponent<rt::SpriteRenderer>();
  rt::Camera* cam = rt::Camera::main();
  if (!s || !cam || !cam->orthographic) return false;
  rt::Vec3 at = cam->WorldToScreenPoint(o.transform().position());
  // Pixels per world unit; orthographicSize is half the visible height, so a size of 5 gives 1280
  // / 10 = 128.
  float k = float(kH) / (2 * cam->orthographicSize);
  rt::Vec3 scale = o.transform().lossyScale();
  float w = s->size.x * scale.x * k, h = s->size.y * scale.y * k;
  // The projected point is the sprite's centre in the camera's own pixels, so it is rescaled to
  // 720 x 1280 before half the size comes off.
  out = {at.x * kW / cam->pixelWidth - w / 2, at.y * kH / cam->pixelHeight - h / 2, w, h};
  return true;
}

}  // namespace

ScreenshotRegions TurtleGameRegions(int frames, std::uint64_t seed) {
  ScreenshotRegions r;
  rt::Engine engine;
  engine.random().Seed(seed);
  rt::HeadlessDriver driver(engine);
  scenes::RegisterAllScenes(engine.scenes());
  engine.scenes().LoadScene(scenes::kKuraKuraScene);
  driver.Step(frames);
  rt::Scene* scene = engine.scenes().GetSceneByName(scenes::kKuraKuraScene);
  if (!scene) return r.problem = "the scene did not load", r;

  rt::ScreenRect rect;
  rt::GameObject* paddle = scene->Find("Paddle");
  if (!paddle || !SpriteRect(*paddle, rect)) return r.problem = "no paddle sprite", r;
  r.paddle = Inner(rect, 0.6f, 0.4f);
  rt::GameObject* ball = nullptr;
  // There is no break, so with several active balls the last in the scene's order is taken.
  for (auto& o : scene->objects())
    if (o->activeInHierarchy() && o->CompareTag("Player") && o->GetComponent<rt::SpriteRenderer>()) ball = o.get();
  if (!ball || !SpriteRect(*ball, rect)) return r.problem = "no ball in play", r;
  r.ball = Inner(rect, 0.5f, 0.5f);

  std::vector<rt::WidgetBox> boxes;
  rt::LayoutWidgets(engine.scenes(), kW, kH, boxes);
  auto label = [&](const char* name, float w, float h, Region& out) {
    const rt::WidgetBox* b = BoxOf(boxes, scene->Find(name));
    if (!b) return false;
    rt::Vec2 c = b->rect.center();  // lettering is centred on its rectangle
    out = Inner({c.x - w / 2, c.y - h / 2, w, h}, 1, 1);
    return true;
  };
  if (!label("TimerText", 50, 30, r.timer) || !label("ScoreText", 20, 30, r.score))
    return r.problem = "no timer or score label", r;
  rt::GameObject* lifeGroup = scene->Find("LifeGroup");
  if (!lifeGroup) return r.problem = "no life icons", r;
  for (auto* child : lifeGroup->transform().children())
    if (const rt::WidgetBox* b = BoxOf(boxes, &child->gameObject())) r.lives.push_back(Inner(b->rect, 0.5f, 0.5f));
  rt::GameObject* bg = scene->Find("Background");
  auto* raw = bg ? bg->GetComponent<rt::RawImage>() : nullptr;
  if (!raw) return r.problem = "no background", r;
  r.backgroundUv = raw->uvRect;
  r.openSea = {20, 950, 100, 100};  // away from the ball, paddle, start button and HUD
  r.found = true;
  return r;
}

double ShareUnlikeBackground(const rt::CapturedFrame& frame, const rt::CapturedFrame& background, rt::Rect uv,
                             const Region& region) {
  if (region.width <= 0 || region.height <= 0 || background.width <= 0) return 0;
  auto wrap = [](float v) { return v - std::floor(v); };
  int unlike = 0;
  for (int y = region.y; y < region.y + region.height; ++y)
    for (int x = region.x; x < region.x + region.width; ++x) {
      // Sampled at the pixel's centre; wrapping repeats the picture, so 1.25 reads at 0.25.
      float u = wrap(uv.x + (float(x) + 0.5f) / kW * uv.width);
      float v = wrap(uv.y + (float(kH - y) - 0.5f) / kH * uv.height);
      int bx = std::clamp(int(u * float(background.width)), 0, background.width - 1);
      // v runs upwards and picture rows run downwards, hence 1 - v; the clamp catches a product
      // that reaches the full height.
      int by = std::clamp(int((1 - v) * float(background.height)), 0, background.height - 1);
      auto got = frame.At(x, y), want = background.At(bx, by);
      int diff = 0;
      // The largest difference among the three colour channels decides: 48 still counts as alike,
      // 49 does not.
      for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(int(got[c]) - int(want[c])));
      unlike += diff > 48;
    }
  return double(unlike) / (double(region.width) * region.height);
}
