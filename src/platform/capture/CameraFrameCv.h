#pragma once
// OpenCV views of camera frames, for the platform's own .cpp files only.
#include <opencv2/core.hpp>

#include "platform/capture/CameraFrame.h"

namespace rt {

// Copies a picture (BGR, grey or BGRA, any depth) into a new BGR frame.
CameraFrame FrameFromMat(const cv::Mat& picture, double timestamp, std::int64_t index);
// A Mat over the frame's pixels, no copy; treat it as read-only.
cv::Mat MatView(const CameraFrame& frame);
// Draws picture into canvas through homography (picture pixels -> canvas pixels), with an
// anti-aliased outline.
void WarpInto(cv::Mat& canvas, const cv::Mat& picture, const cv::Mat& homography);

}  // namespace rt
