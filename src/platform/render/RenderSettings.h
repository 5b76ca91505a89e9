#pragma once
// What the front end draws at and where it finds pictures and fonts.
#include <string>

namespace rt {

struct RenderSettings {
  // The game's own resolution: every scene is laid out and drawn at this size, then the
  // picture is scaled into the window with bars keeping its shape (letterbox).
  int logicalWidth = 720;
  int logicalHeight = 1280;
  int windowWidth = 450;
  int windowHeight = 800;
  bool vsync = true;
  // Each frame waits until its picture is complete before presenting: drawing done by a
  // renderer's own threads, or left pending by a window that is never shown (the offscreen
  // driver), then counts in the frame. For measuring the cost of drawing.
  bool waitForDrawing = false;
  std::string title = "glintmask";
  std::string assetDir;  // empty: DefaultAssetDir()
  std::string fontFile;  // empty: DefaultFontFile()
};

// $GLINTMASK_ASSET_DIR when set, else the asset folder of the build tree this was built in.
std::string DefaultAssetDir();
// DejaVu Sans Bold from the system's font folder.
std::string DefaultFontFile();
// <assetDir>/art/<name>.png
std::string PicturePath(const std::string& assetDir, const std::string& name);

}  // namespace rt
