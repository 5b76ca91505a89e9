#pragma once
// The C table the video module exports (see VideoIoModule.h). Both sides link the same
// libopencv_core, so cv::Mat crosses by pointer; OpenCV's exceptions do not: a call that threw
// answers -1 and leaves the message for last_error.
#include <opencv2/core.hpp>

extern "C" {

struct GlintmaskVideoIoApi {
  int version;
  void* (*create)();
  void (*destroy)(void* capture);
  int (*open_index)(void* capture, int index, int api);  // 1 opened, 0 not, -1 threw
  int (*open_file)(void* capture, const char* file, int api);
  int (*read)(void* capture, cv::Mat* out);
  int (*get)(void* capture, int property, double* value);
  int (*set)(void* capture, int property, double value);
  void (*release)(void* capture);
  int (*imread)(const char* file, int flags, cv::Mat* out);
  int (*imwrite)(const char* file, const cv::Mat* picture);
  const char* (*last_error)();
};

inline constexpr int kGlintmaskVideoIoApiVersion = 1;
const GlintmaskVideoIoApi* glintmask_video_io_api();
}
