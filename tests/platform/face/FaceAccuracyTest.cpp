// Accuracy of the face tracker on camera-like clips of real face photographs (FaceSet):
// how often a face is found where there is one, how rarely one is reported where there is
// none, and how far its landmarks fall from the points marked on each photo.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "FaceSet.h"
#include "platform/face/FaceTracker.h"

namespace {

struct Tally {
  int faceFrames = 0, found = 0, emptyFrames = 0, falseFaces = 0, measured = 0;
  double relError = 0;
  void Add(const facetest::SetFrame& f, const rt::FaceResult& r) {
    if (!f.hasFace) {
      ++emptyFrames;
      falseFaces += r.found ? 1 : 0;
      return;
    }
    ++faceFrames;
    if (!r.found) return;
    ++found;
    ++measured;
    relError += facetest::MeanPointError(r, f.reference) / facetest::ReferenceEyeDistance(f.reference);
  }
  double FoundRate() const { return faceFrames ? double(found) / faceFrames : 0; }
  double EmptyRate() const { return emptyFrames ? 1.0 - double(falseFaces) / emptyFrames : 1; }
  double MeanError() const { return measured ? relError / measured : 1; }
};

TEST(FaceAccuracy, FindsFacesInCameraLikeClipsAndPlacesLandmarksNearMarkedPoints) {
  facetest::FaceSet set;
  set.Plan(/*clipsPerFace=*/3, /*clipFrames=*/60, /*gapFrames=*/40, /*seed=*/17);
  std::string error;
  auto tracker = rt::FaceTracker::Create(rt::FaceTracker::DefaultModelPath(), error);
  ASSERT_TRUE(tracker) << error;

  Tally all;
  std::map<int, Tally> bySource;
  std::map<float, Tally> byBlur;
  Tally strongRoll;
  for (int k = 0; k < set.size(); ++k) {
    const auto f = set.Frame(k);
    const auto r = tracker->Process(f.image);
    all.Add(f, r);
    if (f.hasFace) {
      bySource[f.source].Add(f, r);
      byBlur[f.degradation.blurSigma].Add(f, r);
      if (std::abs(f.placement.rollDeg) >= 20) strongRoll.Add(f, r);
    }
  }
  std::printf("face set: %d frames (%d with a face, %d without), 640x480\n", set.size(), all.faceFrames,
              all.emptyFrames);
  std::printf("overall: found %.1f%%, no face where none %.2f%%, mean error %.2f%% of eye distance\n",
              100 * all.FoundRate(), 100 * all.EmptyRate(), 100 * all.MeanError());
  for (const auto& [s, t] : bySource)
    std::printf("  photo %d: found %.1f%%, error %.2f%%\n", s, 100 * t.FoundRate(), 100 * t.MeanError());
  for (const auto& [b, t] : byBlur)
    std::printf("  blur %.1f px: found %.1f%%, error %.2f%%\n", b, 100 * t.FoundRate(), 100 * t.MeanError());
  std::printf("  roll 20..30 deg: found %.1f%%, error %.2f%%\n", 100 * strongRoll.FoundRate(),
              100 * strongRoll.MeanError());

  EXPECT_GE(all.FoundRate(), 0.95);
  EXPECT_GE(all.EmptyRate(), 0.99);
  EXPECT_LE(all.MeanError(), 0.08);
}

}  // namespace
