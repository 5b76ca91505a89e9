#pragma once
// One camera picture: 8-bit BGR pixels, rows packed (stride = width * 3), shared between
// the capture thread, the tracker's worker and the renderer without copying.
#include <cstdint>
#include <memory>
#include <vector>

namespace rt {

struct CameraFrame {
  int width = 0;
  int height = 0;
  std::shared_ptr<const std::vector<std::uint8_t>> pixels;  // width * height * 3 bytes, BGR
  double timestamp = 0;    // seconds: k / fps for files and folders, since opening for webcams
  std::int64_t index = -1; // frame number within its source, from 0

  bool Empty() const { return width <= 0 || height <= 0 || !pixels || pixels->size() < ByteSize(); }
  std::size_t ByteSize() const { return std::size_t(width) * std::size_t(height) * 3; }
  const std::uint8_t* Data() const { return pixels ? pixels->data() : nullptr; }
};

// Builds a frame over freshly allocated pixels (zeroed).
CameraFrame MakeCameraFrame(int width, int height, double timestamp = 0, std::int64_t index = -1);

}  // namespace rt
