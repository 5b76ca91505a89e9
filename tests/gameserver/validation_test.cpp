/*
 * Pins down by literal examples what the form parser and the field checks accept or refuse, and
 * what the province, game and player code tables hold. A check returns a variant of the accepted
 * value or a Rejection, so tests ask Rejected() about the outcome and std::get about the value.
 * std::get throws when the check refused its input, which fails the test. Limits are tried on both
 * sides, and no test leaves state behind for another.
 */
#include <gtest/gtest.h>

#include <set>

#include "game_rules.hpp"
#include "validation.hpp"

namespace glintmask::server {
namespace {

// Looks only at which alternative is held, not at the reason inside, so a refusal counts whichever
// rule caused it.
template <typename T>
bool Rejected(const Checked<T>& c) { return std::holds_alternative<Rejection>(c); }

TEST(Validation, ParseFormDecodesPlusAndEscapes) {
  auto f = ParseForm("t_name=Budi+Santoso&t_prov=Jawa%20Barat&t_tnc=1&empty=&flag");
  ASSERT_TRUE(f);
  // Asserted because the indexes below would run past a shorter vector. The five include "empty="
  // and the bare "flag", which has no equals sign.
  ASSERT_EQ(f->fields.size(), 5u);
  EXPECT_EQ(f->fields[0].second, "Budi Santoso");
  EXPECT_EQ(f->fields[1].second, "Jawa Barat");
  EXPECT_EQ(f->fields[3].second, "");
  EXPECT_EQ(f->fields[4].first, "flag");
  // An escape needs two hex digits; one bad escape refuses the whole form instead of passing
  // through as text.
  EXPECT_FALSE(ParseForm("a=%zz"));
  EXPECT_FALSE(ParseForm("a=%4"));
  EXPECT_FALSE(ParseForm("a=%"));
  EXPECT_TRUE(ParseForm("")->fields.empty());
  // Escapes decode to bytes, not characters: these three make up the single UTF-8 character
  // U+2713.
  EXPECT_EQ(ParseForm("a=%E2%9C%93")->fields[0].second, "\xE2\x9C\x93");
}

TEST(Validation, FormContentType) {
  EXPECT_TRUE(IsFormContentType("application/x-www-form-urlencoded"));
  EXPECT_TRUE(IsFormContentType("application/x-www-form-urlencoded; charset=UTF-8"));
  EXPECT_TRUE(IsFormContentType("Application/X-WWW-Form-Urlencoded"));
  EXPECT_FALSE(IsFormContentType(""));
  EXPECT_FALSE(IsFormContentType("text/plain"));
  EXPECT_FALSE(IsFormContentType("multipart/form-data; boundary=x"));
  // One letter too many must fail, so comparing only the start of the type would not do, although
  // parameters after a semicolon are allowed.
  EXPECT_FALSE(IsFormContentType("application/x-www-form-urlencodedx"));
}

TEST(Validation, RequireFieldRejectsMissingAndRepeated) {
  Form f{{{"a", "1"}, {"b", "2"}, {"b", "3"}}};
  EXPECT_EQ(std::get<std::string>(RequireField(f, "a")), "1");
  // A repeated field is refused outright; neither the first nor the last value wins.
  EXPECT_TRUE(Rejected(RequireField(f, "b")));
  EXPECT_TRUE(Rejected(RequireField(f, "c")));
}

TEST(Validation, Utf8) {
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
  // Overlong forms give a character a second spelling: C0 AF would decode to 2F, the plain slash.
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(IsValidUtf8("\xE0\x80\xAF"));      // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xFF"));
  EXPECT_FALSE(IsValidUtf8("\xC3"));  // truncated
  EXPECT_FALSE(IsValidUtf8("\x80"));
}

TEST(Validation, NameRules) {
  EXPECT_FALSE(Rejected(CheckName("B")));
  EXPECT_FALSE(Rejected(CheckName(std::string(40, 'x'))));
  EXPECT_TRUE(Rejected(CheckName(std::string(41, 'x'))));
  std::string forty_emoji;
  for (int i = 0; i < 40; ++i) forty_emoji += "\xF0\x9F\x98\x80";
  EXPECT_FALSE(Rejected(CheckName(forty_emoji)));  // 40 characters, 160 bytes
  // The limit counts characters, not bytes, so the 41st is refused even though it adds just one
  // byte.
  EXPECT_TRUE(Rejected(CheckName(forty_emoji + "a")));
  EXPECT_TRUE(Rejected(CheckName("")));
  EXPECT_TRUE(Rejected(CheckName("a\nb")));
  EXPECT_TRUE(Rejected(CheckName("a\tb")));
  // The explicit length 3 keeps the NUL inside the string; without it the constructor would stop
  // there and test the valid name "a".
  EXPECT_TRUE(Rejected(CheckName(std::string("a\0b", 3))));
  EXPECT_TRUE(Rejected(CheckName("a\x7F")));
  EXPECT_TRUE(Rejected(CheckName("a\xC2\x85")));  // NEL, a C1 control
  EXPECT_FALSE(Rejected(CheckName("a\xC2\xA0")));  // no-break space is not a control
  EXPECT_TRUE(Rejected(CheckName("\xFF")));
  EXPECT_FALSE(Rejected(CheckName("   ")));  // blanks are kept as typed
  EXPECT_EQ(std::get<std::string>(CheckName(" Budi ")), " Budi ");
}

TEST(Validation, ProvinceAndTerms) {
  EXPECT_FALSE(Rejected(CheckProvince("Bali")));
  EXPECT_FALSE(Rejected(CheckProvince("Papua Barat Daya")));
  // The match is exact: neither letter case nor a trailing blank is forgiven.
  EXPECT_TRUE(Rejected(CheckProvince("bali")));
  EXPECT_TRUE(Rejected(CheckProvince("Bali ")));
  EXPECT_TRUE(Rejected(CheckProvince("51")));
  EXPECT_FALSE(Rejected(CheckTnc("1")));
  EXPECT_TRUE(Rejected(CheckTnc("0")));
  EXPECT_TRUE(Rejected(CheckTnc("true")));
}

TEST(Validation, IdsAndScores) {
  EXPECT_EQ(std::get<std::int64_t>(CheckPlayerIdSyntax("42")), 42);
  EXPECT_TRUE(Rejected(CheckPlayerIdSyntax("0")));
  EXPECT_TRUE(Rejected(CheckPlayerIdSyntax("-1")));
  EXPECT_TRUE(Rejected(CheckPlayerIdSyntax(" 1")));
  EXPECT_TRUE(Rejected(CheckPlayerIdSyntax("1e3")));
  EXPECT_TRUE(Rejected(CheckPlayerIdSyntax("")));
  // Larger than the 64-bit maximum of 9223372036854775807, so it has to be refused, not wrapped or
  // clamped.
  EXPECT_TRUE(Rejected(CheckPlayerIdSyntax("9999999999999999999")));
  for (int g = 12; g <= 17; ++g) EXPECT_EQ(std::get<int>(CheckGameId(std::to_string(g))), g);
  EXPECT_TRUE(Rejected(CheckGameId("11")));
  EXPECT_TRUE(Rejected(CheckGameId("18")));
  EXPECT_TRUE(Rejected(CheckGameId("Voze")));
  EXPECT_TRUE(Rejected(CheckGameId("+12")));
  EXPECT_EQ(std::get<std::int64_t>(CheckScore("0", 100)), 0);
  EXPECT_EQ(std::get<std::int64_t>(CheckScore("100", 100)), 100);
  // Leading zeros are allowed and read as decimal, so 007 gives 7. The maximum itself passes: 100
  // is accepted, 101 is not.
  EXPECT_EQ(std::get<std::int64_t>(CheckScore("007", 100)), 7);
  EXPECT_TRUE(Rejected(CheckScore("101", 100)));
  EXPECT_TRUE(Rejected(CheckScore("-5", 100)));
  EXPECT_TRUE(Rejected(CheckScore("5.0", 100)));
  // The maximum is 10000 here so that the comma, not the size, is what gets this refused.
  EXPECT_TRUE(Rejected(CheckScore("1,000", 10000)));
  EXPECT_TRUE(Rejected(CheckScore("", 100)));
  EXPECT_TRUE(Rejected(CheckScore("99999999999999999999999", 100)));
  EXPECT_EQ(std::get<Window>(CheckFilter("monthly")), Window::Monthly);
  EXPECT_EQ(std::get<Window>(CheckFilter("all")), Window::All);
  EXPECT_EQ(std::get<Window>(CheckFilter("event")), Window::Event);
  EXPECT_TRUE(Rejected(CheckFilter("Monthly")));
  EXPECT_TRUE(Rejected(CheckFilter("weekly")));
}

TEST(GameRules, ThirtyEightProvincesAndSixGames) {
  EXPECT_EQ(Provinces().size(), 38u);
  // Sets drop duplicates, so a size of 38 after the loop proves that no name and no code occurs
  // twice.
  std::set<std::string_view> names, codes;
  for (const auto& p : Provinces()) {
    names.insert(p.name);
    codes.insert(p.id_city);
  }
  EXPECT_EQ(names.size(), 38u);
  EXPECT_EQ(codes.size(), 38u);
  EXPECT_EQ(Games().size(), 6u);
  EXPECT_EQ(FindGame(17)->name, "Voze");
  EXPECT_EQ(FindGame(12)->name, "KuraKura");
}

TEST(GameRules, PlayerKodeIsUniqueAndReadable) {
  std::set<std::string> seen;
  for (std::int64_t id = 1; id <= 200000; ++id) {
    std::string k = PlayerKode(id);
    // Asserts stop at the first bad code; expectations could print a failure for each of the
    // 200000 IDs.
    ASSERT_EQ(k.size(), 6u);
    ASSERT_EQ(k.find_first_of("01IO"), std::string::npos);
    // insert() reports false for a code already seen, and the message then names the later of the
    // two IDs.
    ASSERT_TRUE(seen.insert(k).second) << id;
  }
}

}  // namespace
}  // namespace glintmask::server
