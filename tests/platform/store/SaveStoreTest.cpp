/*
 * Checks that ints, bools and texts saved through rt::SaveStore come back exactly, that misses and
 * type mismatches yield the caller's default, and that saves and deletes outlast the store object.
 * The persistence tests use a store in an inner block, let its destructor close it, then open a
 * second store on the same ScratchDir, so the later checks depend on what reached the disk. Reads
 * that should hit pass a default different from the stored value, because a lost entry would
 * otherwise look like a correct one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "StoreTestSupport.h"
#include "platform/store/SaveStore.h"

namespace {

using store_test::CapturedLog;
using store_test::ScratchDir;
using Value = std::variant<std::int32_t, bool, std::string>;

// The alternative held by the variant picks both the setter and the getter used for the case.
struct RoundTripCase {
  std::string key;
  Value value;
};

// Keys must stay distinct: the whole table is saved into one store before checking starts, so a
// repeated key would overwrite the earlier value and fail its check.
std::vector<RoundTripCase> RoundTripCases() {
  using namespace std::string_literals;
  // The s suffix makes a std::string that keeps embedded NULs: "a\0b\0"s has length 4, while a
  // string built from the plain literal would end after "a".
  return {
      {"0_CurrentEnergy", std::int32_t{5}},
      {"0_TotalCollect_ANIMAL_BEBEK", std::int32_t{0}},
      {"negative", std::int32_t{-1}},
      {"int min", std::numeric_limits<std::int32_t>::min()},
      {"int max", std::numeric_limits<std::int32_t>::max()},
      {"SFXSTATUS", true},
      {"MUSICSTATUS", false},
      {"0_RemainingTime", "full"s},
      {"0_CollectTime_FLAVOR_KEJU", ""s},
      {"unlimited", "\xE2\x88\x9E"s},
      {"quotes", "it's \"quoted\"; DROP TABLE entries; --"s},
      {"embedded nul", "a\0b\0"s},
      {"long text", std::string(200000, 'z')},
      {"", std::int32_t{7}},
      {"key with spaces and \xC3\xA9", "v"s},
      {"Key", std::int32_t{1}},  // keys are case-sensitive: differs from "key"
      {"key", std::int32_t{2}},
  };
}

// Expects a hit of the right type; the trace adds the key to failures, since the same lines run
// for the whole table.
void ExpectStored(const rt::SaveStore& store, const RoundTripCase& c) {
  SCOPED_TRACE("key \"" + c.key + "\"");
  EXPECT_TRUE(store.HasKey(c.key));
  if (auto* i = std::get_if<std::int32_t>(&c.value)) {
    // Defaults that no stored value equals, so a miss cannot pass.
    EXPECT_EQ(store.GetInt(c.key, *i == 12345 ? 54321 : 12345), *i);
  } else if (auto* b = std::get_if<bool>(&c.value)) {
    // The default is the opposite of the expected bool, so a miss fails whether true or false was
    // saved.
    EXPECT_EQ(store.GetBool(c.key, !*b), *b);
  } else {
    const auto& s = std::get<std::string>(c.value);
    // No text in the table equals this default, so the saved empty string is told apart from a
    // missing key.
    EXPECT_EQ(store.GetString(c.key, "<default>"), s);
  }
}

TEST(SaveStoreTest, EachTypeRoundTripsAndSurvivesReopen) {
  ScratchDir dir;
  CapturedLog log;
  const auto cases = RoundTripCases();
  {
    rt::SaveStore store(dir.path(), log.Logger());
    ASSERT_TRUE(store.IsPersistent());
    for (const auto& c : cases) {
      // v is a const reference, so its type must be decayed before the comparisons; otherwise
      // neither is_same_v would match and an int would be handed to SetString.
      bool saved = std::visit(
          [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>)
              return store.SetInt(c.key, v);
            else if constexpr (std::is_same_v<T, bool>)
              return store.SetBool(c.key, v);
            else
              return store.SetString(c.key, v);
          },
          c.value);
      EXPECT_TRUE(saved) << c.key;
    }
    // Reading back after the last save also shows that saves leave other keys alone: "Key" must
    // still be 1 after "key" was set to 2.
    for (const auto& c : cases) ExpectStored(store, c);
  }
  rt::SaveStore reopened(dir.path(), log.Logger());
  for (const auto& c : cases) ExpectStored(reopened, c);
  // Both stores write to this log, so it also covers complaints from the reopen.
  EXPECT_TRUE(log.lines.empty()) << log.Joined();
}

TEST(SaveStoreTest, MissingKeysGiveDefaultsAndLoadingNeverWrites) {
  ScratchDir dir;
  {
    rt::SaveStore store(dir.path());
    EXPECT_EQ(store.GetInt("0_CurrentEnergy", 5), 5);
    // Without an explicit default the getters fall back to 0, false and the empty string.
    EXPECT_EQ(store.GetInt("0_MaxEnergy"), 0);
    EXPECT_TRUE(store.GetBool("SFXSTATUS", true));
    EXPECT_FALSE(store.GetBool("MUSICSTATUS"));
    EXPECT_EQ(store.GetString("0_RemainingTime", "full"), "full");
    EXPECT_EQ(store.GetString("0_CollectTime_FLAVOR_KEJU"), "");
    // HasKey is what proves that a read stored nothing: a stored 5 and the default 5 look the same
    // to GetInt.
    EXPECT_FALSE(store.HasKey("0_CurrentEnergy"));
    EXPECT_FALSE(store.HasKey("SFXSTATUS"));
    EXPECT_FALSE(store.HasKey("0_RemainingTime"));
  }
  rt::SaveStore reopened(dir.path());
  EXPECT_FALSE(reopened.HasKey("0_CurrentEnergy"));
  EXPECT_EQ(reopened.GetInt("0_CurrentEnergy", 5), 5);
}

// Captureless lambdas convert to these plain function pointers, so a case needs no state beyond
// the store passed in.
struct MismatchCase {
  const char* name;
  void (*store)(rt::SaveStore&);
  void (*expectDefault)(const rt::SaveStore&);
};

TEST(SaveStoreTest, ReadingAsAnotherTypeGivesTheDefault) {
  // Defaults chosen so that any conversion of the stored value would differ from them.
  const std::vector<MismatchCase> cases = {
      {"int read as bool", [](rt::SaveStore& s) { s.SetInt("k", 1); },
       [](const rt::SaveStore& s) { EXPECT_FALSE(s.GetBool("k", false)); }},
      {"int read as text", [](rt::SaveStore& s) { s.SetInt("k", 5); },
       [](const rt::SaveStore& s) { EXPECT_EQ(s.GetString("k", "d"), "d"); }},
      {"bool read as int", [](rt::SaveStore& s) { s.SetBool("k", true); },
       [](const rt::SaveStore& s) { EXPECT_EQ(s.GetInt("k", 42), 42); }},
      {"bool read as text", [](rt::SaveStore& s) { s.SetBool("k", true); },
       [](const rt::SaveStore& s) { EXPECT_EQ(s.GetString("k", "d"), "d"); }},
      {"text read as int", [](rt::SaveStore& s) { s.SetString("k", "7"); },
       [](const rt::SaveStore& s) { EXPECT_EQ(s.GetInt("k", 42), 42); }},
      {"text read as bool", [](rt::SaveStore& s) { s.SetString("k", "true"); },
       [](const rt::SaveStore& s) { EXPECT_FALSE(s.GetBool("k", false)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the key "k", so each gets its own directory to keep values from carrying
    // over.
    ScratchDir dir;
    rt::SaveStore store(dir.path());
    c.store(store);
    c.expectDefault(store);
    // The entry must survive the mismatched read: the default came from the type, not from a lost
    // key.
    EXPECT_TRUE(store.HasKey("k"));
  }
}

TEST(SaveStoreTest, ASaveReplacesTheValueWhateverItsType) {
  ScratchDir dir;
  {
    rt::SaveStore store(dir.path());
    ASSERT_TRUE(store.SetInt("0_MaxEnergy", 5));
    ASSERT_TRUE(store.SetInt("0_MaxEnergy", 3));
    EXPECT_EQ(store.GetInt("0_MaxEnergy", 5), 3);
    ASSERT_TRUE(store.SetString("0_MaxEnergy", "three"));
    // The default 5 rather than the earlier 3 shows that the text replaced the int instead of
    // being kept beside it.
    EXPECT_EQ(store.GetInt("0_MaxEnergy", 5), 5);
    ASSERT_TRUE(store.SetBool("0_MaxEnergy", true));
  }
  rt::SaveStore reopened(dir.path());
  EXPECT_TRUE(reopened.GetBool("0_MaxEnergy", false));
  EXPECT_EQ(reopened.GetString("0_MaxEnergy", "d"), "d");
}

TEST(SaveStoreTest, DeletesAreKeptAcrossReopen) {
  ScratchDir dir;
  {
    rt::SaveStore store(dir.path());
    store.SetInt("1_CurrentEnergy", 4);
    store.SetInt("2_CurrentEnergy", 2);
    store.SetBool("SFXSTATUS", false);
    EXPECT_TRUE(store.DeleteKey("1_CurrentEnergy"));
    // Deleting an absent key counts as success, so callers need not check HasKey first.
    EXPECT_TRUE(store.DeleteKey("never written"));
    EXPECT_FALSE(store.HasKey("1_CurrentEnergy"));
  }
  {
    rt::SaveStore store(dir.path());
    EXPECT_FALSE(store.HasKey("1_CurrentEnergy"));
    EXPECT_EQ(store.GetInt("2_CurrentEnergy", 5), 2);
    EXPECT_FALSE(store.GetBool("SFXSTATUS", true));
    EXPECT_TRUE(store.DeleteAll());
    EXPECT_FALSE(store.HasKey("2_CurrentEnergy"));
  }
  rt::SaveStore reopened(dir.path());
  EXPECT_FALSE(reopened.HasKey("2_CurrentEnergy"));
  EXPECT_FALSE(reopened.HasKey("SFXSTATUS"));
  // DeleteAll must leave a store that still accepts saves, even for a key it removed.
  EXPECT_TRUE(reopened.SetInt("2_CurrentEnergy", 1));
  EXPECT_EQ(reopened.GetInt("2_CurrentEnergy", 5), 1);
}

TEST(SaveStoreTest, ChangeHookRunsAfterEachCommittedSave) {
  ScratchDir dir;
  rt::SaveStore store(dir.path());
  std::vector<std::string> seen;
  // The hook reads the store back: the value must already be there when it is told.
  store.SetChangeHook([&](std::string_view key) {
    // Reads the key both as int and as text, so the entry also shows the type: an int 3 gives
    // "a=3/-", while a bool misses both ways and gives "b=-1/-".
    seen.push_back(std::string(key) + "=" + std::to_string(store.GetInt(key, -1)) + "/" +
                   store.GetString(key, "-"));
  });
  store.GetInt("a", 0);
  store.SetInt("a", 3);
  store.SetBool("b", true);
  store.SetString("c", "x");
  store.DeleteKey("a");
  store.DeleteAll();
  // Three saves give three entries in call order; the read and the two kinds of delete add none.
  EXPECT_EQ(seen, (std::vector<std::string>{"a=3/-", "b=-1/-", "c=-1/x"}));

  // An empty function removes the hook; the next save still succeeds but is no longer recorded.
  store.SetChangeHook({});
  EXPECT_TRUE(store.SetInt("d", 1));
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
