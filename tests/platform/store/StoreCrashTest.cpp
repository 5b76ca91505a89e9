// Kill a writer at random moments and check what the next open finds.
//
// A child process opens both stores and saves in a tight loop: for every counter value n it
// writes each slot (int, bool, text in the save store, a text in the settings store, for a few
// keys) and tells the parent through a pipe before ("begin n") and after ("done n") each save.
// The parent kills it with SIGKILL after a seeded random delay, reopens the stores and checks
// each slot: it must open without complaint and hold exactly the last acknowledged value, or,
// when the kill came inside a save, that value or the one being saved. Nothing acknowledged may
// be lost and nothing may be torn.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "platform/store/SaveStore.h"
#include "platform/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using store_test::CapturedLog;
using store_test::ScratchDir;

constexpr int kIterations = 200;
constexpr int kKeys = 3;
enum Kind { kInt, kBool, kText, kSetting, kKindCount };
constexpr int kSlots = kKeys * kKindCount;

constexpr std::uint32_t kBegin = 0;
constexpr std::uint32_t kDone = 1;
constexpr std::uint32_t kReadySlot = 1000;   // both stores are open
constexpr std::uint32_t kLoggedSlot = 1001;  // a store wrote a diagnostic line

struct Note {
  std::uint32_t slot;
  std::uint32_t phase;
  std::int64_t counter;
};
static_assert(sizeof(Note) <= PIPE_BUF, "pipe writes of a note must be atomic");

std::string KeyOf(int slot) {
  static const char* const kNames[kKindCount] = {"crash.int.", "crash.bool.", "crash.text.",
                                                 "crash.setting."};
  return kNames[slot % kKindCount] + std::to_string(slot / kKindCount);
}

// Lengths vary so saves touch differing amounts of the file.
std::string TextFor(std::int64_t n) {
  std::string s = "n=" + std::to_string(n) + ";";
  s.append(static_cast<std::size_t>(n % 301), static_cast<char>('a' + n % 26));
  return s;
}

bool Save(rt::SaveStore& save, rt::SettingsStore& settings, int slot, std::int64_t n) {
  const std::string key = KeyOf(slot);
  switch (slot % kKindCount) {
    case kInt: return save.SetInt(key, static_cast<std::int32_t>(n));
    case kBool: return save.SetBool(key, n % 2 == 1);
    case kText: return save.SetString(key, TextFor(n));
    default: return settings.Set(key, "s:" + TextFor(n));
  }
}

// True when the slot holds the value written for counter n (nullopt: never written).
bool Holds(const rt::SaveStore& save, const rt::SettingsStore& settings, int slot,
           std::optional<std::int64_t> n) {
  const std::string key = KeyOf(slot);
  const bool isSetting = slot % kKindCount == kSetting;
  const bool present = isSetting ? settings.Has(key) : save.HasKey(key);
  if (!n) return !present;
  if (!present) return false;
  switch (slot % kKindCount) {
    case kInt: return save.GetInt(key, -1) == static_cast<std::int32_t>(*n);
    case kBool: {
      const bool expected = *n % 2 == 1;
      return save.GetBool(key, !expected) == expected;  // the default cannot pass
    }
    case kText: return save.GetString(key, "<none>") == TextFor(*n);
    default: return settings.Get(key, "<none>") == "s:" + TextFor(*n);
  }
}

std::string Describe(const rt::SaveStore& save, const rt::SettingsStore& settings, int slot) {
  const std::string key = KeyOf(slot);
  switch (slot % kKindCount) {
    case kInt: return key + " int " + std::to_string(save.GetInt(key, -1));
    case kBool:
      return key + " bool " +
             (save.HasKey(key) ? (save.GetBool(key) ? "true" : "false") : "absent");
    case kText: return key + " text \"" + save.GetString(key, "<none>").substr(0, 40) + "\"";
    default: return key + " setting \"" + settings.Get(key, "<none>").substr(0, 40) + "\"";
  }
}

void Send(int fd, Note note) {
  ssize_t written;
  do {
    written = ::write(fd, &note, sizeof note);
  } while (written < 0 && errno == EINTR);
  if (written != static_cast<ssize_t>(sizeof note)) ::_exit(4);
}

[[noreturn]] void RunWriter(const fs::path& dir, int fd, std::int64_t start) {
  auto report = [fd](std::string_view) { Send(fd, {kLoggedSlot, 0, 0}); };
  rt::SaveStore save(dir, report);
  rt::SettingsStore settings(dir, report);
  Send(fd, {kReadySlot, 0, 0});
  for (std::int64_t n = start;; ++n) {
    for (int slot = 0; slot < kSlots; ++slot) {
      Send(fd, {static_cast<std::uint32_t>(slot), kBegin, n});
      if (!Save(save, settings, slot, n)) ::_exit(3);
      Send(fd, {static_cast<std::uint32_t>(slot), kDone, n});
    }
  }
}

// What the parent learned from one child.
struct Heard {
  bool ready = false;
  bool logged = false;
  std::array<std::optional<std::int64_t>, kSlots> begun{};
  std::array<std::optional<std::int64_t>, kSlots> done{};
  long notes = 0;
};

class NoteReader {
 public:
  explicit NoteReader(int fd) : fd_(fd) {}

  // Reads notes until `until` (or, with stopWhenReady, until the writer is ready).
  // False at end of stream.
  bool ReadUntil(Clock::time_point until, Heard& heard, bool stopWhenReady = false) {
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      pollfd p{fd_, POLLIN, 0};
      int ready = ::poll(&p, 1, static_cast<int>(std::max<long>(0, left.count())));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return true;
      char chunk[4096];
      ssize_t got = ::read(fd_, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      buffer_.append(chunk, static_cast<std::size_t>(got));
      Parse(heard);
      if (Clock::now() >= until || (stopWhenReady && heard.ready)) return true;
    }
  }

  void ReadToEnd(Heard& heard) {
    while (ReadUntil(Clock::now() + std::chrono::seconds(10), heard)) {
    }
  }

 private:
  void Parse(Heard& heard) {
    std::size_t used = 0;
    while (buffer_.size() - used >= sizeof(Note)) {
      Note note;
      std::memcpy(&note, buffer_.data() + used, sizeof note);
      used += sizeof note;
      ++heard.notes;
      if (note.slot == kReadySlot)
        heard.ready = true;
      else if (note.slot == kLoggedSlot)
        heard.logged = true;
      else if (note.slot < kSlots)
        (note.phase == kBegin ? heard.begun : heard.done)[note.slot] = note.counter;
    }
    buffer_.erase(0, used);
  }

  int fd_;
  std::string buffer_;
};

TEST(StoreCrashTest, KilledWriterLeavesEveryAcknowledgedValueAndNothingTorn) {
  ScratchDir dir;
  std::mt19937 rng(20240607);
  std::uniform_int_distribution<int> afterReadyUs(0, 25000);
  std::uniform_int_distribution<int> afterForkUs(0, 4000);
  std::uniform_int_distribution<int> longRunUs(200000, 600000);

  std::array<std::optional<std::int64_t>, kSlots> known{};  // verified content, per slot
  long killsInsideSave = 0;
  long committedButUnacknowledged = 0;
  long iterationsWithSaves = 0;
  long acknowledgedSaves = 0;
  const auto started = Clock::now();

  for (int iteration = 0; iteration < kIterations; ++iteration) {
    SCOPED_TRACE("iteration " + std::to_string(iteration));
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const std::int64_t start = (iteration + 1) * std::int64_t{1000000};
    // Every eighth kill is timed from the fork, so some land while the child is opening; every
    // tenth run is long enough for the log to pass SQLite's automatic checkpoint.
    const bool fromFork = iteration % 8 == 0;
    const bool longRun = iteration % 10 == 5;
    const auto delay = std::chrono::microseconds(fromFork  ? afterForkUs(rng)
                                                 : longRun ? longRunUs(rng)
                                                           : afterReadyUs(rng));

    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      RunWriter(dir.path(), fds[1], start);
    }
    ::close(fds[1]);
    NoteReader reader(fds[0]);
    Heard heard;
    const auto forked = Clock::now();
    if (fromFork) {
      reader.ReadUntil(forked + delay, heard);
    } else {
      reader.ReadUntil(forked + std::chrono::seconds(10), heard, true);
      if (heard.ready) reader.ReadUntil(Clock::now() + delay, heard);
    }
    ::kill(pid, SIGKILL);
    reader.ReadToEnd(heard);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "writer ended by itself, status " << status << " (exit 3: a save reported failure)";
    ASSERT_FALSE(heard.logged) << "the writer's stores logged a problem when opening";
    if (!fromFork) {
      ASSERT_TRUE(heard.ready) << "writer did not open its stores within 10 s";
    }

    CapturedLog log;
    {
      rt::SaveStore save(dir.path(), log.Logger());
      rt::SettingsStore settings(dir.path(), log.Logger());
      ASSERT_TRUE(log.lines.empty()) << log.Joined();
      ASSERT_TRUE(save.IsPersistent());
      ASSERT_TRUE(settings.IsPersistent());
      bool anySave = false;
      for (int slot = 0; slot < kSlots; ++slot) {
        const auto& begun = heard.begun[slot];
        const auto& done = heard.done[slot];
        std::vector<std::optional<std::int64_t>> allowed;
        if (!begun) {
          allowed = {known[slot]};
        } else if (done == begun) {
          allowed = {*begun};
        } else {
          allowed = {done ? done : known[slot], *begun};
          ++killsInsideSave;
        }
        if (done) {
          anySave = true;
          acknowledgedSaves += *done - start + 1;
        }
        bool matched = false;
        for (std::size_t i = 0; i < allowed.size() && !matched; ++i) {
          if (Holds(save, settings, slot, allowed[i])) {
            matched = true;
            if (i == 1) ++committedButUnacknowledged;
            known[slot] = allowed[i];
          }
        }
        ASSERT_TRUE(matched) << "found " << Describe(save, settings, slot) << "; allowed counters "
                             << (allowed[0] ? std::to_string(*allowed[0]) : "absent")
                             << (allowed.size() > 1 ? " or " + std::to_string(*allowed[1]) : "");
      }
      if (anySave) ++iterationsWithSaves;
    }
    for (const auto& entry : fs::directory_iterator(dir.path()))
      ASSERT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos);
  }

  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf(
      "[ crash    ] %d kills in %.1f s: %ld acknowledged saves, %ld kills inside a save, "
      "%ld saves committed before their acknowledgement\n",
      kIterations, seconds, acknowledgedSaves, killsInsideSave, committedButUnacknowledged);
  // Guards against a test that never reached the interesting moments.
  EXPECT_GE(iterationsWithSaves, kIterations / 2);
  EXPECT_GT(killsInsideSave, 0);
}

}  // namespace
