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
  bool bot = false;        // a bot plays: the turtle game to its result, or the menus to the home scene
  std::string screenshot;  // PNG of the last frame drawn, written when the run ends
  std::string assetDir;    // pictures and sounds; empty: the build's (or $GLINTMASK_ASSET_DIR)
  bool online = false;     // the starting connectivity mode
  std::string server;      // the game server's address; empty: start the embedded one
  std::string player;      // sign in as this player (registered if needed); from the splash only through the forms
  std::string province;
  int games = 1;           // with --bot: games played in a row, the next started from the result panel
};

struct ParseResult {
  std::optional<GameOptions> options;  // empty: exit with `exitCode`
  int exitCode = 0;
  std::string message;  // help text or the reason for a bad command line
};

ParseResult ParseGameOptions(int argc, const char* const* argv);
// The user's data directory: $XDG_DATA_HOME/glintmask, else ~/.local/share/glintmask.
std::string DefaultDataDir();
