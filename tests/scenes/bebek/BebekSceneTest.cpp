#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRun.h"
#include "scenes/bebek/BebekScene.h"

namespace {

GameRun Play(std::uint64_t seed, bool bot) {
  return PlayGame(scenes::RegisterBebekScene, scenes::kBebekScene, bot ? scenes::AttachBebekBot : nullptr, seed);
}

constexpr std::uint64_t kSeed = 7;

TEST(BebekScene, ABotGameIsDeterministicAndEndsByTimeWithAPositiveScore) {
  GameRun first = Play(kSeed, true);
  GameRun second = Play(kSeed, true);
  ExpectBotGameEndsByTime(first, second);
  int finalScore = (*first.Last("final_score"))["value"];
  EXPECT_EQ(finalScore, 10 * first.Count("coin_collected") + 500 * first.Count("pemo_collected"))
      << "the duck scores by coins only";
  EXPECT_GT(first.Count("platform_landed"), 20) << "it climbed";
}

// Left alone, the duck bounces on the starting ledge for good: it cannot lose a life idle,
// so the game ends by time, with only what the bounces happen to reach scored.
TEST(BebekScene, LeftAloneTheDuckKeepsBouncingAndTheGameEndsByTime) {
  GameRun g = Play(kSeed, false);
  ASSERT_TRUE(g.ended);
  EXPECT_EQ((*g.Last("lives"))["value"].get<int>(), 3);
  EXPECT_EQ(g.Count("duck_lost") + g.Count("obstacle_hit"), 0);
  EXPECT_GT(g.Count("platform_landed"), 25) << "a bounce about every two seconds";
  EXPECT_EQ((*g.Last("final_score"))["value"].get<int>(), 10 * g.Count("coin_collected"));
  EXPECT_GE((*g.Last("final_score"))["t"].get<double>(), 60.0);
}

}  // namespace
