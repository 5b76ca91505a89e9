/*
 * Scores a tracker against drawn scenes whose true card and corners are known, and lays the result
 * out as a table. Evaluate draws a scene, runs it through the tracker and files the outcome under
 * the scene's condition; a scene with a card is counted a second time in a total across
 * conditions. Raw counts and corner errors are what is stored, so shares, medians and percentiles
 * are worked out only when the table is built.
 */
#include "Accuracy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace cardscenes {

// Interpolates between the two nearest ranks of a sorted copy: errors 1, 2, 4, 8 with p = 0.9 give
// position 2.7, hence 4 + (8 - 4) * 0.7 = 6.8. An empty list gives 0, so a 0 in the table can also
// mean that no card was found.
double ConditionFigures::Percentile(double p) const {
  if (cornerErrors.empty()) return 0;
  std::vector<double> v = cornerErrors;
  std::sort(v.begin(), v.end());
  const double at = std::clamp(p, 0.0, 1.0) * double(v.size() - 1);
  const std::size_t lo = std::size_t(std::floor(at)), hi = std::size_t(std::ceil(at));
  return v[lo] + (v[hi] - v[lo]) * (at - double(lo));
}

double ConditionFigures::MedianCornerError() const { return Percentile(0.5); }

double CornerError(const std::array<rt::Point2f, 4>& found, const std::array<rt::Point2f, 4>& truth) {
  double sum = 0;
  for (std::size_t i = 0; i < 4; ++i) sum += std::hypot(found[i].x - truth[i].x, found[i].y - truth[i].y);
  return sum / 4;
}

std::string AccuracyReport::Table() const {
  std::string out = "condition          scenes  found%  wrong  median_px  p90_px  false%  ms/frame\n";
  auto line = [&](const std::string& name, const ConditionFigures& c) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%-18s %6d  %6.1f  %5d  %9.2f  %6.2f  %6.2f  %8.2f\n", name.c_str(), c.scenes,
                  100 * c.FoundShare(), c.wrongName, c.MedianCornerError(), c.Percentile(0.9), 100 * c.FalseShare(),
                  c.scenes ? c.totalMs / c.scenes : 0);
    out += buf;
  };
  for (const auto& [name, c] : conditions) line(name, c);
  line("all_with_cards", withCards);
  return out;
}

AccuracyReport Evaluate(const SceneRenderer& renderer, const std::vector<Scene>& scenes,
                        rt::ImageTargetTracker& tracker, const std::filesystem::path& failureDir) {
  AccuracyReport report;
  std::int64_t index = 0;
  for (const Scene& scene : scenes) {
    RenderedScene r = renderer.Render(scene);
    r.frame.index = index;
    r.frame.timestamp = double(index) * 10;  // far apart: nothing carries over
    ++index;
    tracker.Reset();
    const rt::TrackerSnapshot s = tracker.ProcessFrame(r.frame);
    ConditionFigures& c = report.conditions[scene.condition];
    ++c.scenes;
    c.totalMs += s.milliseconds;
    bool anyReported = false, right = false, wrong = false;
    for (const rt::TargetResult& t : s.targets) {
      // A result with a pose but no found status still counts as a report, which matters in scenes
      // without a card; in a scene with a card it makes the outcome neither right nor wrong.
      if (t.status == rt::TargetStatus::NoPose) continue;
      anyReported = true;
      if (!rt::IsFound(t.status)) continue;
      if (t.name == r.target) {
        right = true;
        c.cornerErrors.push_back(CornerError(t.corners, r.corners));
      } else {
        wrong = true;
      }
    }
    // Finding the right card is not enough: a second, wrong card found in the same scene also
    // makes it a failure.
    const bool failed = scene.hasCard ? (!right || wrong) : anyReported;
    if (failed && !failureDir.empty()) {
      char name[160];
      std::snprintf(name, sizeof name, "%05lld_%s_%s_w%.2f_t%.0f_b%.1f_n%.0f_c%.2f.png", (long long)(index - 1),
                    scene.condition.c_str(), r.target.c_str(), scene.card.widthFraction, scene.card.tiltDegrees,
                    scene.degradation.blurSigma + scene.degradation.motionBlur, scene.degradation.noiseSigma,
                    scene.card.covered);
      std::filesystem::create_directories(failureDir);
      rt::SavePictureFrame(r.frame, failureDir / name);
    }
    if (scene.hasCard) {
      c.found += right ? 1 : 0;
      c.wrongName += wrong ? 1 : 0;
      ConditionFigures& all = report.withCards;
      ++all.scenes;
      all.totalMs += s.milliseconds;
      all.found += right ? 1 : 0;
      all.wrongName += wrong ? 1 : 0;
      // right is set only together with a push to c.cornerErrors, so back() exists and belongs to
      // this scene.
      if (right) all.cornerErrors.push_back(c.cornerErrors.back());
    } else {
      c.falseReports += anyReported ? 1 : 0;
    }
  }
  return report;
}

}  // namespace cardscenes
