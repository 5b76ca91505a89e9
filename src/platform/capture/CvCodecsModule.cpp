// The module behind CvCodecs.h: the only code linked against OpenCV's imgcodecs and videoio.
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include "platform/capture/CvCodecs.h"

namespace {

using rt::cvcodecs::ModuleTable;

// c must be a live pointer from the table's captureNew; null is not checked.
cv::VideoCapture& Capture(void* c) { return *static_cast<cv::VideoCapture*>(c); }

// Entries are matched to ModuleTable's members by position, so both must change together. The
// creating lambda spells out void* because its deduced type would not convert to the member's
// function pointer.
const ModuleTable kTable{
    [](const std::string& file, int flags) { return cv::imread(file, flags); },
    [](const std::string& file, const cv::Mat& picture) { return cv::imwrite(file, picture); },
    []() -> void* { return new cv::VideoCapture(); },
    [](void* c) { delete static_cast<cv::VideoCapture*>(c); },
    [](void* c, int index, int api) { return Capture(c).open(index, api); },
    [](void* c, const std::string& file, int api) { return Capture(c).open(file, api); },
    [](void* c, int property, double value) { return Capture(c).set(property, value); },
    [](void* c, int property) { return Capture(c).get(property); },
    [](void* c, cv::Mat& frame) { return Capture(c).read(frame); },
    [](void* c) { Capture(c).release(); },
};

}  // namespace

// The C name is what dlsym looks up, and default visibility exports it even in a build that hides
// symbols.
extern "C" __attribute__((visibility("default"))) const ModuleTable* glintmask_cv_codecs() { return &kTable; }
