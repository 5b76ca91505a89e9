/*
 * Plays the fish game headless and checks its recorded events, its HUD and its balloon pictures.
 * Two tests run a whole game through PlayGame, one with the bot and one with nobody playing, and
 * read the outcome from the returned GameRun after it is over. The last test needs live
 * components, so it builds its own engine, loads the scene, attaches the bot and inspects every
 * balloon after each step.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameRun.h"
#include "minigame/animals/Baloon.h"
#include "platform/ui/SpriteRenderer.h"
#include "scenes/SceneData.h"
#include "scenes/ikan/IkanScene.h"

namespace {

GameRun Play(std::uint64_t seed, bool bot, double maxSeconds = 3000) {
  return PlayGame(scenes::RegisterIkanScene, scenes::kIkanScene, bot ? scenes::AttachIkanBot : nullptr, seed, maxSeconds);
}

// Shared by the three tests. Limits such as more than 20 pops or at least one coin are checked for
// the game this seed gives, so another seed may need other limits.
constexpr std::uint64_t kSeed = 7;

// Every pop gives back the two seconds that the quickest balloon pace takes, so a player who
// keeps popping keeps the clock; the game ends when three balloons or obstacles are missed.
TEST(IkanScene, ABotGameIsDeterministicScoresFromBalloonsAndCoinsAndEndsAtTheResult) {
  GameRun first = Play(kSeed, true);
  GameRun second = Play(kSeed, true);
  ASSERT_TRUE(first.ended);
  EXPECT_EQ(first.trace, second.trace) << "same seed, same game";

  ASSERT_EQ(first.Count("final_score"), 1);
  EXPECT_GT(first.FinalScore(), 0);
  EXPECT_GT(first.Count("balloon_popped"), 20);
  EXPECT_GT(first.Count("coin_collected"), 0);
  // For example, 30 pops and 2 coins without the mascot must end at 30 * 10 + 2 * 50 = 400.
  EXPECT_EQ(first.Count("balloon_popped") * 10 + first.Count("coin_collected") * 50 +
                first.Count("pemo_collected") * 500,
            first.FinalScore())
      << "every point comes from a pop, a coin or the mascot";
  EXPECT_GT(first.EndTime(), 60.0) << "the pops kept the clock going";
  EXPECT_EQ(first.States(), (std::vector<std::string>{"Intro", "Play", "End"}));
  EXPECT_EQ(first.scoreText, std::to_string(first.FinalScore())) << "the HUD shows the score";
  EXPECT_EQ(first.lifeIcons, 3u);
}

TEST(IkanScene, WithTheFishLeftAloneTheBalloonsAreLostAndTheGameEndsByLives) {
  GameRun g = Play(kSeed, false);
  ASSERT_TRUE(g.ended);
  EXPECT_EQ(g.LastLives(), 0);
  EXPECT_EQ(g.Count("balloon_lost"), 3);
  EXPECT_EQ(g.Count("balloon_popped"), 0);
  // The sum is about 20.5 s, with 400 frames counted as 6.67 s at 60 frames a second.
  EXPECT_EQ(g.FinalScore(), 0);
  // The first balloon comes 4 s into play and lasts 300 to 400 frames; two more follow.
  EXPECT_LT(g.EndTime(), 3.6 + 4 + 2.9 + 2.8 + 400.0 / 60 + 0.5);
}

TEST(IkanScene, ABalloonIsDrawnAtItsSizeAndShowsItsBurstWhenItPops) {
  int drawn = 0, burst = 0;
  const float height = scenes::LoadSceneData("minigame/ikan.json")["balloon"]["size"][1].get<float>();
  rt::Engine engine;
  rt::HeadlessDriver driver(engine);
  engine.random().Seed(kSeed);
  scenes::RegisterIkanScene(engine.scenes());
  engine.scenes().LoadScene(scenes::kIkanScene);
  driver.Step();
  scenes::AttachIkanBot(engine);
  rt::Scene* scene = engine.scenes().GetSceneByName(scenes::kIkanScene);
  // 2400 frames, which is 40 s at 60 frames a second.
  for (int frame = 0; frame < 60 * 40; ++frame) {
    driver.Step();
    for (auto& o : scene->objects()) {
      auto* b = o->GetComponent<Baloon>();
      if (!b || !o->activeInHierarchy()) continue;
      auto* picture = b->baloonImage->gameObject().GetComponent<rt::SpriteRenderer>();
      ASSERT_NE(picture, nullptr);
      if (!picture->enabled() || !b->baloonImage->gameObject().activeInHierarchy()) continue;
      ++drawn;
      // While a balloon fills, its drawn height follows the fill value: at 0.5 it is half the
      // configured height. A full balloon is left out of this check because its sprite may already
      // be the burst.
      if (!b->isFull) {
        EXPECT_NEAR(picture->bounds().size().y, height * b->currentFillValue, 1e-3f);
      }
      if (b->isFull && picture->sprite.name == "balloon_pop") ++burst;
    }
  }
  // The checks in the loop run just for balloons that are visible, so without these two counts the
  // test would pass even if no balloon were ever drawn.
  EXPECT_GT(drawn, 100);
  EXPECT_GT(burst, 0);
}

}  // namespace
