#pragma once
// Value types of the image-target tracker.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/capture/CameraGeometry.h"

namespace rt {

// A target's tracking status.
//   NoPose 0          not in view (or never seen).
//   Limited 1         in view but its pose cannot be trusted: the found outline is too small
//                     or seen too edge-on. Counts as a loss.
//   Detected 2        found in this frame by a full detection; not yet confirmed.
//   Tracked 3         confirmed and followed from frame to frame.
//   ExtendedTracked 4 followed while most of the card lies outside the picture, from the
//                     part still in view.
// Hysteresis keeps the status from flickering: Detected becomes Tracked after the card is
// confirmed in a second frame; a Tracked card missed for a short grace time keeps its
// status (and last pose) before it is reported lost; Tracked <-> ExtendedTracked switches
// only when the share of the card outside the picture crosses well-separated thresholds.
enum class TargetStatus : int { NoPose = 0, Limited = 1, Detected = 2, Tracked = 3, ExtendedTracked = 4 };
const char* TargetStatusName(TargetStatus status);
constexpr bool IsFound(TargetStatus s) { return int(s) >= 2; }

// One entry of the target database.
struct TargetInfo {
  int id = -1;               // position in the database, from 0
  std::string name;          // e.g. "POSTER_1"
  double printedWidth = 0;   // in the units poses are given in (the sheet uses metres)
  double printedHeight = 0;  // printedWidth scaled by the picture's aspect
  int pictureWidth = 0;      // the card picture in pixels
  int pictureHeight = 0;
};

// What the tracker knows about one target after a frame.
struct TargetResult {
  int id = -1;
  std::string name;
  TargetStatus status = TargetStatus::NoPose;
  // Frame pixels of the card's corners, clockwise from its top-left (valid when found).
  std::array<Point2f, 4> corners{};
  // Card space: origin at the card's centre, x along the card's width (to its right),
  // y down the card, z into the card (away from a camera that sees its face); units of
  // printedWidth. Camera space as in CameraGeometry.h.
  Pose3 pose;
  int inliers = 0;  // feature points supporting the pose
};

// The tracker's per-frame snapshot: every target's state after the frame frameIndex.
struct TrackerSnapshot {
  std::int64_t frameIndex = -1;  // -1 before the first processed frame
  double timestamp = 0;          // the frame's timestamp
  double milliseconds = 0;       // time spent on that frame by the tracker
  bool detectionRan = false;     // whether a full detection ran on that frame
  std::vector<TargetResult> targets;  // one per database entry, in id order

  const TargetResult* Find(const std::string& name) const;
  const TargetResult* Find(int id) const;
};

}  // namespace rt
