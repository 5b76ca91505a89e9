/*
 * Checks the form fields built for each server request: their names, order and values, and then
 * the encoded body made from them. Forms are compared as whole lists, so a field that is renamed,
 * moved or added shows up as a failure. Values must enter the form exactly as given; escaping
 * happens later, in EncodeForm.
 */
#include "server/protocol/ZUPForm.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/net/HttpForm.h"

namespace {

using rt::FormField;
using rt::HttpForm;

// The player id is named "t_id_player" in the profile request but "id_player" in the leaderboard
// and score requests. The score's token is optional: without it the field is left out, not sent
// empty, and with it the field comes last.
TEST(RequestForms, FieldsInServerOrder) {
  EXPECT_EQ(ZUPForm::Register("Budi", "Jawa Timur"),
            (HttpForm{{"t_name", "Budi"}, {"t_prov", "Jawa Timur"}, {"t_tnc", "1"}}));
  EXPECT_EQ(ZUPForm::Login("Budi", "Jawa Timur"), (HttpForm{{"t_name", "Budi"}, {"t_prov", "Jawa Timur"}}));
  EXPECT_EQ(ZUPForm::Profile("1024"), (HttpForm{{"t_id_player", "1024"}}));
  EXPECT_EQ(ZUPForm::Leaderboard("1024", LeaderboardFilter::Monthly),
            (HttpForm{{"id_player", "1024"}, {"filter", "monthly"}}));
  EXPECT_EQ(ZUPForm::Score("1024", GameID::KuraKura, "150"),
            (HttpForm{{"id_player", "1024"}, {"id_game", "12"}, {"score", "150"}}));
  EXPECT_EQ(ZUPForm::Score("1024", GameID::KuraKura, "150", "ab12"),
            (HttpForm{{"id_player", "1024"}, {"id_game", "12"}, {"score", "150"}, {"token", "ab12"}}));
}

TEST(RequestForms, RegisterAlwaysAcceptsTheTerms) {
  for (const auto& [name, prov] : {std::pair{"", ""}, std::pair{"x", "-"}, std::pair{"  ", "Bali"}}) {
    const HttpForm form = ZUPForm::Register(name, prov);
    // Stops the test before form[2] could be read past the end.
    ASSERT_EQ(form.size(), 3u);
    EXPECT_EQ(form[2], (FormField{"t_tnc", "1"}));
  }
}

// Spaces, letter case, tabs and non-ASCII bytes must pass through unchanged; even an empty name is
// sent as it is.
TEST(RequestForms, NamesAndProvincesAreSentAsTyped) {
  const char* names[] = {"  Budi  ", "BUDI", "budi\tsari", "Bud\xC3\xAD", ""};
  for (const char* name : names) {
    EXPECT_EQ(ZUPForm::Login(name, " Nusa Tenggara Barat ")[0].value, name);
    EXPECT_EQ(ZUPForm::Login(name, " Nusa Tenggara Barat ")[1].value, " Nusa Tenggara Barat ");
  }
}

TEST(RequestForms, FilterInLowerCase) {
  // 7 is not one of the named filters. It is written as its decimal digits, so an unknown value
  // still gives a filter text.
  const std::pair<LeaderboardFilter, const char*> cases[] = {{LeaderboardFilter::Monthly, "monthly"},
                                                             {LeaderboardFilter::All, "all"},
                                                             {LeaderboardFilter::Event, "event"},
                                                             {static_cast<LeaderboardFilter>(7), "7"}};
  for (const auto& [filter, text] : cases) {
    EXPECT_EQ(LeaderboardFilterWireText(filter), text);
    EXPECT_EQ(ZUPForm::Leaderboard("9", filter)[1], (FormField{"filter", text}));
  }
}

TEST(RequestForms, GameNumbersAndScoreDigits) {
  const std::pair<GameID, const char*> games[] = {{GameID::KuraKura, "12"}, {GameID::Gajah, "13"},
                                                  {GameID::KupuKupu, "14"}, {GameID::Bebek, "15"},
                                                  {GameID::Ikan, "16"},     {GameID::Voze, "17"}};
  for (const auto& [game, text] : games) EXPECT_EQ(ZUPForm::Score("1", game, "0")[1], (FormField{"id_game", text}));

  // The smallest 32-bit value is included because its positive counterpart does not fit the type,
  // so code that negates first and then prints would overflow.
  const std::pair<std::int32_t, const char*> scores[] = {
      {0, "0"}, {1234567, "1234567"}, {-15, "-15"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const auto& [score, text] : scores) EXPECT_EQ(ZUPForm::ScoreText(score), text);

  EXPECT_EQ(ZUPForm::Score("1024", GameID::Voze, ZUPForm::ScoreText(0)),
            (HttpForm{{"id_player", "1024"}, {"id_game", "17"}, {"score", "0"}}));
}

// A space becomes "+", so a real plus sign must become %2B or it would be read back as a space.
// "&" and "=" are escaped because they separate fields and names.
TEST(RequestForms, EncodedBodyEscapesEveryValue) {
  EXPECT_EQ(rt::EncodeForm(ZUPForm::Register("Budi & Sari", "Jawa=Timur")),
            "t_name=Budi+%26+Sari&t_prov=Jawa%3DTimur&t_tnc=1");
  EXPECT_EQ(rt::EncodeForm(ZUPForm::Login("a+b%", "Daerah Istimewa Yogyakarta")),
            "t_name=a%2Bb%25&t_prov=Daerah+Istimewa+Yogyakarta");
  // Mixes separators, a percent sign, multi-byte characters and a newline; decoding the encoded
  // body must give back an equal form.
  const HttpForm awkward = ZUPForm::Register("Bud\xC3\xAD & S=ri+?#/%", "\xE6\x9D\xB1\xE4\xBA\xAC\n");
  EXPECT_EQ(rt::DecodeForm(rt::EncodeForm(awkward)), awkward);
}

}  // namespace
