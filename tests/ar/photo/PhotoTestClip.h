#pragma once
// Upright 480 x 640 camera pictures, as the booth's front camera gives them, made from a
// photograph of a face in Debian's sample pictures over a background photograph, blurred
// and noised like a camera's: a folder of `before` frames without a face, `with` frames of
// the face moving a little, and `after` frames without it again.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FaceSet.h"
#include "platform/capture/CameraSource.h"

namespace phototest {

inline std::filesystem::path WriteFaceClip(const std::string& name, int before, int with, int after) {
  static facetest::FaceSet set;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("glintmask_photo_" + name + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  int k = 0;
  const auto save = [&](const facetest::SetFrame& f) {
    rt::CameraFrame frame = rt::MakeCameraFrame(f.image.width, f.image.height);
    frame.pixels = std::make_shared<std::vector<std::uint8_t>>(f.bgr);
    char file[32];
    std::snprintf(file, sizeof file, "frame_%03d.png", k++);
    rt::SavePictureFrame(frame, dir / file);
  };
  const facetest::Degradation camera{0.8f, 3, 1, 0, 0};
  for (int i = 0; i < before; ++i) save(set.Render(-1, 4, {}, camera, 480, 640));
  for (int i = 0; i < with; ++i) {
    facetest::Placement p;
    p.x = 230.0f + 3.0f * float(i);
    p.y = 300.0f;
    p.eyeSpan = 110;
    save(set.Render(0, 4, p, camera, 480, 640));
  }
  for (int i = 0; i < after; ++i) save(set.Render(-1, 4, {}, camera, 480, 640));
  return dir;
}

}  // namespace phototest
