// The tracker's accuracy on the card-scene set (the generated cards in Debian's sample
// photographs, degraded as a camera would; see tools/cardscenes). The figures per condition
// are printed; the test fails when detection, corner accuracy or false reports fall below
// what the tracker reaches today, so a change that loses ground shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "Accuracy.h"
#include "CardScenes.h"

namespace {

#ifdef NDEBUG
constexpr std::size_t kEvery = 2;  // about 700 scenes
// Found shares below which the set counts as lost ground (each condition at its extreme has
// 40 scenes here, so one scene is 2.5%).
constexpr double kOverall = 0.94;
constexpr double kExtreme = 0.9;
constexpr double kAnyCondition = 0.85;
#else
constexpr std::size_t kEvery = 12;  // sanitizer builds run ten times slower
// About seven scenes per condition: one scene is 14%.
constexpr double kOverall = 0.9;
constexpr double kExtreme = 0.7;
constexpr double kAnyCondition = 0.7;
#endif

// The conditions whose extremes the tracker must hold up to.
bool Extreme(const std::string& condition) {
  return condition == "tilt55" || condition == "width15" || condition == "covered30" || condition == "blur_strong" ||
         condition == "noise_strong";
}

}  // namespace

TEST(TrackerAccuracy, CardScenesInSamplePhotographs) {
  const std::filesystem::path cards = std::filesystem::path(GLINTMASK_ASSET_DIR) / "targets";
  cardscenes::SceneRenderer renderer(cards);
  if (renderer.BackgroundCount() < 10) GTEST_SKIP() << "the sample photographs are not installed";
  const auto all = cardscenes::BuildTestSet(renderer.BackgroundCount(), renderer.CardNames().size(),
                                            renderer.CardAspect());
  std::vector<cardscenes::Scene> scenes;
  for (std::size_t i = 0; i < all.size(); i += kEvery) scenes.push_back(all[i]);
  std::string error;
  auto db = rt::TargetDatabase::Load(cards, &error);
  ASSERT_TRUE(db) << error;
  rt::ImageTargetTracker tracker(std::move(*db), cardscenes::TestCamera());
  const cardscenes::AccuracyReport report = cardscenes::Evaluate(renderer, scenes, tracker);
  std::cout << report.Table();

  const auto& overall = report.withCards;
  EXPECT_GE(overall.FoundShare(), kOverall);
  EXPECT_LE(overall.MedianCornerError(), 3.0);
  EXPECT_LE(overall.wrongName, overall.scenes / 100);
  for (const auto& [name, c] : report.conditions) {
    SCOPED_TRACE(name);
    if (name == "no_card") {
      EXPECT_LE(c.FalseShare(), 0.01);
      continue;
    }
    EXPECT_GE(c.FoundShare(), Extreme(name) ? kExtreme : kAnyCondition);
    EXPECT_LE(c.MedianCornerError(), 3.0);
  }
}
