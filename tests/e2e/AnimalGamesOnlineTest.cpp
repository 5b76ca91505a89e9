/*
 * Plays two animal games online with a bot against a freshly started server, then opens the
 * server's database directly to check what was stored. Each run leaves a trace file, from which
 * the final score is taken and kept beside the game id expected for that scene. The server is
 * stopped before its database is opened, and the stored rows must then equal the kept pairs in the
 * same order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/process/ChildProcess.h"
#include "storage.hpp"

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

struct Case {
  const char* scene;
  int gameId;
};

// Runs one bot game of `scene` signed in online and returns its trace.
std::vector<json> PlayOnline(const std::string& scene, const std::string& base, const std::filesystem::path& dir) {
  // The file is named after the scene, so the runs keep separate traces although they share one
  // game data directory.
  const auto traceFile = dir / (scene + ".jsonl");
  rt::ChildProcess game;
  std::vector<json> trace;
  if (!game.Start(GLINTMASK_GAME_EXE, {"--headless", "--fixed-dt", "--online", "--server", base, "--player", "Pemain2",
                                       "--province", "Bali", "--scene", scene, "--bot", "--seed", "7", "--data-dir",
                                       (dir / "game").string(), "--trace", traceFile.string()}))
    return trace;
  game.WaitForLine("\x01never", 240s);  // reads its output until it ends
  // A failed exit gives an empty trace, so the caller stops at its first null check instead of
  // judging a partial run.
  if (game.Stop() != 0) return trace;
  std::ifstream in(traceFile);
  for (std::string line; std::getline(in, line);) {
    // With exceptions turned off, a malformed line parses to a discarded value and is skipped.
    auto j = json::parse(line, nullptr, false);
    if (!j.is_discarded()) trace.push_back(j);
  }
  return trace;
}

// Searches from the back, so the latest matching event wins; null means there was none. The
// pointer refers into the caller's vector, which must outlive it unchanged.
const json* Last(const std::vector<json>& trace, const std::string& event) {
  for (auto it = trace.rbegin(); it != trace.rend(); ++it)
    if (it->value("event", "") == event) return &*it;
  return nullptr;
}

}  // namespace

TEST(AnimalGamesOnline, EachBotGameEndsAtTheResultAndItsScoreIsStoredUnderItsOwnGame) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "gm-e2e-animal-games";
  // The directory name is fixed, so leftovers of an earlier run must go first or their rows would
  // be compared too.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "server");
  const Case cases[] = {{"09-MiniGame_Animal_Ikan", 16}, {"07-MiniGame_Animal_KupuKupu", 14}};

  std::vector<std::pair<int, std::int64_t>> sent;  // game, final score
  {
    rt::ChildProcess server;
    ASSERT_TRUE(server.Start(GLINTMASK_SERVER_EXE, {"--listen", "127.0.0.1:0", "--data-dir", (dir / "server").string()}))
        << server.Error();
    auto ready = server.WaitForLine("glintmask-server: listening on ", 20s);
    ASSERT_TRUE(ready) << "the server did not start";
    const std::string base =
        "http://" + ready->substr(std::string("glintmask-server: listening on ").size()) + "/api/";
    for (const Case& c : cases) {
      SCOPED_TRACE(c.scene);
      auto trace = PlayOnline(c.scene, base, dir);
      const json* final = Last(trace, "final_score");
      ASSERT_NE(final, nullptr);
      EXPECT_GT((*final)["value"].get<int>(), 0);
      const json* end = Last(trace, "run_end");
      ASSERT_NE(end, nullptr);
      EXPECT_EQ((*end)["reason"], "result");
      const json* answer = Last(trace, "score_answer");
      ASSERT_NE(answer, nullptr) << "the score was answered before the game exited";
      EXPECT_NE((*answer)["answer"].get<std::string>().find("\"status\":\"true\""), std::string::npos);
      sent.push_back({c.gameId, (*final)["value"].get<std::int64_t>()});
    }
    EXPECT_EQ(server.Stop(), 0);
  }

  // The stored rows: one per game, under the game's own ID, for the signed-in player.
  auto storage = glintmask::server::OpenStorage("sqlite:" + (dir / "server" / "glintmask.db").string(), 1);
  auto player = storage->FindPlayerByName("Pemain2", "Bali");
  ASSERT_TRUE(player);
  std::vector<std::pair<int, std::int64_t>> stored;
  storage->ForEachScore(0, std::numeric_limits<std::int64_t>::max(), [&](const glintmask::server::ScoreRow& r) {
    EXPECT_EQ(r.player_id, player->id);
    stored.push_back({r.game_id, r.score});
  });
  // Vector equality checks count and order as well as values: game 16 must come first, then 14,
  // with no extra row.
  EXPECT_EQ(stored, sent);
  storage.reset();
  std::filesystem::remove_all(dir);
}
