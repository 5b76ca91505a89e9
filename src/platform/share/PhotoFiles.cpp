/*
 * Finds the photo folder, claims an unused file name in it and writes a picture there as PNG.
 * WritePhoto encodes first, then has ReservePhotoPath create an empty file that holds the name,
 * then fills that file. Failures come back as an empty path, with the reason in `error` when the
 * caller passed one. PicturesFolder takes its environment through a lookup function, so a caller
 * can supply other values than the process's own.
 */
#include "platform/share/PhotoFiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/image/ImageCodec.h"
#include "platform/runtime/Engine.h"

namespace rt {
namespace {

std::string Home(const EnvLookup& env) {
  // An empty HOME counts as unset and falls through to the password database.
  if (const char* h = env("HOME"); h && *h) return h;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

// The value of `XDG_PICTURES_DIR="..."` in a user-dirs file; empty when absent or unusable.
std::string FromUserDirs(const std::string& file, const std::string& home) {
  // A missing file needs no check: getline fails at once and the result stays empty.
  std::ifstream in(file);
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::string key = "XDG_PICTURES_DIR=";
    if (line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) {
      if (home.empty()) continue;
      // With home "/home/me", "$HOME/Photos" loses its first 5 characters and becomes
      // "/home/me/Photos".
      value = home + value.substr(5);
    } else if (value.empty() || value.front() != '/') {
      continue;  // the format allows only "$HOME/..." and absolute paths
    }
    found = value;  // a later line wins, as for the desktop's own reader
  }
  // An unknown home leaves nothing to compare with. Otherwise both paths are normalised first, so
  // "/home/me/." also matches "/home/me/" and the caller falls back to its default.
  if (found.empty() || home.empty()) return found;
  // "$HOME/" means the desktop keeps no Pictures folder.
  if (std::filesystem::path(found).lexically_normal() == std::filesystem::path(home + "/").lexically_normal())
    return {};
  return found;
}

std::string Stamp(std::chrono::system_clock::time_point when) {
  std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d_%H-%M-%S", &local);
  return buf;
}

}  // namespace

const char* SystemEnv(const char* name) { return std::getenv(name); }

std::string PicturesFolder(const EnvLookup& env) {
  std::string pictures;
  if (const char* x = env("XDG_PICTURES_DIR"); x && *x) pictures = x;
  const std::string home = Home(env);
  if (pictures.empty()) {
    std::string config;
    if (const char* c = env("XDG_CONFIG_HOME"); c && *c) config = c;
    else if (!home.empty()) config = home + "/.config";
    if (!config.empty()) pictures = FromUserDirs(config + "/user-dirs.dirs", home);
  }
  // Without a home folder the result is relative to the working directory.
  if (pictures.empty()) pictures = home.empty() ? std::string("Pictures") : home + "/Pictures";
  return (std::filesystem::path(pictures) / "glintmask").string();
}

std::string ReservePhotoPath(const std::string& folder, std::chrono::system_clock::time_point when,
                             std::string* error) {
  std::error_code ec;
  // A folder that already exists is not an error here.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    if (error) *error = "cannot make the folder '" + folder + "': " + ec.message();
    return {};
  }
  const std::string base = "glintmask_" + Stamp(when);
  for (int n = 1; n < 10000; ++n) {
    std::string name = base + (n == 1 ? std::string() : "_" + std::to_string(n)) + ".png";
    std::string path = (std::filesystem::path(folder) / name).string();
    // O_EXCL makes the existence test and the creation one atomic step; testing first and creating
    // later would let another process take the name in between.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Only a taken name is worth another number. Other errors, such as a missing permission, would
    // just repeat for thousands of names.
    if (errno != EEXIST) {
      if (error) *error = "cannot make '" + path + "': " + std::strerror(errno);
      return {};
    }
  }
  if (error) *error = "no free photo name left in '" + folder + "' for " + base;
  return {};
}

std::string WritePhoto(const Texture& picture, const std::string& folder, std::chrono::system_clock::time_point when,
                       std::string* error) {
  // Encoded before a name is reserved, so a picture that cannot be encoded leaves no empty file
  // behind.
  std::string png = EncodePng(picture);
  if (png.empty()) {
    if (error) *error = "the picture cannot be encoded (" + std::to_string(picture.width) + "x" +
                        std::to_string(picture.height) + ")";
    return {};
  }
  std::string path = ReservePhotoPath(folder, when, error);
  if (path.empty()) return {};
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(png.data(), std::streamsize(png.size()));
  // Closing flushes the buffered bytes, so a full disk may show only now; the stream is tested
  // after this.
  out.close();
  if (!out) {
    std::error_code ec;
    std::filesystem::remove(path, ec);  // no half-written photo is left behind
    if (error) *error = "cannot write '" + path + "'";
    return {};
  }
  return path;
}

std::chrono::system_clock::time_point PhotoClockNow() {
  return Engine::Exists() ? Engine::Get().clock().Now() : std::chrono::system_clock::now();
}

}  // namespace rt
