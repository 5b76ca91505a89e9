#pragma once
// The game's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct GameOptions {
  bool headless = false;
  std::string scene = "00-Splash";
  std::optional<std::uint64_t> seed;
  double seconds = 0;       // 0: no limit
  std::int64_t frames = 0;  // 0: no limit
  bool fixedDt = false;
  std::string trace;
  std::string dataDir;
  bool bot = false;        // a bot plays: the animal game of --scene to its result, or the menus to the home scene
  std::string screenshot;  // PNG of the last frame drawn, written when the run ends
  std::string assetDir;    // pictures and sounds; empty: the build's (or $GLINTMASK_ASSET_DIR)
  bool online = false;     // the starting connectivity mode
  std::string server;      // the game server's address; empty: start the embedded one
  std::string player;      // sign in as this player (registered if needed); from the splash only through the forms
  std::string province;
  int games = 1;           // with --bot: games played in a row, the next started from the result panel
  // The image-target tracker's camera: at most one of a webcam number, a video file or a
  // folder of pictures; none: the first webcam in a window, no camera when headless.
  int camera = -1;
  std::string cameraFile;
  std::string cameraDir;
  std::string targets;      // the target database folder; empty: the asset folder's targets/
  std::string calibration;  // an OpenCV camera calibration file
  double fov = 60;          // horizontal field of view (degrees) when no calibration is given
  std::string steer;        // "head": the player's head steers the game (the face tracker on the camera)
  // The camera source as the tracker opens it ("0", a path); empty when none is chosen.
  std::string CameraName() const;
};

struct ParseResult {
  std::optional<GameOptions> options;  // empty: exit with `exitCode`
  int exitCode = 0;
  std::string message;  // help text or the reason for a bad command line
};

ParseResult ParseGameOptions(int argc, const char* const* argv);
// The user's data directory: $XDG_DATA_HOME/glintmask, else ~/.local/share/glintmask.
std::string DefaultDataDir();
