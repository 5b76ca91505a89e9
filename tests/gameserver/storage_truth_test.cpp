// What the server says about its storage matches what the storage can do: a database file
// removed or replaced while serving, a second server on the same SQLite file.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>

#include "test_support.hpp"

namespace glintmask::server::testing {
namespace {

TEST(StorageTruth, ScoresAreRefusedAndHealthIsRedOnceTheDatabaseFileIsGone) {
  const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> cases = {
      {"data folder removed", [](const std::filesystem::path& db) { std::filesystem::remove_all(db.parent_path()); }},
      {"file replaced", [](const std::filesystem::path& db) {
         std::filesystem::path copy = db.string() + ".copy";
         std::filesystem::copy_file(db, copy);
         std::filesystem::rename(copy, db);
       }},
  };
  for (const auto& [what, harm] : cases) {
    TestDatabase db(Backend::Sqlite);
    std::filesystem::path file = db.Url().substr(std::string("sqlite:").size());
    TestServer s(db.Open(), db.Dir());
    std::string id = s.Register("Tahan");
    ASSERT_EQ(s.Score(id, "12", "10").Status(), "true") << what;
    ASSERT_EQ(s.Get("/api/health").Status(), "true") << what;
    harm(file);
    for (int i = 0; i < 5; ++i) {
      HttpResult r = s.Score(id, "12", std::to_string(100 + i));
      EXPECT_EQ(r.Status(), "false") << what;
      EXPECT_EQ(r.status, 500) << what;
    }
    HttpResult health = s.Get("/api/health");
    EXPECT_EQ(health.status, 503) << what;
    EXPECT_EQ(health.Status(), "false") << what;
    EXPECT_EQ(s.Post("/api/register/register_post", {{"t_name", "Baru"}, {"t_prov", "Bali"}, {"t_tnc", "1"}}).Status(), "false") << what;
    // The board holds only what was stored.
    EXPECT_EQ(s.Board(id, "all").json["myranking"]["score"], "10") << what;
  }
}

TEST(StorageTruth, ASecondServerOnTheSameSqliteFileIsRefused) {
  auto dir = MakeTempDir("lock");
  ChildProcess first({GLINTMASK_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data-dir", dir.string()});
  ASSERT_TRUE(first.ReadLine(20000)) << first.Stderr();
  RunResult second = RunCommand({GLINTMASK_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data-dir", dir.string()});
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("another glintmask-server is serving"), std::string::npos) << second.err;
  EXPECT_EQ(second.out.find("listening"), std::string::npos);
  // Admin commands still run beside the server.
  EXPECT_EQ(RunCommand({GLINTMASK_SERVER_BINARY, "--data-dir", dir.string(), "admin", "event", "list"}).status, 0);
  first.Signal(SIGTERM);
  EXPECT_EQ(first.Wait(15000), 0);
  // Once the first has stopped, the lock is free.
  ChildProcess third({GLINTMASK_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data-dir", dir.string()});
  EXPECT_TRUE(third.ReadLine(20000)) << third.Stderr();
  third.Signal(SIGTERM);
  EXPECT_EQ(third.Wait(15000), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace glintmask::server::testing
