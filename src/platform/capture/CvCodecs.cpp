/*
 * Forwards picture and capture calls through a table of functions that Table() fetches from a
 * dynamically loaded module on the first call and keeps for the process. VideoCapture holds an
 * opaque pointer that the first open creates inside the module, so set, get and read before it
 * answer false or 0. With no module, imread gives an empty Mat and open fails.
 */
#include "platform/capture/CvCodecs.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

#include "platform/runtime/Log.h"

namespace rt::cvcodecs {
namespace {

// The module built beside this program (its path in the build tree), else the one next to
// the executable.
const ModuleTable* LoadTable() {
  std::vector<std::string> places{GLINTMASK_CV_CODECS_MODULE};
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) places.push_back((self.parent_path() / std::filesystem::path(GLINTMASK_CV_CODECS_MODULE).filename()).string());
  std::string why;
  for (const auto& place : places) {
    // RTLD_NOW makes an unresolved symbol fail here, where the next place can still be tried,
    // rather than at a later call. On success the handle is never closed, because the returned
    // table points into the module.
    void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* e = dlerror();
      why = e ? e : place;
      continue;
    }
    using Entry = const ModuleTable* (*)();
    if (auto entry = reinterpret_cast<Entry>(dlsym(handle, "glintmask_cv_codecs"))) return entry();
    why = place + " has no table";
  }
  Log::Warning("Camera: no picture and video module (" + why + "); pictures and videos cannot be read");
  return nullptr;
}

const ModuleTable* Table() {
  // A null result is kept too, so a failed search is neither repeated nor logged again.
  static const ModuleTable* table = LoadTable();
  return table;
}

}  // namespace

cv::Mat imread(const std::string& file, int flags) {
  const ModuleTable* t = Table();
  return t ? t->imread(file, flags) : cv::Mat();
}

bool imwrite(const std::string& file, const cv::Mat& picture) {
  const ModuleTable* t = Table();
  return t && t->imwrite(file, picture);
}

VideoCapture::~VideoCapture() {
  // A non-null capture_ proves that Table() gave a table, so it is used unchecked here and in the
  // methods below.
  if (capture_) Table()->captureDelete(capture_);
}

bool VideoCapture::open(int index, int api) {
  const ModuleTable* t = Table();
  if (!t) return false;
  if (!capture_) capture_ = t->captureNew();
  return t->openIndex(capture_, index, api);
}

bool VideoCapture::open(const std::string& file, int api) {
  const ModuleTable* t = Table();
  if (!t) return false;
  if (!capture_) capture_ = t->captureNew();
  return t->openFile(capture_, file, api);
}

bool VideoCapture::set(int property, double value) { return capture_ && Table()->set(capture_, property, value); }

double VideoCapture::get(int property) const { return capture_ ? Table()->get(capture_, property) : 0.0; }

bool VideoCapture::read(cv::Mat& frame) { return capture_ && Table()->read(capture_, frame); }

void VideoCapture::release() {
  if (capture_) Table()->release(capture_);
}

}  // namespace rt::cvcodecs
