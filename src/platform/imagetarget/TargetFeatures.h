#pragma once
// Feature data of the target database and the detector that matches frames against it
// (OpenCV inside; included by the tracker's .cpp files only).
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/flann.hpp>
#include <vector>

#include "platform/imagetarget/BinaryIndex.h"
#include "platform/imagetarget/ImageTargetTypes.h"

namespace rt {

// Card pictures are brought to this width (in reference pixels) before features are taken;
// homographies map reference pixels to frame pixels.
constexpr int kReferenceWidth = 480;

struct TargetModel {
  cv::Mat grey;                 // reference picture, kReferenceWidth wide
  std::vector<cv::Mat> halves;  // grey at 1/2, 1/4, 1/8: a small card is compared with a copy
                                // of its own size rather than an aliased shrink of the full one
  std::vector<cv::Point2f> corners;  // reference-pixel corners, clockwise from top-left
  std::vector<cv::Point2f> trackPoints;  // well-textured points to follow with optical flow
  double toPicture = 1;         // reference pixel -> card picture pixel
};

struct TargetDatabaseData {
  std::vector<TargetModel> models;  // by target id
  // One index over the descriptors of every target.
  cv::Mat descriptors;                 // rows: every feature of every target
  std::vector<int> featureTarget;      // row -> target id
  std::vector<cv::Point2f> featurePoint;  // row -> reference-pixel position
  BinaryIndex index;                   // over descriptors
  void RebuildIndex();
};

// Features of a grey picture (ORB over a scale pyramid, spread over the picture).
void ExtractFeatures(const cv::Mat& grey, int maxFeatures, std::vector<cv::KeyPoint>& keypoints,
                     cv::Mat& descriptors);

}  // namespace rt
