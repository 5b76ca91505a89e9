// What the server says about its storage matches what the storage can do: a database file
// removed or replaced while serving, a second server on the same SQLite file, a shared-memory
// file that cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>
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
      EXPECT_EQ(r.status, 503) << what;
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

// Sets or clears the immutable attribute (needs CAP_LINUX_IMMUTABLE and a file system that has it).
bool SetImmutable(const std::filesystem::path& file, bool on) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

TEST(StorageTruth, AnUnwritableSharedMemoryFileStopsTheServerWithAReasonNotACrash) {
  struct Case {
    const char* what;
    std::function<bool(const std::filesystem::path&)> harm;  // false: cannot be done here
    bool refused_at_restart;
  };
  const std::vector<Case> cases = {
      {"made immutable", [](const std::filesystem::path& shm) { return SetImmutable(shm, true); }, true},
      {"truncated by someone else", [](const std::filesystem::path& shm) { return ::truncate(shm.c_str(), 0) == 0; }, false},
  };
  for (const Case& k : cases) {
    auto dir = MakeTempDir("shm");
    std::filesystem::path shm = dir / "glintmask.db-shm";
    const std::vector<std::string> argv = {GLINTMASK_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data-dir", dir.string(),
                                           "--score-auth", "optional", "--rate-limit", "0"};
    {
      ChildProcess p(argv);
      auto line = p.ReadLine(20000);
      ASSERT_TRUE(line) << p.Stderr();
      httplib::Client c("127.0.0.1", std::stoi(line->substr(line->rfind(':') + 1)));
      c.set_read_timeout(30, 0);
      auto reg = c.Post("/api/register/register_post", "t_name=Tahan&t_prov=Bali&t_tnc=1", "application/x-www-form-urlencoded");
      ASSERT_TRUE(reg && reg->status == 200);
      std::string id = nlohmann::json::parse(reg->body)["data"][0]["id_player"].get<std::string>();
      ASSERT_TRUE(std::filesystem::exists(shm));
      if (!k.harm(shm)) {
        p.Signal(SIGTERM);
        p.Wait(15000);
        std::filesystem::remove_all(dir);
        std::cout << "skipped: " << k.what << " cannot be done here\n";
        continue;
      }
      // Commits go on touching the index pages of the mapped file until one faults.
      for (int i = 0; i < 200; ++i) {
        auto r = c.Post("/api/post_score/submit", "id_player=" + id + "&id_game=12&score=" + std::to_string(10 + i),
                        "application/x-www-form-urlencoded");
        if (!r) break;
      }
      int status = p.Wait(30000);
      EXPECT_EQ(status, 1) << k.what << " (128 + 7 is SIGBUS); " << p.Stderr();
      EXPECT_NE(p.Stderr().find("shared-memory file " + shm.string()), std::string::npos) << k.what << ": " << p.Stderr();
    }
    if (k.refused_at_restart) {
      // Started again on the same file: refused at open with the reason, not at the first write.
      RunResult again = RunCommand(argv, 20000);
      EXPECT_EQ(again.status, 1) << k.what << ": " << again.err;
      EXPECT_NE(again.err.find(shm.string() + " cannot be written"), std::string::npos) << k.what << ": " << again.err;
      EXPECT_EQ(again.out.find("listening"), std::string::npos) << k.what;
    } else {
      // SQLite rebuilds the index from the log: the server starts again on the same data.
      ChildProcess again(argv);
      EXPECT_TRUE(again.ReadLine(20000)) << k.what << ": " << again.Stderr();
      again.Signal(SIGTERM);
      EXPECT_EQ(again.Wait(15000), 0) << k.what;
    }
    SetImmutable(shm, false);
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace glintmask::server::testing
