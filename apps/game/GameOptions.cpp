/*
 * Turns the command line into a checked GameOptions, or into a message and an exit code. Options
 * are bound to fields of a local GameOptions, so parsing fills them directly, while CLI11's
 * validators and its excludes and needs links refuse bad values and pairs. Two further
 * combinations are tested after the parse, and the seed and the data folder are settled last.
 * ParseResult::options is set only on success, which is how a caller tells a usable result from
 * help or an error.
 */
#include "GameOptions.h"

#include <cstdlib>

#include <CLI/CLI.hpp>


std::string DefaultDataDir() {
  // An empty variable counts as unset; otherwise the folder would become /glintmask at the root of
  // the file system.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/glintmask";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/glintmask";
  // With neither variable the folder is relative, so it depends on the directory the game is
  // started from.
  return ".glintmask";
}

std::string GameOptions::CameraName() const {
  // Webcam 0 is a valid choice, so -1 stands for none: camera 0 gives "0", while -1 with no file
  // or folder gives an empty name.
  if (camera >= 0) return std::to_string(camera);
  if (!cameraFile.empty()) return cameraFile;
  return cameraDir;
}

ParseResult ParseGameOptions(int argc, const char* const* argv) {
  GameOptions o;
  CLI::App app{"glintmask: collect biscuit animals and flavours, play their minigames", "glintmask"};
  app.add_flag("--headless", o.headless, "Run with no window and no audio device");
  app.add_option("--scene", o.scene, "First scene to load")->capture_default_str();
  // Parsed into a plain integer and copied to the optional only when the option was given, so
  // --seed 0 stays distinct from no seed.
  std::uint64_t seed = 0;
  auto* seedOpt = app.add_option("--seed", seed, "Seed of the game's random source");
  // PositiveNumber refuses 0, which the field keeps for "no limit".
  app.add_option("--seconds", o.seconds, "Run this many seconds of game time, then exit")
      ->check(CLI::PositiveNumber);
  app.add_option("--frames", o.frames, "Run this many frames, then exit")->check(CLI::PositiveNumber);
  app.add_flag("--fixed-dt", o.fixedDt, "Step exactly 1/60 s per frame instead of wall time");
  app.add_option("--trace", o.trace, "Write notable events as JSON lines to FILE, or - for standard output");
  app.add_option("--data-dir", o.dataDir, "Where saved state lives (default: the user's data directory)");
  app.add_flag("--bot", o.bot,
               "Let a bot play: in the turtle game the run ends at the result; from the splash or the login scene "
               "it signs in (or plays as a guest), shows the leaderboard and ends on the home scene");
  app.add_option("--screenshot", o.screenshot, "Write the last frame drawn as a PNG file when the run ends");
  app.add_option("--assets", o.assetDir,
                 "Folder of generated pictures and sounds (default: $GLINTMASK_ASSET_DIR, else the build's)")
      ->check(CLI::ExistingDirectory);
  auto* online = app.add_flag("--online", o.online, "Start in Online mode: scores go to the game server");
  bool offlineFlag = false;
  auto* offline = app.add_flag("--offline", offlineFlag, "Start in Offline mode (the default): nothing is sent");
  online->excludes(offline);
  app.add_option("--server", o.server,
                 "The game server's address, e.g. http://host:8642 (default: start glintmask-server on loopback)");
  auto* player = app.add_option("--player", o.player,
                                "Sign in as this player before the first scene (from the splash, the bot signs in "
                                "through the login form instead)");
  auto* province = app.add_option("--province", o.province, "The player's home province (with --player)");
  // A needs link works one way, so both are declared: neither a player without a province nor a
  // province without a player gets through.
  player->needs(province);
  province->needs(player);
  auto* games = app.add_option("--games", o.games, "With --bot: games to play, each next one from the result panel")
                    ->check(CLI::Range(1, 1000));
  auto* cam = app.add_option("--camera", o.camera, "Scan with webcam number N")->check(CLI::NonNegativeNumber);
  auto* camFile = app.add_option("--camera-file", o.cameraFile, "Scan a video file instead of a camera")
                      ->check(CLI::ExistingFile);
  auto* camDir = app.add_option("--camera-dir", o.cameraDir, "Scan a folder of pictures, played as frames in name order")
                     ->check(CLI::ExistingDirectory);
  // An excludes link works in both directions, so these three cover every pair of the three camera
  // sources.
  cam->excludes(camFile)->excludes(camDir);
  camFile->excludes(camDir);
  app.add_option("--targets", o.targets, "Image-target database folder (default: the asset folder's targets/)")
      ->check(CLI::ExistingDirectory);
  auto* calibration = app.add_option("--calibration", o.calibration, "OpenCV camera calibration file")
                          ->check(CLI::ExistingFile);
  app.add_option("--fov", o.fov, "Horizontal field of view of the camera in degrees, without a calibration")
      ->check(CLI::Range(10.0, 170.0))
      ->excludes(calibration);

  app.add_option("--steer", o.steer,
                 "head: steer the game with your head in front of the camera (the turtle game's paddle follows it)")
      ->check(CLI::IsMember({"head"}));

  ParseResult r;
  try {
    // CLI11 reports a help request by throwing as well. CallForHelp derives from ParseError, so
    // its handler must come first, or --help would end as an error with code 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    r.message = app.help();
    r.exitCode = 0;
    return r;
  } catch (const CLI::ParseError& e) {
    r.message = std::string("glintmask: ") + e.what() + " (see --help)";
    r.exitCode = 2;
    return r;
  }
  if (o.headless && !o.screenshot.empty()) {
    r.message = "glintmask: --screenshot needs a window, which --headless has not (SDL_VIDEODRIVER=offscreen draws "
                "without a display)";
    r.exitCode = 2;
    return r;
  }
  // The default is 1, so the value cannot show whether --games was given. The count can, and even
  // --games 1 is refused without --bot.
  if (games->count() > 0 && !o.bot) {
    r.message = "glintmask: --games needs --bot";
    r.exitCode = 2;
    return r;
  }
  if (seedOpt->count() > 0) o.seed = seed;
  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  r.options = o;
  return r;
}
