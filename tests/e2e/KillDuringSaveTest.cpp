#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <random>
#include <thread>

#include "platform/process/ChildProcess.h"
#include "platform/store/SaveStore.h"
#include "platform/store/SettingsStore.h"

using namespace std::chrono_literals;

namespace {
std::optional<long> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::size_t used = 0;
  try {
    long v = std::stol(text, &used);
    if (used == text.size()) return v;
  } catch (...) {
  }
  return std::nullopt;
}
}  // namespace

// The game killed at random moments while it plays and saves: its stores always open
// cleanly, and energy is only ever a value the game could have written.
TEST(KillDuringSave, StoresSurviveTheGameBeingKilledAtAnyMoment) {
  const auto dir = std::filesystem::temp_directory_path() / "gm-e2e-kill";
  auto args = [&](int seed) {
    return std::vector<std::string>{"--headless", "--fixed-dt", "--offline", "--server", "http://127.0.0.1:9", "--bot",
                                    "--games", "6", "--seed", std::to_string(seed), "--data-dir", dir.string()};
  };
  // One whole run first, to know how long a run lasts in this build.
  std::filesystem::remove_all(dir);
  auto started = std::chrono::steady_clock::now();
  {
    rt::ChildProcess whole;
    ASSERT_TRUE(whole.Start(GLINTMASK_GAME_EXE, args(0)));
    whole.WaitForLine("\x01never", 120s);
    ASSERT_EQ(whole.Stop(), 0);
  }
  const int runMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
  std::mt19937 random(20261223);
  int killedMidRun = 0;
  constexpr int kRounds = 30;
  for (int round = 0; round < kRounds; ++round) {
    // Every other round starts a fresh player, so runs keep their full length (energy runs out).
    if (round % 2 == 0) std::filesystem::remove_all(dir);
    long before = 5;
    {
      rt::SettingsStore settings(dir.string(), [](std::string_view) {});
      if (auto v = Number(settings.Get("LivesCounter.Lives"))) before = *v;
    }
    rt::ChildProcess game;
    ASSERT_TRUE(game.Start(GLINTMASK_GAME_EXE, args(round)));
    // A round that starts with energy spent runs shorter: kill it earlier.
    const int window = round % 2 == 0 ? runMs * 9 / 10 : runMs * 4 / 10;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, std::max(10, window))(random)));
    if (game.Running()) {
      ::kill(game.pid(), SIGKILL);
      ++killedMidRun;
    }
    game.Stop();

    std::vector<std::string> problems;
    auto logger = [&](std::string_view line) { problems.emplace_back(line); };
    rt::SettingsStore settings(dir.string(), logger);
    rt::SaveStore saves(dir.string(), logger);
    ASSERT_TRUE(problems.empty()) << "round " << round << ": " << problems.front();
    if (settings.Has("LivesCounter.Lives")) {
      auto lives = Number(settings.Get("LivesCounter.Lives"));
      ASSERT_TRUE(lives) << "round " << round << ": '" << settings.Get("LivesCounter.Lives") << "'";
      EXPECT_GE(*lives, 0);
      EXPECT_LE(*lives, before) << "energy only goes down within half an hour";
    }
    if (saves.HasKey("0_CurrentEnergy")) {
      int energy = saves.GetInt("0_CurrentEnergy", -1);
      EXPECT_GE(energy, 0);
      EXPECT_LE(energy, 5);
    }
  }
  EXPECT_GT(killedMidRun, kRounds / 3) << "many rounds must really be killed while running";
  std::filesystem::remove_all(dir);
}
