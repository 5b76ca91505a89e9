/*
 * Loads the video module on first use and wraps its C table in C++ calls. Each call goes through
 * Api(), which runs the search in Load() once and afterwards answers the same pointer, null if
 * nothing suitable was found. Check() turns the table's integer answers back into booleans or
 * exceptions. Without a module, operations answer false, 0 or an empty picture instead of
 * throwing.
 */
#include "platform/capture/VideoIoModule.h"

#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/capture/VideoIoApi.h"
#include "platform/runtime/SharedLibrary.h"

namespace rt::videoio {

namespace {

constexpr const char* kModuleName = "libglintmask_videoio.so";

// After Load() either api is set or error is filled, never both.
struct Module {
  const GlintmaskVideoIoApi* api = nullptr;
  std::string error;
};

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

const Module& Load() {
  static Module module;
  static std::once_flag once;
  std::call_once(once, [] {
    std::vector<std::string> candidates;
    // The environment variable comes first, so it overrides the built-in places; an empty value
    // counts as unset.
    if (const char* env = std::getenv("GLINTMASK_VIDEOIO_MODULE"); env && *env) candidates.emplace_back(env);
#ifdef GLINTMASK_VIDEOIO_MODULE_PATH
    candidates.emplace_back(GLINTMASK_VIDEOIO_MODULE_PATH);
#endif
    if (auto dir = ExecutableFolder(); !dir.empty()) candidates.push_back((dir / kModuleName).string());
    candidates.emplace_back(kModuleName);  // the loader's own search path
    std::string tried;
    for (const std::string& path : candidates) {
      std::error_code ec;
      // Paths that do not exist are passed over silently, so tried lists only real load failures.
      // A bare name has no slash and skips this test, since it is not a path to check.
      if (path.find('/') != std::string::npos && !std::filesystem::exists(path, ec)) continue;
      SharedLibrary so(path, kModuleName);
      const GlintmaskVideoIoApi* (*entry)() = nullptr;
      if (!so.IsOpen() || !so.Bind(entry, "glintmask_video_io_api")) {
        tried += std::string(tried.empty() ? "" : "; ") + so.Error();
        continue;
      }
      const GlintmaskVideoIoApi* api = entry();
      // The version is compared before any function pointer is used, as another version may lay
      // the table out differently.
      if (!api || api->version != kGlintmaskVideoIoApiVersion) {
        tried += std::string(tried.empty() ? "" : "; ") + path + " is not a matching video module";
        continue;
      }
      module.api = api;  // kept loaded for the process
      return;
    }
    module.error = "video and picture files need " + std::string(kModuleName) +
                   (tried.empty() ? ", which was not found" : ": " + tried);
  });
  return module;
}

const GlintmaskVideoIoApi* Api() { return Load().api; }

// A call that threw in the module throws here, as OpenCV would have.
bool Check(int answer) {
  // The module keeps its message per thread, so it must be fetched on the thread whose call
  // failed. Answers map as -1 to a throw, 0 to false and 1 to true.
  if (answer < 0) throw cv::Exception(cv::Error::StsError, Api()->last_error(), "videoio", "module", 0);
  return answer > 0;
}

}  // namespace

bool Available() { return Api() != nullptr; }
std::string Error() { return Load().error; }

VideoCaptureHandle::VideoCaptureHandle() {
  // Without a module capture_ stays null, which is what the other methods test before they touch
  // Api().
  if (Api()) capture_ = Api()->create();
}

VideoCaptureHandle::~VideoCaptureHandle() {
  if (capture_) Api()->destroy(capture_);
}

bool VideoCaptureHandle::open(int index, int apiPreference) {
  return capture_ && Check(Api()->open_index(capture_, index, apiPreference));
}

bool VideoCaptureHandle::open(const std::string& file, int apiPreference) {
  return capture_ && Check(Api()->open_file(capture_, file.c_str(), apiPreference));
}

bool VideoCaptureHandle::read(cv::Mat& out) { return capture_ && Check(Api()->read(capture_, &out)); }

double VideoCaptureHandle::get(int property) const {
  double value = 0;
  if (capture_) Check(Api()->get(capture_, property, &value));
  return value;
}

bool VideoCaptureHandle::set(int property, double value) {
  return capture_ && Check(Api()->set(capture_, property, value));
}

void VideoCaptureHandle::release() {
  if (capture_) Api()->release(capture_);
}

cv::Mat ImRead(const std::string& file, int flags) {
  cv::Mat out;
  // The boolean is dropped because an unreadable picture answers 0 and leaves out empty; only the
  // throw matters here.
  if (Api()) Check(Api()->imread(file.c_str(), flags, &out));
  return out;
}

bool ImWrite(const std::string& file, const cv::Mat& picture) {
  return Api() && Check(Api()->imwrite(file.c_str(), &picture));
}

}  // namespace rt::videoio
