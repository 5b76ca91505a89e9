#pragma once
// Where the turtle game's scene puts its field, paddle, ball and HUD on the screen, found by
// building and stepping the scene in this process, and a pixel comparison against the
// background picture.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/Texture.h"
#include "platform/render/FrameCapture.h"

// Pixels from the top-left, as captures count them.
struct Region {
  int x = 0, y = 0, width = 0, height = 0;
};

struct ScreenshotRegions {
  bool found = false;
  std::string problem;
  rt::Rect backgroundUv;  // the scrolling background's rectangle of its picture
  Region paddle, ball, timer, score, openSea;
  std::vector<Region> lives;
};

// The scene after `frames` frames of 1/60 s with the random source seeded with `seed`.
ScreenshotRegions TurtleGameRegions(int frames, std::uint64_t seed);

// The share of the region's pixels that differ clearly from the background picture shown
// through `uv` over the whole 720x1280 screen.
double ShareUnlikeBackground(const rt::CapturedFrame& frame, const rt::CapturedFrame& background, rt::Rect uv,
                             const Region& region);
