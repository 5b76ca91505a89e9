// The face tracker alone: reads a camera source and prints one JSON line per frame.
//   glintmask-face 0                 (webcam 0)
//   glintmask-face clip.avi
//   glintmask-face pictures/ --fps 30
// {"frame":N,"ms":T,"faces":[{"box":[x,y,w,h],"points":[60 floats],"pose":{"r":[..],"t":[..]},"scale":s}]}
// Points are the 30 landmarks in picture pixels, x and y alternating; the pose is OpenCV's
// (Rodrigues rotation, translation in millimetres, camera x right, y down, z forward).
#include <chrono>
#include <cmath>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "platform/capture/CameraFeed.h"
#include "platform/capture/CameraSource.h"
#include "platform/face/FaceTracker.h"

namespace {

// Rounded to `places` decimals (dividing by a power of ten keeps the printed form short).
double Round(double v, int places) {
  // Scales, rounds to a whole number and scales back: 1.23456 with 2 places becomes 123 / 100 =
  // 1.23.
  const double scale = std::pow(10.0, places);
  return std::round(v * scale) / scale;
}

using Json = nlohmann::ordered_json;

// Builds the entry for one face, with keys printed in the order they are added. Precision follows
// the unit: landmarks to a hundredth of a pixel, the box and the translation to a tenth, and the
// rotation to four decimals, because its values are radians and small changes matter.
Json FaceJson(const rt::FaceResult& r) {
  Json points = Json::array();
  for (float p : r.points30) points.push_back(Round(p, 2));
  const auto& pose = r.pose;
  return {{"box", {Round(r.box.x, 1), Round(r.box.y, 1), Round(r.box.width, 1), Round(r.box.height, 1)}},
          {"points", points},
          {"pose",
           {{"r", {Round(pose.r[0], 4), Round(pose.r[1], 4), Round(pose.r[2], 4)}},
            {"t", {Round(pose.t[0], 1), Round(pose.t[1], 1), Round(pose.t[2], 1)}}}},
          {"scale", Round(pose.scale[2], 3)}};
}

}  // namespace

// Sets up the tracker, the source and, if known, the camera's intrinsics, then loops over read,
// process and print until the source ends or the frame limit is reached. Messages go to stderr,
// which keeps stdout to JSON lines apart from the help text. Exit code 2 means a bad command line;
// 1 means that the model, source or calibration could not be opened, or that a read failed
// partway, after earlier lines were already printed.
int main(int argc, char** argv) {
  CLI::App app{"glintmask-face: run the face tracker on a camera source and print one JSON line per frame",
               "glintmask-face"};
  std::string source;
  std::string model = rt::FaceTracker::DefaultModelPath();
  double fps = 30;
  double fov = 0;
  std::string calibration;
  std::int64_t maxFrames = 0;
  app.add_option("SOURCE", source, "A webcam number, a video file, or a folder of pictures (frames in name order)")
      ->required();
  app.add_option("--model", model, "The 68-point landmark model")->capture_default_str();
  app.add_option("--fps", fps, "Frame rate of a picture folder")->check(CLI::PositiveNumber)->capture_default_str();
  auto* fovOpt = app.add_option("--fov", fov, "Horizontal field of view of the camera, degrees")
                     ->check(CLI::Range(1.0, 179.0));
  app.add_option("--calibration", calibration, "A calibration file written by OpenCV's calibration")
      ->excludes(fovOpt);
  app.add_option("--frames", maxFrames, "Stop after this many frames (0: the whole source)")->check(CLI::NonNegativeNumber);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "glintmask-face: " << e.what() << " (see --help)\n";
    return 2;
  }

  std::string error;
  auto tracker = rt::FaceTracker::Create(model, error);
  if (!tracker) {
    std::cerr << "glintmask-face: " << error << "\n";
    return 1;
  }
  auto camera = rt::OpenCameraSource(source, fps);
  if (!camera || !camera->IsOpen()) {
    std::cerr << "glintmask-face: cannot open " << source << ": " << (camera ? camera->Error() : "") << "\n";
    return 1;
  }
  // In order of preference: a calibration file, a field of view given by the user, then whatever
  // the source knows about itself. If none applies this stays empty and SetCamera is never called,
  // leaving the tracker with its own camera.
  std::optional<rt::CameraIntrinsics> intrinsics;
  if (!calibration.empty()) {
    intrinsics = rt::CameraIntrinsics::LoadCalibration(calibration, &error);
    if (!intrinsics) {
      std::cerr << "glintmask-face: " << error << "\n";
      return 1;
    }
  } else if (fov > 0) {
    intrinsics = rt::CameraIntrinsics::FromFieldOfView(camera->Width(), camera->Height(), fov);
  } else if (camera->KnownIntrinsics().Valid()) {
    intrinsics = camera->KnownIntrinsics();
  }

  rt::CameraFrame frame;
  std::int64_t n = 0;
  for (;;) {
    const rt::ReadStatus status = camera->Read(frame);
    if (status == rt::ReadStatus::Ended) break;
    if (status == rt::ReadStatus::Failed) {
      std::cerr << "glintmask-face: " << camera->Error() << "\n";
      return 1;
    }
    if (intrinsics) {
      // The intrinsics belong to one picture size, while frames from a folder may differ, so they
      // are scaled to each frame before it is processed.
      const rt::CameraIntrinsics k = intrinsics->ScaledTo(frame.width, frame.height);
      tracker->SetCamera({float(k.fx), float(k.fy), float(k.cx), float(k.cy)});
    }
    // Only the tracker's work is timed; reading the frame and printing the line are left out. The
    // steady clock is unaffected by changes to the system time.
    const auto t0 = std::chrono::steady_clock::now();
    const rt::FaceResult r =
        tracker->Process(rt::FaceImage::FromBgr(frame.Data(), frame.width, frame.height, frame.timestamp));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    Json line = {{"frame", frame.index >= 0 ? frame.index : n}, {"ms", Round(ms, 2)},
                           {"faces", Json::array()}};
    // Without a face the list stays empty but the line is still printed, so output lines and
    // processed frames match one to one.
    if (r.found) line["faces"].push_back(FaceJson(r));
    // A plain newline avoids forcing a flush for every frame; the rest is flushed after the loop.
    std::cout << line.dump() << "\n";
    if (maxFrames > 0 && ++n >= maxFrames) break;
  }
  std::cout.flush();
  return 0;
}
