#pragma once
// Accuracy of the image-target tracker over a set of card scenes, per condition.
#include <map>
#include <string>
#include <vector>

#include "CardScenes.h"
#include "platform/imagetarget/ImageTargetTracker.h"

namespace cardscenes {

struct ConditionFigures {
  int scenes = 0;
  int found = 0;          // the right card reported found (status 2, 3 or 4)
  int wrongName = 0;      // another card reported found in a scene with a card
  int falseReports = 0;   // scenes without a card in which any card was reported
  std::vector<double> cornerErrors;  // mean corner error (pixels) of each found card
  double totalMs = 0;

  double FoundShare() const { return scenes ? double(found) / scenes : 0; }
  double FalseShare() const { return scenes ? double(falseReports) / scenes : 0; }
  double MedianCornerError() const;
  double Percentile(double p) const;
};

struct AccuracyReport {
  std::map<std::string, ConditionFigures> conditions;
  ConditionFigures withCards;  // every scene with a card
  std::string Table() const;   // one line per condition, for people
};

// Mean distance between reported and true corners, pixels.
double CornerError(const std::array<rt::Point2f, 4>& found, const std::array<rt::Point2f, 4>& truth);

// Runs every scene through tracker as a fresh first frame (the tracker is reset before each).
// Scenes the tracker got wrong are written to failureDir (when given) for a person to look at.
AccuracyReport Evaluate(const SceneRenderer& renderer, const std::vector<Scene>& scenes,
                        rt::ImageTargetTracker& tracker, const std::filesystem::path& failureDir = {});

}  // namespace cardscenes
