// The video module: OpenCV's videoio and imgcodecs behind the C table of VideoIoApi.h. Built
// as a loadable module so that only processes that open a camera, a video or a picture load
// those libraries.
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>
#include <string>

#include "platform/capture/VideoIoApi.h"

namespace {

thread_local std::string lastError;

template <class F>
int Guard(F&& f) {
  try {
    return f() ? 1 : 0;
  } catch (const cv::Exception& e) {
    lastError = e.what();
  } catch (const std::exception& e) {
    lastError = e.what();
  }
  return -1;
}

cv::VideoCapture& Cap(void* c) { return *static_cast<cv::VideoCapture*>(c); }

const GlintmaskVideoIoApi kApi = {
    kGlintmaskVideoIoApiVersion,
    []() -> void* { return new cv::VideoCapture(); },
    [](void* c) { delete static_cast<cv::VideoCapture*>(c); },
    [](void* c, int index, int api) { return Guard([&] { return Cap(c).open(index, api); }); },
    [](void* c, const char* file, int api) { return Guard([&] { return Cap(c).open(file, api); }); },
    [](void* c, cv::Mat* out) { return Guard([&] { return Cap(c).read(*out); }); },
    [](void* c, int property, double* value) {
      return Guard([&] {
        *value = Cap(c).get(property);
        return true;
      });
    },
    [](void* c, int property, double value) { return Guard([&] { return Cap(c).set(property, value); }); },
    [](void* c) { Guard([&] { Cap(c).release(); return true; }); },
    [](const char* file, int flags, cv::Mat* out) {
      return Guard([&] {
        *out = cv::imread(file, flags);
        return !out->empty();
      });
    },
    [](const char* file, const cv::Mat* picture) { return Guard([&] { return cv::imwrite(file, *picture); }); },
    []() { return lastError.c_str(); },
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const GlintmaskVideoIoApi* glintmask_video_io_api() { return &kApi; }
