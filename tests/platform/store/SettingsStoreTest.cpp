/*
 * Checks that rt::SettingsStore returns texts exactly, gives defaults without storing them, keeps
 * deletes and tells its hook about saves. Persistence is shown by closing one store and opening
 * another on the same ScratchDir. The last test opens it beside a SaveStore to show that the two
 * do not share entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "StoreTestSupport.h"
#include "platform/store/SaveStore.h"
#include "platform/store/SettingsStore.h"

namespace {

using store_test::CapturedLog;
using store_test::ScratchDir;

TEST(SettingsStoreTest, TextsRoundTripAndSurviveReopen) {
  using namespace std::string_literals;
  // Covers an empty value, an empty key, multi-byte text, a NUL inside a text and a long value.
  // The keys are distinct because the whole table goes into one store.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SAVETIME", "2024-03-01 10:11:12"},
      {"ENERGYTIME", ""},
      {"lives.next", "\xE2\x88\x9E"},
      {"nul inside", "x\0y"s},
      {"", "empty key"},
      {"long", std::string(100000, 'q')},
  };
  ScratchDir dir;
  CapturedLog log;
  {
    rt::SettingsStore store(dir.path(), log.Logger());
    ASSERT_TRUE(store.IsPersistent());
    for (const auto& [k, v] : cases) EXPECT_TRUE(store.Set(k, v)) << k;
    for (const auto& [k, v] : cases) {
      EXPECT_TRUE(store.Has(k)) << k;
      // The default matches no value in the table, so an empty text that was saved differs from a
      // miss.
      EXPECT_EQ(store.Get(k, "<default>"), v) << k;
    }
  }
  rt::SettingsStore reopened(dir.path(), log.Logger());
  for (const auto& [k, v] : cases) EXPECT_EQ(reopened.Get(k, "<default>"), v) << k;
  EXPECT_TRUE(log.lines.empty()) << log.Joined();
}

TEST(SettingsStoreTest, MissingKeyGivesDefaultWithoutWriting) {
  ScratchDir dir;
  {
    rt::SettingsStore store(dir.path());
    EXPECT_EQ(store.Get("ENERGYTIME", "now"), "now");
    EXPECT_EQ(store.Get("ENERGYTIME"), "");
    // Get returned "now" just before, so this shows that handing out a default does not save it.
    EXPECT_FALSE(store.Has("ENERGYTIME"));
  }
  rt::SettingsStore reopened(dir.path());
  EXPECT_FALSE(reopened.Has("ENERGYTIME"));
}

TEST(SettingsStoreTest, DeleteAndDeleteAllAreKeptAcrossReopen) {
  ScratchDir dir;
  {
    rt::SettingsStore store(dir.path());
    store.Set("SAVETIME", "a");
    store.Set("ENERGYTIME", "b");
    store.Set("lives", "3");
    EXPECT_TRUE(store.Delete("SAVETIME"));
    // Deleting a key that was not there also reports success.
    EXPECT_TRUE(store.Delete("absent"));
  }
  {
    rt::SettingsStore store(dir.path());
    EXPECT_FALSE(store.Has("SAVETIME"));
    // The neighbour of the deleted key must still be there after the reopen, before DeleteAll
    // clears the rest.
    EXPECT_EQ(store.Get("ENERGYTIME"), "b");
    EXPECT_TRUE(store.DeleteAll());
    EXPECT_FALSE(store.Has("lives"));
  }
  rt::SettingsStore reopened(dir.path());
  EXPECT_FALSE(reopened.Has("ENERGYTIME"));
  EXPECT_FALSE(reopened.Has("lives"));
}

TEST(SettingsStoreTest, ChangeHookRunsAfterEachCommittedSet) {
  ScratchDir dir;
  rt::SettingsStore store(dir.path());
  std::vector<std::string> seen;
  // The hook reads the value back through Get, which fixes the order: run before the value was
  // stored, it would record "SAVETIME=-" for the first save.
  store.SetChangeHook(
      [&](std::string_view key) { seen.push_back(std::string(key) + "=" + store.Get(key, "-")); });
  store.Get("SAVETIME");
  store.Set("SAVETIME", "t1");
  store.Set("SAVETIME", "t2");
  store.Delete("SAVETIME");
  store.DeleteAll();
  // The read, Delete and DeleteAll leave no entries.
  EXPECT_EQ(seen, (std::vector<std::string>{"SAVETIME=t1", "SAVETIME=t2"}));
}

// Both stores are open at once on one directory and use the same key, so a shared table or file
// would let one overwrite or clear the other's entry.
TEST(SettingsStoreTest, KeepsItsKeysApartFromTheSaveStoreInTheSameDirectory) {
  ScratchDir dir;
  rt::SettingsStore settings(dir.path());
  rt::SaveStore save(dir.path());
  ASSERT_TRUE(settings.Set("SFXSTATUS", "settings"));
  ASSERT_TRUE(save.SetBool("SFXSTATUS", false));
  ASSERT_TRUE(settings.DeleteAll());
  EXPECT_FALSE(settings.Has("SFXSTATUS"));
  EXPECT_TRUE(save.HasKey("SFXSTATUS"));
  // The default is true, so false can come only from the entry that outlived the settings store's
  // DeleteAll.
  EXPECT_FALSE(save.GetBool("SFXSTATUS", true));
  EXPECT_NE(settings.FilePath(), save.FilePath());
}

}  // namespace
