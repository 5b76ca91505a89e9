#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRun.h"
#include "scenes/gajah/GajahScene.h"

namespace {

GameRun Play(std::uint64_t seed, bool bot) {
  return PlayGame(scenes::RegisterGajahScene, scenes::kGajahScene, bot ? scenes::AttachGajahBot : nullptr, seed);
}

constexpr std::uint64_t kSeed = 7;

TEST(GajahScene, ABotGameIsDeterministicAndEndsByTimeWithAPositiveScore) {
  GameRun first = Play(kSeed, true);
  GameRun second = Play(kSeed, true);
  ExpectBotGameEndsByTime(first, second);
  int finalScore = (*first.Last("final_score"))["value"];
  EXPECT_GT(first.Count("dirt_washed"), 10);
  EXPECT_GT(first.Count("coin_collected"), 0);
  EXPECT_EQ(finalScore, 10 * first.Count("dirt_washed") + 50 * first.Count("coin_collected") +
                            500 * first.Count("pemo_collected"));
}

// Left alone, the crosshair rests on the elephant: it loses a life only if an obstacle comes
// down right on it, and here none does, so the game ends by time after 60 s of play with the
// patches piling up unwashed.
TEST(GajahScene, LeftAloneTheElephantWashesNothingAndTheGameEndsByTime) {
  GameRun g = Play(kSeed, false);
  ASSERT_TRUE(g.ended);
  EXPECT_EQ((*g.Last("lives"))["value"].get<int>(), 3);
  EXPECT_EQ(g.Count("dirt_washed"), 0);
  EXPECT_GT(g.Count("dirt_placed"), 30);
  double t = (*g.Last("final_score"))["t"].get<double>();
  EXPECT_GT(t, 60.0);
  EXPECT_LT(t, 65.0) << "no seconds won";
}

}  // namespace
