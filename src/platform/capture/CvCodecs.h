#pragma once
// OpenCV's picture files and video capture, reached through a module loaded on first use:
// the codec and video libraries behind them (well over two hundred shared libraries) are
// loaded only by a run that reads a picture or opens a camera or video, not by every start.
// Platform .cpp files only. Without the module, pictures do not load and captures do not open
// (logged once).
#include <opencv2/core.hpp>

#include <string>

namespace rt::cvcodecs {

cv::Mat imread(const std::string& file, int flags);
bool imwrite(const std::string& file, const cv::Mat& picture);

// cv::VideoCapture's operations used here, on a capture made inside the module.
class VideoCapture {
 public:
  VideoCapture() = default;
  ~VideoCapture();
  VideoCapture(const VideoCapture&) = delete;
  VideoCapture& operator=(const VideoCapture&) = delete;

  bool open(int index, int api);
  bool open(const std::string& file, int api);
  bool set(int property, double value);
  double get(int property) const;
  bool read(cv::Mat& frame);
  void release();

 private:
  void* capture_ = nullptr;
};

// The operations the module exports, as one table (its only symbol).
struct ModuleTable {
  cv::Mat (*imread)(const std::string& file, int flags);
  bool (*imwrite)(const std::string& file, const cv::Mat& picture);
  void* (*captureNew)();
  void (*captureDelete)(void* capture);
  bool (*openIndex)(void* capture, int index, int api);
  bool (*openFile)(void* capture, const std::string& file, int api);
  bool (*set)(void* capture, int property, double value);
  double (*get)(void* capture, int property);
  bool (*read)(void* capture, cv::Mat& frame);
  void (*release)(void* capture);
};

}  // namespace rt::cvcodecs

extern "C" const rt::cvcodecs::ModuleTable* glintmask_cv_codecs();
