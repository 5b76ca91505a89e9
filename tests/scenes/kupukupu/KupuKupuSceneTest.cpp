/*
 * Plays the butterfly game headless and judges it by the events that PlayGame records. Bot games
 * must repeat exactly and run out of time, while a game without the bot must lose its lives to
 * obstacles. The last test writes a mascot total into a scratch save store before each game and
 * counts the mascot groups that follow from it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameRun.h"
#include "StoreTestSupport.h"
#include "economy/Item_Collection.h"
#include "platform/store/SaveStore.h"
#include "minigame/MiniGameAnimalController.h"
#include "scenes/animalkit/AnimalKit.h"
#include "scenes/kupukupu/KupuKupuScene.h"

namespace {

// The prepare callback is handed to PlayGame so that a test can set up the engine's services, such
// as a save store with chosen contents; by default it is empty.
GameRun Play(std::uint64_t seed, bool bot, double maxSeconds = 3000,
             const std::function<void(rt::Engine&)>& prepare = {}) {
  return PlayGame(scenes::RegisterKupuKupuScene, scenes::kKupuKupuScene, bot ? scenes::AttachKupuKupuBot : nullptr, seed,
                  maxSeconds, prepare);
}

TEST(KupuKupuScene, BotGamesAreDeterministicAndEndByTimeWithAPositiveScore) {
  for (std::uint64_t seed : {7u, 3u}) {
    SCOPED_TRACE(seed);
    GameRun first = Play(seed, true);
    GameRun second = Play(seed, true);
    ASSERT_TRUE(first.ended);
    EXPECT_EQ(first.trace, second.trace) << "same seed, same game";
    ASSERT_EQ(first.Count("final_score"), 1);
    EXPECT_GT(first.FinalScore(), 0);
    EXPECT_GT(first.LastLives(), 0) << "ended by time, not by lives";
    // For example, 12 coins and one mascot must give 12 * 10 + 500 = 620.
    EXPECT_EQ(first.Count("coin_collected") * 10 + first.Count("pemo_collected") * 500, first.FinalScore());
    EXPECT_GE(first.EndTime(), 60.0) << "each coin gave a second back";
    EXPECT_EQ(first.States(), (std::vector<std::string>{"Intro", "Play", "End"}));
    EXPECT_EQ(first.scoreText, std::to_string(first.FinalScore()));
    EXPECT_EQ(first.timerText, "0");
    EXPECT_GT(first.Count("group_placed"), 60);
  }
}

TEST(KupuKupuScene, WithTheButterflyLeftWhereItStartsTheBeesEndTheGameByLives) {
  GameRun g = Play(7, false);
  ASSERT_TRUE(g.ended);
  EXPECT_EQ(g.LastLives(), 0);
  EXPECT_EQ(g.Count("obstacle_hit"), 3);
  EXPECT_LT(g.EndTime(), 60.0);
  EXPECT_EQ(g.scoreText, std::to_string(g.FinalScore()));
}

TEST(KupuKupuScene, TheMascotGroupAppearsInSomeGamesOnlyOnceTheMascotHasBeenCollected) {
  int withMascot = 0;
  for (int total : {0, 1}) {
    // The guest's album as the device keeps it: the game reads the mascot's real total.
    store_test::ScratchDir device;
    // Captures the device and the total by reference, which is enough because it is used just by
    // the Play calls of this same pass.
    auto prepare = [&](rt::Engine& engine) {
      engine.AddService<rt::SaveStore>(device.path()).SetInt("0_TotalCollect_PEMO", total);
    };
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
      // The limit of 40 s keeps the twelve games short. What counts here is which groups were
      // placed, so the test does not ask whether the game ended.
      GameRun g = Play(seed, true, 40, prepare);
      int mascotGroups = 0;
      for (auto& e : g.events)
        if (e["event"] == "group_placed" && e["kind"] == "pemo") {
          ++mascotGroups;
          EXPECT_GE(e["index"].get<int>(), 5);
        }
      if (total == 0) {
        EXPECT_EQ(mascotGroups, 0) << "seed " << seed;
      }
      EXPECT_LE(mascotGroups, 1);
      withMascot += mascotGroups;
    }
  }
  // Games with a total of 0 add nothing and each other game adds at most one, so this asks for a
  // mascot group in at least three of the six games with a total of 1.
  EXPECT_GE(withMascot, 3) << "101 in 300 per group from the fifth on";
}

}  // namespace
