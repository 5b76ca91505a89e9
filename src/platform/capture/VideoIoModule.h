#pragma once
// Video capture and picture files through OpenCV's videoio and imgcodecs, reached through a
// module loaded on first use. Those two libraries bring some 250 shared libraries (FFmpeg,
// GStreamer, GDAL, ...) whose loading costs a process about 85 ms at start-up; a game that
// never opens a camera, a video or a picture folder should not pay for them.
//
// VideoCaptureHandle has the shape of cv::VideoCapture for the calls the camera sources make,
// so the sources read as if they used OpenCV directly. Private to the capture library.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>  // the IMREAD_* and CAP_* constants only: neither library is linked here
#include <opencv2/videoio.hpp>
#include <string>

namespace rt::videoio {

// Loads the module once; false (with the reason in Error()) when it cannot be found or loaded.
bool Available();
std::string Error();

class VideoCaptureHandle {
 public:
  VideoCaptureHandle();
  ~VideoCaptureHandle();
  VideoCaptureHandle(const VideoCaptureHandle&) = delete;
  VideoCaptureHandle& operator=(const VideoCaptureHandle&) = delete;

  // As cv::VideoCapture's; failures of OpenCV come back as cv::Exception, as they would there.
  bool open(int index, int apiPreference);
  bool open(const std::string& file, int apiPreference);
  bool read(cv::Mat& out);
  double get(int property) const;
  bool set(int property, double value);
  void release();

 private:
  void* capture_ = nullptr;
};

// cv::imread and cv::imwrite through the module; an empty picture / false when it is missing.
cv::Mat ImRead(const std::string& file, int flags);
bool ImWrite(const std::string& file, const cv::Mat& picture);

}  // namespace rt::videoio
