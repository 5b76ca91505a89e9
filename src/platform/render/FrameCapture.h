#pragma once
// Capture of the drawn frame (screenshots, the photo booth) and PNG files of pictures.
// Needs no other header of the front end.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rt {

// RGBA pixels, 4 bytes each, rows from the top.
struct CapturedFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  // The pixel `x` from the left, `y` from the top; transparent black outside.
  std::array<std::uint8_t, 4> At(int x, int y) const;
};

// The last frame the current engine's screen drew, at the game's logical resolution.
// False (and `out` untouched) when nothing was drawn yet or the screen is headless.
bool CaptureFrame(CapturedFrame& out);
// The same, written as a PNG file.
bool SaveFramePng(const std::string& path, std::string* error = nullptr);

bool WritePng(const CapturedFrame& frame, const std::string& path, std::string* error = nullptr);
bool ReadPng(const std::string& path, CapturedFrame& out, std::string* error = nullptr);

}  // namespace rt
