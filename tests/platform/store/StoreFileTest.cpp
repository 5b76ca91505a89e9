// What both stores do with their file: damaged, truncated, unreadable or unwritable files
// and missing directories. Each test runs once for the save store and once for the settings
// store.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "StoreTestSupport.h"
#include "platform/store/SaveStore.h"
#include "platform/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using store_test::CapturedLog;
using store_test::ReadBytes;
using store_test::ScratchDir;
using store_test::WriteBytes;

struct SaveStoreAccess {
  using Store = rt::SaveStore;
  static bool Put(Store& s, std::string_view k, std::string_view v) { return s.SetString(k, v); }
  static std::string Fetch(const Store& s, std::string_view k) { return s.GetString(k, "<none>"); }
  static bool Holds(const Store& s, std::string_view k) { return s.HasKey(k); }
};

// Must offer the same static names and compatible signatures as SaveStoreAccess, since the typed
// tests resolve them at compile time.
struct SettingsStoreAccess {
  using Store = rt::SettingsStore;
  static bool Put(Store& s, std::string_view k, std::string_view v) { return s.Set(k, v); }
  static std::string Fetch(const Store& s, std::string_view k) { return s.Get(k, "<none>"); }
  static bool Holds(const Store& s, std::string_view k) { return s.Has(k); }
};

// Access is one of the two adapters above. Tests reach the helpers through this-> because the
// fixture is a dependent base class in a typed test.
template <typename Access>
class StoreFileTest : public testing::Test {
 protected:
  using Store = typename Access::Store;
  static fs::path FileIn(const fs::path& dir) { return dir / Store::kFileName; }

  // Enough entries for a file of several pages, so damage can land past the first one.
  static void Fill(const fs::path& dir) {
    // The store is local, so it is closed when Fill returns and the caller can read or rewrite the
    // file's bytes.
    Store store(dir);
    ASSERT_TRUE(store.IsPersistent());
    // 300 values of 200 bytes make 60,000 bytes of text, far more than the three 4096-byte pages
    // the damage test asks for.
    for (int i = 0; i < 300; ++i)
      ASSERT_TRUE(
          Access::Put(store, "key-" + std::to_string(i), std::string(200, char('a' + i % 26))));
  }

  // After damage was handled: an empty store that saves, and keeps what it saves.
  static void ExpectFreshWorkingStore(Store& store) {
    EXPECT_TRUE(store.IsPersistent());
    // These are the first and last keys Fill writes; neither may show up in a replacement store.
    EXPECT_FALSE(Access::Holds(store, "key-0"));
    EXPECT_FALSE(Access::Holds(store, "key-299"));
    ASSERT_TRUE(Access::Put(store, "after", "ok"));
    EXPECT_EQ(Access::Fetch(store, "after"), "ok");
  }
};

using StoreKinds = testing::Types<SaveStoreAccess, SettingsStoreAccess>;
TYPED_TEST_SUITE(StoreFileTest, StoreKinds);

// apply edits a copy of the file's bytes in memory; the test writes the result back.
struct Damage {
  const char* name;
  void (*apply)(std::string& bytes);
};

// Overwrites the half-open range from..to, cut off at the end of the data. The fixed seed gives
// the same bytes on each run, so a failure can be repeated.
void Garbage(std::string& bytes, std::size_t from, std::size_t to, std::uint32_t seed) {
  std::mt19937 rng(seed);
  for (std::size_t i = from; i < to && i < bytes.size(); ++i) bytes[i] = static_cast<char>(rng());
}

// Offsets assume 4096-byte pages, and 40 falls inside SQLite's 100-byte header. The test first
// requires more than 12,288 bytes, so b.size() - 4096 cannot wrap below zero and the last-page
// range starts beyond the second page.
const Damage kDamages[] = {
    {"garbage over the whole file", [](std::string& b) { Garbage(b, 0, b.size(), 11); }},
    {"garbage over the header", [](std::string& b) { Garbage(b, 0, 100, 12); }},
    {"garbage over the second page", [](std::string& b) { Garbage(b, 4096, 8192, 13); }},
    {"garbage over the last page",
     [](std::string& b) { Garbage(b, b.size() - 4096, b.size(), 14); }},
    {"truncated to half", [](std::string& b) { b.resize(b.size() / 2); }},
    {"truncated to one page", [](std::string& b) { b.resize(4096); }},
    {"truncated inside the header", [](std::string& b) { b.resize(40); }},
};

TYPED_TEST(StoreFileTest, DamagedFileIsReportedMovedAsideAndReplaced) {
  using Store = typename TestFixture::Store;
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    // A new directory for each kind of damage keeps the expected name at ".corrupt-1".
    ScratchDir dir;
    this->Fill(dir.path());
    const fs::path file = this->FileIn(dir.path());
    ASSERT_FALSE(fs::exists(file.string() + "-wal"));  // closed cleanly: one self-contained file
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 3u * 4096u);
    damage.apply(bytes);
    // bytes keeps the damaged content for the comparison with the moved file below.
    WriteBytes(file, bytes);

    CapturedLog log;
    {
      Store store(dir.path(), log.Logger());
      // Checked before the first read or save: opening alone must find the damage, including
      // damage past the first page, and report it in a single line.
      ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
      EXPECT_NE(log.lines[0].find(file.string() + " is damaged"), std::string::npos)
          << log.lines[0];
      EXPECT_NE(log.lines[0].find(file.string() + ".corrupt-1"), std::string::npos) << log.lines[0];
      this->ExpectFreshWorkingStore(store);
    }
    // The damaged file is kept byte for byte, for whoever wants to look at it.
    EXPECT_EQ(ReadBytes(file.string() + ".corrupt-1"), bytes);

    Store reopened(dir.path(), log.Logger());
    // Still one line: the replacement opens without a new complaint, and the entry saved into it
    // is there.
    EXPECT_EQ(log.lines.size(), 1u) << log.Joined();
    EXPECT_EQ(TypeParam::Fetch(reopened, "after"), "ok");
  }
}

TYPED_TEST(StoreFileTest, EachDamagedFileGetsTheNextFreeNumber) {
  using Store = typename TestFixture::Store;
  ScratchDir dir;
  const fs::path file = this->FileIn(dir.path());
  // Neither text is a database, and they differ in length and content, so a swapped or overwritten
  // copy would show.
  const std::string first(5000, 'x');
  const std::string second(7000, 'y');
  WriteBytes(file, first);
  {
    // Opening and closing is enough to move the first file to ".corrupt-1"; the empty logger drops
    // that report so the log below holds just the second.
    Store store(dir.path(), [](std::string_view) {});
  }
  WriteBytes(file, second);
  CapturedLog log;
  Store store(dir.path(), log.Logger());
  ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
  EXPECT_NE(log.lines[0].find(".corrupt-2"), std::string::npos) << log.lines[0];
  // The earlier copy must be intact: taking number 1 again would have destroyed it.
  EXPECT_EQ(ReadBytes(file.string() + ".corrupt-1"), first);
  EXPECT_EQ(ReadBytes(file.string() + ".corrupt-2"), second);
  this->ExpectFreshWorkingStore(store);
}

struct Unwritable {
  const char* name;
  // Prepares the scene under root and returns the data directory to give the store.
  fs::path (*prepare)(const fs::path& root);
};

// Two obstacles that file permissions play no part in, so unlike the chmod tests below they also
// work for root. In the first the data directory cannot be created, in the second the file itself
// cannot be opened.
const Unwritable kUnwritable[] = {
    {"data directory below a regular file",
     [](const fs::path& root) {
       WriteBytes(root / "plain-file", "not a directory");
       return root / "plain-file" / "data";
     }},
    {"store file name taken by a directory",
     [](const fs::path& root) {
       // Both names are blocked because the same scene serves the typed test for either store.
       fs::create_directories(root / rt::SaveStore::kFileName);
       fs::create_directories(root / rt::SettingsStore::kFileName);
       // A file inside gives the test content to compare afterwards, so a directory that was
       // emptied or replaced is noticed.
       WriteBytes(root / rt::SaveStore::kFileName / "inside", "keep");
       WriteBytes(root / rt::SettingsStore::kFileName / "inside", "keep");
       return root;
     }},
};

TYPED_TEST(StoreFileTest, UnwritableLocationIsReportedAndValuesLiveInMemory) {
  using Store = typename TestFixture::Store;
  for (const Unwritable& place : kUnwritable) {
    SCOPED_TRACE(place.name);
    ScratchDir root;
    const fs::path dataDir = place.prepare(root.path());
    CapturedLog log;
    {
      Store store(dataDir, log.Logger());
      ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
      EXPECT_NE(log.lines[0].find("kept in memory"), std::string::npos) << log.lines[0];
      EXPECT_FALSE(store.IsPersistent());
      // Saves report success even though nothing reaches the disk; IsPersistent is how a caller
      // can tell.
      EXPECT_TRUE(TypeParam::Put(store, "SAVETIME", "t1"));
      EXPECT_EQ(TypeParam::Fetch(store, "SAVETIME"), "t1");
      EXPECT_TRUE(TypeParam::Put(store, "SAVETIME", "t2"));
      EXPECT_EQ(TypeParam::Fetch(store, "SAVETIME"), "t2");
    }
    Store again(dataDir, log.Logger());
    // A second store on the same path starts empty, so the values lived in the first object alone.
    EXPECT_FALSE(TypeParam::Holds(again, "SAVETIME"));
    // Nothing in the way was moved or changed.
    for (const auto& entry : fs::recursive_directory_iterator(root.path()))
      EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
    // True for the second scene only; in the first, nothing exists under that name.
    if (fs::is_directory(root.path() / Store::kFileName)) {
      EXPECT_EQ(ReadBytes(root.path() / Store::kFileName / "inside"), "keep");
    }
  }
}

TYPED_TEST(StoreFileTest, ReadOnlyDirectoryLeavesTheFileAloneAndValuesLiveInMemory) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  using Store = typename TestFixture::Store;
  ScratchDir root;
  {
    Store store(root.path());
    ASSERT_TRUE(TypeParam::Put(store, "old", "value"));
  }
  const std::string before = ReadBytes(this->FileIn(root.path()));
  // Mode 0555 still allows listing and reading but bars creating, renaming or removing entries, so
  // the store can neither add files beside its own nor move it aside.
  ASSERT_EQ(::chmod(root.path().c_str(), 0555), 0);
  CapturedLog log;
  {
    Store store(root.path(), log.Logger());
    ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
    EXPECT_NE(log.lines[0].find("kept in memory"), std::string::npos) << log.lines[0];
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(TypeParam::Put(store, "new", "value"));
    EXPECT_EQ(TypeParam::Fetch(store, "new"), "value");
  }
  ::chmod(root.path().c_str(), 0755);
  // Compared byte for byte, so even a change that kept the entries readable would fail.
  EXPECT_EQ(ReadBytes(this->FileIn(root.path())), before);
  Store writable(root.path());
  // With the directory writable again the old entry is served, while "new" went away with the
  // in-memory store.
  EXPECT_EQ(TypeParam::Fetch(writable, "old"), "value");
  EXPECT_FALSE(TypeParam::Holds(writable, "new"));
}

TYPED_TEST(StoreFileTest, UnreadableFileIsMovedAsideAndReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  using Store = typename TestFixture::Store;
  ScratchDir dir;
  this->Fill(dir.path());
  const fs::path file = this->FileIn(dir.path());
  // The file loses its permissions but the directory stays writable. Renaming needs rights on the
  // directory, not on the file, so here the store can move it aside, unlike in the read-only
  // directory test.
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  CapturedLog log;
  Store store(dir.path(), log.Logger());
  ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
  EXPECT_NE(log.lines[0].find(file.string() + " cannot be read"), std::string::npos)
      << log.lines[0];
  // Only existence is checked, since the moved file keeps mode 0 and its bytes could not be read
  // here.
  EXPECT_TRUE(fs::exists(file.string() + ".corrupt-1"));
  this->ExpectFreshWorkingStore(store);
}

TYPED_TEST(StoreFileTest, MissingDataDirectoryIsCreated) {
  using Store = typename TestFixture::Store;
  ScratchDir root;
  // Three missing levels, so creating just the last one would not be enough.
  const fs::path dataDir = root.path() / "a" / "b" / "c";
  CapturedLog log;
  {
    Store store(dataDir, log.Logger());
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(TypeParam::Put(store, "0_RemainingTime", "full"));
  }
  EXPECT_TRUE(fs::is_regular_file(this->FileIn(dataDir)));
  Store reopened(dataDir, log.Logger());
  EXPECT_EQ(TypeParam::Fetch(reopened, "0_RemainingTime"), "full");
  // Creating the directories is normal start-up and must not be logged.
  EXPECT_TRUE(log.lines.empty()) << log.Joined();
}

}  // namespace
