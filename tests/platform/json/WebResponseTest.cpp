/*
 * Runs small JSON texts through rt::DeserializeWebResponse and checks the resulting record or the
 * reason for failure, then writes a record out and reads it back. Record types describe themselves
 * through a static Fields() tuple that pairs member names with member pointers, while a type that
 * travels as text supplies FromWireText and ToWireText instead. Decode fixes the target to Outer,
 * whose fields cover text, two integer widths, a float, a boolean, a nested record, lists and a
 * text value. Failures are read from the returned result, so a test has to establish success
 * before it touches the decoded fields.
 */
#include "platform/json/WebResponse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A value that travels as text, like a date.
struct Stamp {
  int value = 0;
  static std::optional<Stamp> FromWireText(std::string_view text) {
    // The size check comes first, so the two digit positions exist when they are read. "#4" gives
    // nullopt and has to surface as a decoding failure; "#42" gives 4 * 10 + 2 = 42.
    if (text.size() != 3 || text[0] != '#') return std::nullopt;
    return Stamp{(text[1] - '0') * 10 + (text[2] - '0')};
  }
  // Tens and units are written separately to keep a leading zero: 7 becomes "#07", the three
  // characters FromWireText insists on. This holds for values from 0 to 99.
  std::string ToWireText() const { return "#" + std::to_string(value / 10) + std::to_string(value % 10); }
  bool operator==(const Stamp&) const = default;
};

struct Inner {
  std::string name;
  std::int64_t count = 0;
  bool operator==(const Inner&) const = default;
  // Static, so the list of members can be had from the type before there is an object to fill.
  static constexpr auto Fields() {
    using rt::json::Field;
    return std::tuple{Field{"name", &Inner::name}, Field{"count", &Inner::count}};
  }
};

// The initialisers double as the expected outcome for members that are absent or null, which is
// why the tests can compare against a plain Outer{}.
struct Outer {
  std::string title;
  // 32 bits here and 64 in the next field, so that the same kind of input can be tested against
  // two different ranges.
  std::int32_t small = 0;
  std::int64_t big = 0;
  double ratio = 0;
  bool flag = false;
  std::optional<Inner> one;
  std::vector<Inner> many;
  std::vector<std::string> tags;
  std::optional<Stamp> when;
  // Comparing whole records also catches a field that was changed when it should have been left
  // alone.
  bool operator==(const Outer&) const = default;
  static constexpr auto Fields() {
    using rt::json::Field;
    return std::tuple{Field{"title", &Outer::title}, Field{"small", &Outer::small},
                      Field{"big", &Outer::big},     Field{"ratio", &Outer::ratio},
                      Field{"flag", &Outer::flag},   Field{"one", &Outer::one},
                      Field{"many", &Outer::many},   Field{"tags", &Outer::tags},
                      Field{"when", &Outer::when}};
  }
};

// Keeps what it was given when a member is absent.
struct Preset {
  // Defaults that differ from an empty string and zero show whether a member was left untouched or
  // merely reset.
  std::string host = "preset";
  std::int32_t port = 80;
  static constexpr auto Fields() {
    using rt::json::Field;
    return std::tuple{Field{"host", &Preset::host}, Field{"port", &Preset::port}};
  }
};

rt::DecodeResult<Outer> Decode(std::string_view text) { return rt::DeserializeWebResponse<Outer>(text); }

// An exact name wins wherever it stands, and of two exact ones the later wins. With variants
// alone, "TITLE" beats "Title" in both orders; it is also the first of the two in byte order, as
// 'I' sorts before 'i'. Names that are longer or shorter than the member's do not match.
TEST(DeserializeWebResponse, MatchesExactNameFirstThenAnyCase) {
  struct Case {
    const char* text;
    const char* title;
  };
  const Case cases[] = {
      {R"({"title":"exact"})", "exact"},
      {R"({"Title":"upper first"})", "upper first"},
      {R"({"TITLE":"all upper"})", "all upper"},
      {R"({"Title":"variant","title":"exact"})", "exact"},
      {R"({"title":"exact","TITLE":"variant"})", "exact"},
      // Several variants: the pick does not depend on their order in the text.
      {R"({"TITLE":"all upper","Title":"upper first"})", "all upper"},
      {R"({"Title":"upper first","TITLE":"all upper"})", "all upper"},
      {R"({"title":"earlier","title":"later"})", "later"},
      {R"({"titles":"other member","titl":"other"})", ""},
  };
  for (const Case& c : cases) {
    auto r = Decode(c.text);
    // ASSERT rather than EXPECT, because the next line reads through the result and needs a value
    // there.
    ASSERT_TRUE(r) << c.text << ": " << r.Error();
    EXPECT_EQ(r->title, c.title) << c.text;
  }
}

TEST(DeserializeWebResponse, AbsentNullAndUnknownMembersLeaveDefaults) {
  // Three ways of giving no value: an empty object, unknown members only (one of them nested), and
  // an explicit null for each field of Outer.
  for (const char* text : {R"({})",
                           R"({"unknown":1,"also":{"deep":[1,2,{"x":null}]}})",
                           R"({"title":null,"small":null,"big":null,"ratio":null,"flag":null,)"
                           R"("one":null,"many":null,"tags":null,"when":null})"}) {
    auto r = Decode(text);
    ASSERT_TRUE(r) << text << ": " << r.Error();
    EXPECT_EQ(r.Value(), Outer{}) << text;
  }
  // One member present and one absent in the same text: port must change from 80 to 8080 while
  // host keeps its preset.
  auto preset = rt::DeserializeWebResponse<Preset>(R"({"port":8080})");
  ASSERT_TRUE(preset);
  EXPECT_EQ(preset->host, "preset");
  EXPECT_EQ(preset->port, 8080);
}

TEST(DeserializeWebResponse, TextFieldsTakeStringsNumbersAndBooleans) {
  struct Case {
    const char* value;
    // A std::string because one expected value holds a zero byte. It is built with its length, 3 +
    // 1 + 6 = 10, since a plain literal would be cut at the zero.
    std::string expected;
  };
  const Case cases[] = {
      {R"("plain")", "plain"},
      {R"("")", ""},
      {"57", "57"},
      {"-3", "-3"},
      {"1.5", "1.5"},
      {"18446744073709551615", "18446744073709551615"},
      {"true", "True"},
      {"false", "False"},
      {R"("caf\u00e9 \ud83d\ude00")", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {R"("nul\u0000inside")", std::string("nul\0inside", 10)},
  };
  for (const Case& c : cases) {
    // The value is pasted in as raw JSON, so the quotes in the table decide whether the decoder
    // sees a string or a number.
    const std::string text = std::string(R"({"title":)") + c.value + "}";
    auto r = Decode(text);
    ASSERT_TRUE(r) << text << ": " << r.Error();
    EXPECT_EQ(r->title, c.expected) << text;
  }
}

// What counts is the value, not the spelling: 5.0 is whole and accepted, 5.5 is not. Text must be
// entirely a decimal number with at most one sign, so blanks, trailing letters and a lone "-"
// fail. Both widths are tested at their limits, where 2147483647 fits and 2147483648 must fail
// instead of wrapping round.
TEST(DeserializeWebResponse, IntegerFieldsTakeWholeNumbersAndDecimalText) {
  struct Case {
    const char* member;
    const char* value;
    bool ok;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"small", "12", true, 12},
      {"small", R"("12")", true, 12},
      {"small", R"("-3")", true, -3},
      {"small", R"("+4")", true, 4},
      {"small", R"("")", true, 0},  // empty text counts as absent
      {"small", "5.0", true, 5},
      {"small", "2147483647", true, 2147483647},
      {"small", "2147483648", false, 0},
      {"small", R"("-2147483649")", false, 0},
      {"small", "5.5", false, 0},
      {"small", R"("abc")", false, 0},
      {"small", R"("12abc")", false, 0},
      {"small", R"(" 12")", false, 0},
      {"small", R"("+-4")", false, 0},
      {"small", R"("-")", false, 0},
      {"small", "true", false, 0},
      {"small", "{}", false, 0},
      {"small", "[1]", false, 0},
      {"big", R"("9223372036854775807")", true, INT64_MAX},
      {"big", "-9223372036854775808", true, INT64_MIN},
      {"big", "9223372036854775808", false, 0},
      {"big", "1e300", false, 0},
  };
  for (const Case& c : cases) {
    const std::string text = std::string(R"({")") + c.member + R"(":)" + c.value + "}";
    auto r = Decode(text);
    ASSERT_EQ(r.HasValue(), c.ok) << text << ": " << r.Error();
    if (!c.ok) {
      // A refused value must be traceable, so the reason has to mention the member. The loop then
      // moves on, as a failed result has no field to compare.
      EXPECT_NE(r.Error().find(c.member), std::string::npos) << r.Error();
      continue;
    }
    // The 32-bit field is widened to 64 bits so that one expected column serves both members.
    const std::int64_t got = std::string_view(c.member) == "small" ? r->small : r->big;
    EXPECT_EQ(got, c.expected) << text;
  }
}

// Text is converted for these types too, and "True" is the same spelling a text field gets from a
// JSON true. The number 1 is no substitute for a boolean.
TEST(DeserializeWebResponse, FloatAndBoolFields) {
  auto r = Decode(R"({"ratio":"0.25","flag":"True"})");
  ASSERT_TRUE(r) << r.Error();
  EXPECT_DOUBLE_EQ(r->ratio, 0.25);
  EXPECT_TRUE(r->flag);
  EXPECT_FALSE(Decode(R"({"ratio":"quarter"})"));
  EXPECT_FALSE(Decode(R"({"flag":1})"));
}

// The rules for single fields hold further down as well: "One" and "COUNT" match in another case,
// "3" becomes a number, and list entries of type text accept 2 and true. A list entry with missing
// members still counts as an entry, so {} yields a record with defaults.
TEST(DeserializeWebResponse, NestedRecordsAndListsOfRecords) {
  auto r = Decode(R"({
    "title": "board",
    "One": {"Name": "solo", "COUNT": "3"},
    "many": [{"name": "a", "count": 1}, {"name": "b"}, {}],
    "tags": ["x", 2, true],
    "when": "#42"
  })");
  ASSERT_TRUE(r) << r.Error();
  ASSERT_TRUE(r->one);
  EXPECT_EQ(*r->one, (Inner{"solo", 3}));
  EXPECT_EQ(r->many, (std::vector<Inner>{{"a", 1}, {"b", 0}, {"", 0}}));
  EXPECT_EQ(r->tags, (std::vector<std::string>{"x", "2", "True"}));
  EXPECT_EQ(r->when, Stamp{42});
}

// The cases run from empty text and roots that are no object, through broken or non-standard JSON
// and invalid UTF-8, to valid JSON of the wrong shape. A root of null fails although a null member
// counts as absent, and "when" refuses the number 5 although a text field would take it.
TEST(DeserializeWebResponse, WrongShapesFailWithAReason) {
  const char* cases[] = {
      "",
      "   \n",
      "[]",
      R"([{"title":"a"}])",
      "42",
      R"("text")",
      "null",
      "true",
      "{",
      R"({"title":})",
      R"({"title":"a"} trailing)",
      R"({"title":"a"}{"title":"b"})",
      "\xFF\xFE{}",
      "{\"title\":\"bad \xC3\x28 utf8\"}",
      "<html><body>502 Bad Gateway</body></html>",
      R"({'title':'single quotes'})",
      R"({"title":"a",})",
      R"({"title":"a" /* comment */})",
      R"({"title":{}})",
      R"({"title":[]})",
      R"({"one":[]})",
      R"({"one":"text"})",
      R"({"many":{}})",
      R"({"many":"text"})",
      R"({"many":[1]})",
      R"({"tags":[{}]})",
      R"({"when":"#4"})",
      R"({"when":5})",
  };
  for (const char* text : cases) {
    auto r = Decode(text);
    EXPECT_FALSE(r) << text;
    EXPECT_FALSE(r.Error().empty()) << text;
  }
}

TEST(DeserializeWebResponse, ReasonNamesTheMemberThatFailed) {
  auto r = Decode(R"({"many":[{"name":"a"},{"count":"lots"}]})");
  ASSERT_FALSE(r);
  // The path counts list entries from zero. The first entry is valid, so the failure belongs to
  // many[1], and the offending text is quoted as well.
  EXPECT_NE(r.Error().find("many[1].count"), std::string::npos) << r.Error();
  EXPECT_NE(r.Error().find("lots"), std::string::npos) << r.Error();
}

// The three leading bytes are the UTF-8 byte order mark. FromWireText returns nullopt for "" just
// as for "#4", yet empty text must leave the optional empty and not fail.
TEST(DeserializeWebResponse, SkipsByteOrderMarkAndEmptyTextOfTextValues) {
  auto r = Decode("\xEF\xBB\xBF{\"title\":\"a\",\"when\":\"\"}");
  ASSERT_TRUE(r) << r.Error();
  EXPECT_EQ(r->title, "a");
  EXPECT_FALSE(r->when);
}

TEST(DeserializeWebResponse, DeepNestingNeitherCrashesNorHidesKnownMembers) {
  // Deep enough that a decoder using one call per level could run out of stack.
  const int depth = 100000;
  const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
  // Properly closed, but still refused because the root is an array.
  EXPECT_FALSE(Decode(arrays));
  EXPECT_FALSE(Decode(std::string(depth, '[')));  // never closed

  std::string objects;
  // Each round opens one object as the value of "one", and the closing braces added below match
  // them one for one.
  for (int i = 0; i < depth; ++i) objects += R"({"one":)";
  objects += "{}";
  objects += std::string(depth, '}');
  auto nested = Decode(objects);  // below the first level every "one" is unknown
  ASSERT_TRUE(nested) << nested.Error();
  // Outer knows "one", but Inner does not, so the deeper levels are skipped as unknown and the
  // inner record keeps its defaults.
  EXPECT_EQ(nested->one, Inner{});

  // The known member comes after the deep unknown one, so skipping must end at exactly the right
  // bracket for the title to be read.
  auto r = Decode(R"({"unknown":)" + arrays + R"(,"title":"kept"})");
  ASSERT_TRUE(r) << r.Error();
  EXPECT_EQ(r->title, "kept");
}

// The values are chosen to be easily damaged on the way: quotes and a non-ASCII letter, the lowest
// 64-bit integer, 0.1 with no exact binary form, an empty string inside a list, and a Stamp that
// needs its leading zero.
TEST(SerializeWebResponse, RoundTripsAndLeavesOutEmptyOptionals) {
  Outer full;
  full.title = "t\xC3\xA9 \"quoted\"";
  full.small = -5;
  full.big = INT64_MIN;
  full.ratio = 0.1;
  full.flag = true;
  full.one = Inner{"solo", 9};
  full.many = {{"a", 1}, {"b", -2}};
  full.tags = {"", "x"};
  full.when = Stamp{7};
  auto back = Decode(rt::SerializeWebResponse(full));
  ASSERT_TRUE(back) << back.Error();
  EXPECT_EQ(back.Value(), full);

  // An empty optional is left out altogether, whereas an empty list is still written as [].
  const std::string bare = rt::SerializeWebResponse(Outer{});
  EXPECT_EQ(bare.find("\"one\""), std::string::npos) << bare;
  EXPECT_EQ(bare.find("\"when\""), std::string::npos) << bare;
  EXPECT_NE(bare.find(R"("many":[])"), std::string::npos) << bare;
}

}  // namespace
