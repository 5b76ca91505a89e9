// glintmask-scan: runs the image-target tracker alone over a webcam, a video file or a
// folder of pictures and prints one JSON line per frame; --write-cards writes the
// printable cards and their database.

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "cards.hpp"
#include "platform/capture/CameraSource.h"
#include "platform/imagetarget/ImageTargetTracker.h"
#include "platform/runtime/Log.h"

namespace fs = std::filesystem;

namespace {

// Turns a camera source into a stream of JSON lines on stdout, one per frame read, while this
// tool's own error and status messages go to stderr. The main function parses the options,
// optionally writes the cards, then loads the target database, opens the source and settles the
// camera intrinsics before it starts the tracker. After that each frame is read, passed to the
// tracker, and its snapshot is formatted by FrameLine, which sends its measured values through
// Fixed. The intrinsics need the frame size, so the source has to be open first.
fs::path DefaultTargets() {
  // A variable that is set but empty counts as unset, so the built-in folder is used instead of a
  // relative "targets".
  if (const char* env = std::getenv("GLINTMASK_ASSET_DIR"); env && *env) return fs::path(env) / "targets";
  return fs::path(GLINTMASK_DEFAULT_ASSET_DIR) / "targets";
}

// Numbers with a fixed number of decimals: the line stays short and reads the same on every
// machine.
std::string Fixed(double v, int decimals) {
  char buf[64];
  // JSON has no NaN or infinity, so such a value is written as zero: with 2 decimals NaN becomes
  // 0.00, and 12.5 becomes 12.50.
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::isfinite(v) ? v : 0.0);
  return buf;
}

std::string FrameLine(const rt::TrackerSnapshot& s, std::int64_t frame) {
  std::string line = "{\"frame\":" + std::to_string(frame) + ",\"ms\":" + Fixed(s.milliseconds, 2) + ",\"targets\":[";
  // The comma depends on what has been written, not on the loop position, because targets without
  // a pose are skipped. If the first of three has no pose, the second must still start the list
  // without a comma.
  bool first = true;
  for (const rt::TargetResult& t : s.targets) {
    if (t.status == rt::TargetStatus::NoPose) continue;
    if (!first) line += ",";
    first = false;
    // Dumping the name through the JSON library adds the quotes and escapes special characters;
    // the rest of the line is joined by hand to keep the fixed decimals.
    line += "{\"name\":" + nlohmann::json(t.name).dump() + ",\"id\":" + std::to_string(t.id) +
            ",\"status\":" + std::to_string(int(t.status)) + ",\"corners\":[";
    for (std::size_t i = 0; i < 4; ++i) {
      line += (i ? ",[" : "[") + Fixed(t.corners[i].x, 2) + "," + Fixed(t.corners[i].y, 2) + "]";
    }
    const auto r = t.pose.RotationVector();
    const auto& tr = t.pose.translation;
    line += "],\"pose\":{\"r\":[" + Fixed(r[0], 5) + "," + Fixed(r[1], 5) + "," + Fixed(r[2], 5) + "],\"t\":[" +
            Fixed(tr[0], 6) + "," + Fixed(tr[1], 6) + "," + Fixed(tr[2], 6) + "]}}";
  }
  return line + "]}";
}

}  // namespace

// Returns 2 for bad usage, 1 for a failure while working, and 0 for help or a normal end.
int main(int argc, char** argv) {
  CLI::App app{"Runs the image-target tracker on a camera source and prints one JSON line per frame."};
  std::string source;
  std::string targetsDir = DefaultTargets().string();
  double fov = 60;
  std::string calibration;
  std::string writeCards;
  double folderFps = 30;
  long long maxFrames = -1;
  app.add_option("source", source, "Webcam number, video file or folder of pictures (frames in name order)");
  app.add_option("--targets", targetsDir, "Target database folder (targets.json and card pictures)");
  auto* fovOption = app.add_option("--fov", fov, "Horizontal field of view of the camera in degrees")
                        ->check(CLI::Range(10.0, 150.0));
  app.add_option("--calibration", calibration, "Camera calibration file written by OpenCV's calibration")
      ->excludes(fovOption)
      ->check(CLI::ExistingFile);
  app.add_option("--write-cards", writeCards, "Write the card pictures (PNG), targets.json and the PDF sheet here");
  app.add_option("--fps", folderFps, "Frame rate of a folder of pictures")->check(CLI::Range(0.1, 1000.0));
  app.add_option("--frames", maxFrames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "glintmask-scan: %s\n", e.what());
    return 2;
  }
  rt::Log::SetEcho(true);

  if (!writeCards.empty()) {
    try {
      const artgen::FontBook fonts(GLINTMASK_FONT_DIR);
      artgen::WriteCards(writeCards, fonts);
      std::fprintf(stderr, "glintmask-scan: wrote %zu cards, targets.json and cards.pdf to %s\n",
                   artgen::AllCards().size(), writeCards.c_str());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "glintmask-scan: %s\n", e.what());
      return 1;
    }
    // With a source given as well, the run goes on to scan, still using the database from
    // --targets rather than the folder just written.
    if (source.empty()) return 0;
  }
  if (source.empty()) {
    std::fprintf(stderr, "glintmask-scan: give a SOURCE (webcam number, video file or picture folder)\n");
    return 2;
  }

  std::string error;
  auto database = rt::TargetDatabase::Load(targetsDir, &error);
  if (!database) {
    std::fprintf(stderr, "glintmask-scan: %s\n", error.c_str());
    return 1;
  }
  auto camera = rt::OpenCameraSource(source, folderFps);
  if (!camera->IsOpen()) {
    std::fprintf(stderr, "glintmask-scan: %s\n", camera->Error().c_str());
    return 1;
  }
  rt::CameraIntrinsics intrinsics = rt::CameraIntrinsics::FromFieldOfView(camera->Width(), camera->Height(), fov);
  if (!calibration.empty()) {
    auto loaded = rt::CameraIntrinsics::LoadCalibration(calibration, &error);
    if (!loaded) {
      std::fprintf(stderr, "glintmask-scan: %s\n", error.c_str());
      return 1;
    }
    // A calibration replaces the intrinsics built from the field of view completely.
    intrinsics = *loaded;
  }
  rt::ImageTargetTracker tracker(std::move(*database), intrinsics);
  tracker.Start();

  std::int64_t n = 0;
  rt::CameraFrame frame;
  for (;;) {
    // The default of -1 means no limit, while 0 stops before the first read.
    if (maxFrames >= 0 && n >= maxFrames) break;
    const rt::ReadStatus status = camera->Read(frame);
    if (status == rt::ReadStatus::Ended) break;
    if (status == rt::ReadStatus::Failed) {
      std::fprintf(stderr, "glintmask-scan: %s\n", camera->Error().c_str());
      return 1;
    }
    const rt::TrackerSnapshot s = tracker.ProcessFrame(frame);
    std::printf("%s\n", FrameLine(s, frame.index).c_str());
    // Output to a pipe is normally held back in blocks; flushing lets a reader get each frame's
    // line at once.
    std::fflush(stdout);
    ++n;
  }
  return 0;
}
