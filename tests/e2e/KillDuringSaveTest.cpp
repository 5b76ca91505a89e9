#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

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
  const auto dir = std::filesystem::temp_directory_path() / ("gm-e2e-kill-" + std::to_string(::getpid()));
  auto args = [&](int seed) {
    return std::vector<std::string>{"--headless", "--fixed-dt", "--offline", "--server", "http://127.0.0.1:9",
                                    "--scene", "06-MiniGame_Animal_KuraKura", "--bot",
                                    "--games", "6", "--seed", std::to_string(seed), "--data-dir", dir.string(),
                                    "--trace", "-"};
  };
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
    // Killed just after its n-th save is reported, while the next ones are under way; the
    // moment follows the game's progress, not the machine's speed.
    const int killAfter = std::uniform_int_distribution<int>(1, 10)(random);
    int reported = 0;
    while (reported < killAfter) {
      auto line = game.WaitForLine("", 60s);
      if (!line) break;  // the run ended first
      if (line->find("\"event\":\"save\"") != std::string::npos ||
          line->find("\"event\":\"setting\"") != std::string::npos)
        ++reported;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
    if (reported == killAfter && game.Running()) {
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
  EXPECT_GT(killedMidRun, kRounds / 2) << "most rounds must really be killed while running";
  std::filesystem::remove_all(dir);
}
