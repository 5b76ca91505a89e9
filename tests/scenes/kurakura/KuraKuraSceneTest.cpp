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

constexpr std::uint64_t kSeed = 1;

TEST(KuraKuraScene, ABotGameIsDeterministicAndEndsByTimeWithAPositiveScore) {
  Game first = Play(kSeed, true);
  Game second = Play(kSeed, true);
  ASSERT_TRUE(first.ended);
  EXPECT_EQ(first.trace, second.trace) << "same seed, same game";

  ASSERT_EQ(first.Count("final_score"), 1);
  int finalScore = (*first.Last("final_score"))["value"];
  EXPECT_GT(finalScore, 0);
  EXPECT_GT((*first.Last("lives"))["value"].get<int>(), 0) << "ended by time, not by lives";
  EXPECT_GE((*first.Last("final_score"))["t"].get<double>(), 60.0);
  EXPECT_GT(first.Count("coin_collected"), 0);
  EXPECT_GT(first.Count("obstacle_placed"), 0);
  std::vector<std::string> states;
  for (auto& e : first.events)
    if (e["event"] == "state") states.push_back(e["state"]);
  EXPECT_EQ(states, (std::vector<std::string>{"Intro", "Play", "End"}));

  EXPECT_EQ(first.scoreText, std::to_string(finalScore)) << "the HUD shows the score";
  EXPECT_EQ(first.timerText, "0");
  EXPECT_EQ(first.lifeIcons, 3u);
}

TEST(KuraKuraScene, WithThePaddleLeftTheSameGameEndsByLives) {
  Game g = Play(kSeed, false);
  ASSERT_TRUE(g.ended);
  EXPECT_EQ((*g.Last("lives"))["value"].get<int>(), 0);
  EXPECT_EQ(g.Count("ball_lost") + g.Count("obstacle_hit"), 3);
  EXPECT_EQ(g.Count("final_score"), 1);
  EXPECT_LT((*g.Last("final_score"))["t"].get<double>(), 60.0);
  EXPECT_EQ(g.scoreText, std::to_string((*g.Last("final_score"))["value"].get<int>()));
}

}  // namespace
