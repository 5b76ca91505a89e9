/*
 * Writes pictures out as photo files and passes their paths to a desktop opener program, reporting
 * each outcome as a ShareResult. Share writes the file and continues in ShareFile, which looks up
 * the opener and starts it through the launcher held in the shared state, or through Spawn when
 * none is set. SaveToGallery stops after the write. A failure is logged and returned in the result
 * without notifying the listeners.
 */
#include "platform/share/ShareService.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

extern char** environ;

namespace rt {
namespace {

struct State {
  ShareService::Launcher launcher;
  std::vector<pid_t> children;  // openers started and not yet reaped
  Notification<const ShareResult&> shared, saved;
};

// The function-local static is built on first use, so code running during static initialisation
// finds it ready.
State& S() {
  static State s;
  return s;
}

// Initialising this constant registers the reset hook. The hook drops listeners only; the launcher
// and the child pids stay, so openers already running can still be reaped.
const bool kRegistered = [] {
  Engine::AddResetHook([] {
    S().shared.RemoveAllListeners();
    S().saved.RemoveAllListeners();
  });
  return true;
}();

std::string OnPath(const std::string& program, const EnvLookup& env) {
  const char* path = env("PATH");
  std::stringstream dirs(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty() || dir.front() != '/') continue;  // a relative entry would depend on the working folder
    std::string full = dir + "/" + program;
    struct stat st {};
    // A directory can pass the X_OK test too, so the regular-file check is needed as well.
    if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(full.c_str(), X_OK) == 0) return full;
  }
  return {};
}

void ReapChildren() {
  auto& kids = S().children;
  std::erase_if(kids, [](pid_t pid) {
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, and only those pids stay listed. A
    // pid means it has just been reaped, -1 that it cannot be waited for; both are dropped.
    return ::waitpid(pid, &status, WNOHANG) != 0;
  });
}

bool Spawn(const std::vector<std::string>& argv, std::string& error) {
  ReapChildren();
  std::vector<char*> args;
  // These pointers borrow the strings in argv, which outlive the spawn call; the array must end in
  // a null pointer.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so the text comes from rc and not from errno.
  if (rc != 0) {
    error = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return false;
  }
  S().children.push_back(pid);
  return true;
}

// The album must be a single path component, so that appending it stays directly inside the
// Pictures folder: "Trip" passes, "a/b" and ".." do not.
bool PlainName(const std::string& album) {
  return !album.empty() && album != "." && album != ".." && album.find('/') == std::string::npos &&
         album.find('\0') == std::string::npos;
}

}  // namespace

void ShareService::SetLauncher(Launcher launcher) { S().launcher = std::move(launcher); }

std::vector<std::string> ShareService::FindOpener(const EnvLookup& env) {
  if (std::string p = OnPath("xdg-open", env); !p.empty()) return {p};
  if (std::string p = OnPath("gio", env); !p.empty()) return {p, "open"};
  return {};
}

ShareResult ShareService::ShareFile(const std::string& path) {
  ShareResult r;
  r.path = path;
  if (path.empty() || path.front() != '/') {
    // An absolute path can never be read as one of the opener's options.
    r.message = "not an absolute file path: '" + path + "'";
    Log::Warning("Share: " + r.message);
    return r;
  }
  std::vector<std::string> argv = FindOpener();
  if (argv.empty()) {
    r.message = "no program to share or open photos with (xdg-open or gio) on this desktop";
    Log::Warning("Share: " + r.message + "; the photo stays at " + path);
    return r;
  }
  argv.push_back(path);
  std::string error;
  bool started = S().launcher ? S().launcher(argv, error) : Spawn(argv, error);
  if (!started) {
    r.message = error.empty() ? "the opener could not be started" : error;
    Log::Warning("Share: " + r.message + "; the photo stays at " + path);
    return r;
  }
  r.ok = true;
  Log::Info("Share: " + path + " handed to " + argv[0]);
  S().shared.Invoke(r);
  return r;
}

ShareResult ShareService::Share(const Texture& picture) {
  ShareResult r;
  std::string error;
  r.path = WritePhoto(picture, PicturesFolder(), PhotoClockNow(), &error);
  if (r.path.empty()) {
    r.message = error;
    Log::Warning("Share: the photo cannot be written: " + error);
    return r;
  }
  return ShareFile(r.path);
}

ShareResult ShareService::SaveToGallery(const Texture& picture, const std::string& album) {
  ShareResult r;
  std::filesystem::path folder = PicturesFolder();
  // An unusable name does not fail the save; with "../x" the photo goes into the Pictures folder
  // itself.
  if (PlainName(album)) folder /= album;
  std::string error;
  r.path = WritePhoto(picture, folder.string(), PhotoClockNow(), &error);
  if (r.path.empty()) {
    r.message = error;
    Log::Warning("Save: the photo cannot be written: " + error);
    return r;
  }
  r.ok = true;
  Log::Info("Save: photo written to " + r.path);
  S().saved.Invoke(r);
  return r;
}

Notification<const ShareResult&>& ShareService::shared() { return S().shared; }
Notification<const ShareResult&>& ShareService::saved() { return S().saved; }

}  // namespace rt
