#pragma once
// Where photos go on the desktop, and how they are named so that none replaces another.
#include <chrono>
#include <functional>
#include <string>

#include "platform/image/Texture.h"

namespace rt {

// Looks up an environment variable; null when it is not set.
using EnvLookup = std::function<const char*(const char*)>;
// The process's own environment.
const char* SystemEnv(const char* name);

// The game's photo folder: "glintmask" inside the Pictures folder, which is
// $XDG_PICTURES_DIR when set; else the XDG_PICTURES_DIR line of the desktop's user-dirs
// setting ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs), where "$HOME"
// stands for the home folder and a line naming the home folder itself means none is set;
// else ~/Pictures. The folder is not made here.
std::string PicturesFolder(const EnvLookup& env = SystemEnv);

// A new, empty file in `folder` (made when missing) for a photo taken at `when`, named by
// the local date and time: "glintmask_2026-12-24_08-30-15.png", then "..._2.png",
// "..._3.png" for further photos of the same second. The file is created exclusively, so
// two photos never share a name, also across processes. Empty, with the reason in `error`,
// when no file can be made.
std::string ReservePhotoPath(const std::string& folder, std::chrono::system_clock::time_point when,
                             std::string* error = nullptr);

// `picture` as a PNG file under a new name in `folder`; its path, or empty with the reason.
std::string WritePhoto(const Texture& picture, const std::string& folder, std::chrono::system_clock::time_point when,
                       std::string* error = nullptr);

// The current engine's wall clock (tests move it), else the system's.
std::chrono::system_clock::time_point PhotoClockNow();

}  // namespace rt
