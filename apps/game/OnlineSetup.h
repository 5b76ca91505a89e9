#pragma once
// The game's connection to its server: the embedded server started beside the game, and the
// command line's player signed in before the first scene.
#include <string>

#include "platform/process/ChildProcess.h"
#include "platform/runtime/Engine.h"

// "http://host:port", "http://host:port/" and ".../api/" all become ".../api/".
std::string ApiBase(std::string url);

// Starts glintmask-server on loopback with its SQLite database under `dataDir`; the API base
// address, or empty with `error` set.
std::string StartEmbeddedServer(rt::ChildProcess& server, const std::string& dataDir, std::string& error);

// Logs the player in through the server's protocol, registering the name first if the
// server does not know it, and fills the profile as a login does. Runs frames of `engine`
// in wall time while the requests are under way.
bool SignInPlayer(rt::Engine& engine, const std::string& apiBase, const std::string& name, const std::string& province,
                  std::string& error);

// Runs frames in wall time until `done` holds or `seconds` pass; true when it held.
bool RunInWallTime(rt::Engine& engine, const std::function<bool()>& done, double seconds);
