/*
 * Plays the turtle game headless from one seed, with the bot and without it, and compares how the
 * two games end: by time with a score, or by lives before a minute is over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRun.h"
#include "scenes/kurakura/KuraKuraScene.h"

namespace {

using Game = GameRun;

// Plays the real scene at 1/60 s frames with the bot, or presses start and leaves the paddle.
Game Play(std::uint64_t seed, bool bot) {
  return PlayGame(scenes::RegisterKuraKuraScene, scenes::kKuraKuraScene, bot ? scenes::AttachKuraKuraBot : nullptr,
                  seed);
}

// Both tests use this seed, so the paddle's handling is what makes their endings differ.
constexpr std::uint64_t kSeed = 1;

TEST(KuraKuraScene, ABotGameIsDeterministicAndEndsByTimeWithAPositiveScore) {
  Game first = Play(kSeed, true);
  Game second = Play(kSeed, true);
  ExpectBotGameEndsByTime(first, second);
  EXPECT_GT(first.Count("coin_collected"), 0);
  EXPECT_GT(first.Count("obstacle_placed"), 0);
}

TEST(KuraKuraScene, WithThePaddleLeftTheSameGameEndsByLives) {
  Game g = Play(kSeed, false);
  ASSERT_TRUE(g.ended);
  EXPECT_EQ((*g.Last("lives"))["value"].get<int>(), 0);
  // Either kind of mishap costs a life, so two lost balls and one obstacle hit are as good as
  // three lost balls.
  EXPECT_EQ(g.Count("ball_lost") + g.Count("obstacle_hit"), 3);
  EXPECT_EQ(g.Count("final_score"), 1);
  EXPECT_LT((*g.Last("final_score"))["t"].get<double>(), 60.0);
  EXPECT_EQ(g.scoreText, std::to_string((*g.Last("final_score"))["value"].get<int>()));
}

}  // namespace
