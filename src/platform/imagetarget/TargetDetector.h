#pragma once
// Detection of database targets in one grey frame, and the geometric checks shared with
// tracking (OpenCV inside; for the tracker's .cpp files only).
#include <opencv2/core.hpp>
#include <vector>

#include "platform/imagetarget/TargetFeatures.h"

namespace rt {

struct Detection {
  int target = -1;
  cv::Matx33d homography;             // reference pixels -> frame pixels
  std::vector<cv::Point2f> refPoints;    // correspondences supporting it, reference pixels
  std::vector<cv::Point2f> framePoints;  // ... and frame pixels
  int inliers = 0;
};

// The found quadrilateral must look like a card seen by a camera: convex, clockwise, not
// degenerate, not absurdly skewed.
bool PlausibleQuad(const std::vector<cv::Point2f>& quad, cv::Size frame);

// Corners of a target in the frame under homography h.
std::vector<cv::Point2f> ProjectCorners(const TargetModel& model, const cv::Matx33d& h);

// Finds database targets in grey. skip[id] true leaves that target out. At most maxResults,
// the best supported first.
std::vector<Detection> DetectTargets(const TargetDatabaseData& db, const cv::Mat& grey, const std::vector<bool>& skip,
                                     int maxResults);

// Sharpens a homography by following the target's texture points from the reference picture,
// warped by h, into the frame with optical flow. Answers false when too few points follow.
bool RefineHomography(const TargetModel& model, const cv::Mat& grey, Detection& detection);

}  // namespace rt
