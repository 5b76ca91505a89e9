/*
 * Decodes sample server answers from JSON text and compares them with records built by hand. One
 * shared case list drives both the decoding test and the round-trip test: each expected record
 * sits in a variant, and std::visit recovers its type, which also chooses the type the text is
 * decoded as. Further tests fix when an answer counts as a success, how freely member names and
 * scalar types are matched, and which shapes are refused. The closing tests check the default
 * hosting data and how a host and a path are joined into a request address.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "platform/json/WebResponse.h"
#include "server/protocol/HostingData.h"
#include "server/protocol/ZUPResponses.h"

namespace {

using AnyAnswer = std::variant<ZUPRegisterResponse, ZUPScoreResponse, ZUPLoginResponse, ZUPProfileResponse,
                               ZUPLeaderboardResponse, ZUPResponseLocation, ZUPResponseGameEvent,
                               ZUPVersionResponse, ZUPAdsResponse>;

// Sets the three envelope texts and leaves the rest of T at its defaults. A payload member the
// caller does not fill in afterwards therefore states an expectation too: decoding must leave it
// equal to the default.
template <class T>
T WithEnvelope(std::string status, std::string code, std::string message) {
  T r;
  r.status = std::move(status);
  r.code = std::move(code);
  r.message = std::move(message);
  return r;
}

// The offset is in minutes, so +07:00 is passed as 7 * 60 = 420. Fractions of a second have no
// parameter and keep their default.
DateTimeOffset Date(int y, int mo, int d, int h, int mi, int s, int offset) {
  DateTimeOffset t;
  t.year = y;
  t.month = mo;
  t.day = d;
  t.hour = h;
  t.minute = mi;
  t.second = s;
  t.offsetMinutes = offset;
  return t;
}

// The text is a view and owns no characters. The cases pass string literals, which live as long as
// the program; a temporary std::string here would leave the view dangling once the list is built.
struct AnswerCase {
  const char* label;
  std::string_view text;
  AnyAnswer expected;
};

// Both the decoding test and the round-trip test walk this list, so a case added here is checked
// in both directions. The record type given as the expected value decides which decoder reads the
// text.
std::vector<AnswerCase> AnswerCases() {
  std::vector<AnswerCase> cases;

  cases.push_back({"register success", R"({"status":"true","code":"200","message":"Register success"})",
                   WithEnvelope<ZUPRegisterResponse>("true", "200", "Register success")});
  // The code arrives as the JSON number 409 and must come out as the text "409", because the
  // record keeps it as text.
  cases.push_back({"register refused", R"({"status":"false","code":409,"message":"Name already taken"})",
                   WithEnvelope<ZUPRegisterResponse>("false", "409", "Name already taken")});
  // The record has no place for "extra", so the decoder must skip the whole nested object without
  // failing.
  cases.push_back({"score", R"({"status":"true","code":"200","message":"Score submitted","extra":{"x":1}})",
                   WithEnvelope<ZUPScoreResponse>("true", "200", "Score submitted")});

  auto login = WithEnvelope<ZUPLoginResponse>("true", "200", "Login success");
  // The first player's numeric id and tnc become the texts "1024" and "1". The second player has
  // no kode and no tnc, which gives empty texts, while the missing token stays unset instead of
  // becoming empty.
  login.data = {{"1024", "Budi Santoso", "BS-0007", "Jawa Timur", "1", std::nullopt}, {"7", "Sari", "", "Bali", "", std::nullopt}};
  cases.push_back({"login with numbers for ids",
                   R"({"status":"true","code":"200","message":"Login success","data":[
                        {"id_player":1024,"name":"Budi Santoso","kode":"BS-0007","prov":"Jawa Timur","tnc":1},
                        {"id_player":"7","name":"Sari","prov":"Bali"}]})",
                   login});
  auto with_token = WithEnvelope<ZUPLoginResponse>("true", "200", "logged in");
  // The token is optional, so this case shows it holding a value, next to the case above where it
  // is unset. The 64 characters built here must match the literal in the answer exactly.
  with_token.data = {{"5", "Ayu", "2EUCK6", "Bali", "1", std::string(64, 'f')}};
  cases.push_back({"login with a sign-in token",
                   R"({"status":"true","code":"200","message":"logged in","data":[
                        {"id_player":"5","name":"Ayu","kode":"2EUCK6","prov":"Bali","tnc":"1","token":")"
                   "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff" R"("}]})",
                   with_token});
  // A refusal may leave "data" out altogether; the player list then stays empty and decoding still
  // succeeds.
  cases.push_back({"login refused without data", R"({"status":"false","code":"404","message":"not found"})",
                   WithEnvelope<ZUPLoginResponse>("false", "404", "not found")});

  auto profile = WithEnvelope<ZUPProfileResponse>("true", "200", "ok");
  // Here "data" is one object holding two nested records, not a list. The ranking 57 and the score
  // 1830 are JSON numbers in the answer and texts in the record.
  profile.data = ProfileRankData{ZUPProfileData{"1024", "Budi", "BS-0007", "Jawa Timur", "1", std::nullopt},
                                 ZUPRankData{"57", "1024", "Budi", "1830"}};
  cases.push_back({"profile",
                   R"({"status":"true","code":"200","message":"ok","data":{
                        "profile":{"id_player":"1024","name":"Budi","kode":"BS-0007","prov":"Jawa Timur","tnc":"1"},
                        "my_rank":{"ranking":57,"id_player":"1024","name":"Budi","score":1830}}})",
                   profile});

  auto board = WithEnvelope<ZUPLeaderboardResponse>("true", "200", "ok");
  // The second row has bare numbers where the first has quoted ones, so one list mixes both forms
  // and must still give uniform texts. The player's own row is read from "myranking", beside the
  // list, into userData.
  board.data = {{"1", "7", "Sari", "9000"}, {"2", "1024", "Budi", "1830"}};
  board.userData = ZUPHighscoreData{"2", "1024", "Budi", "1830"};
  cases.push_back({"leaderboard",
                   R"({"status":"true","code":"200","message":"ok",
                       "highscore":[{"ranking":"1","id_player":"7","name":"Sari","score":"9000"},
                                    {"ranking":2,"id_player":1024,"name":"Budi","score":1830}],
                       "myranking":{"ranking":"2","id_player":"1024","name":"Budi","score":"1830"}})",
                   board});

  // The answer has no code or message, so both are expected as empty text. An empty "highscore"
  // list must not keep the player's own row from being read.
  auto emptyBoard = WithEnvelope<ZUPLeaderboardResponse>("true", "", "");
  emptyBoard.userData = ZUPHighscoreData{"57", "1024", "Budi", "300"};
  cases.push_back({"leaderboard with an empty list",
                   R"({"status":"true","highscore":[],"myranking":{"ranking":57,"id_player":"1024","name":"Budi","score":"300"}})",
                   emptyBoard});
  // With "myranking" missing, userData is left as a new record has it, so a caller can meet a
  // successful board that has no row for the player.
  cases.push_back({"leaderboard without own rank", R"({"status":"true","highscore":[]})",
                   WithEnvelope<ZUPLeaderboardResponse>("true", "", "")});

  auto location = WithEnvelope<ZUPResponseLocation>("true", "200", "ok");
  location.data = {{"11", "Aceh"}, {"35", "Jawa Timur"}, {"51", "Bali"}};
  cases.push_back({"province list",
                   R"({"status":"true","code":"200","message":"ok","data":[
                        {"id_city":"11","name":"Aceh"},{"id_city":35,"name":"Jawa Timur"},{"id_city":"51","name":"Bali"}]})",
                   location});

  auto event = WithEnvelope<ZUPResponseGameEvent>("true", "200", "ok");
  // "active_status" occurs at two levels with different types: the one beside the list is kept as
  // the text "1" in active, while the one inside each event becomes the integer ActiveStatus.
  event.active = "1";
  MasterEvent first;
  first.IdEvent = 3;
  first.Nama = "Lomba Agustus";
  // The wire text ends in +07:00, so the local time stays at midnight and the offset is 420
  // minutes; nothing is converted to UTC. The end date below carries no offset and is read with
  // offset 0.
  first.DateStart = Date(2019, 8, 5, 0, 0, 0, 7 * 60);
  first.DateEnd = Date(2019, 9, 20, 23, 59, 59, 0);
  first.ActiveStatus = 1;
  // DateEnd and ActiveStatus are left unset on purpose. The answer sends "" and "0" for them, so
  // an empty date must decode to the default date and "0" to the default status.
  MasterEvent second;
  second.IdEvent = 4;
  second.Nama = "Lomba Maret";
  second.DateStart = Date(2020, 3, 1, 0, 0, 0, 0);
  event.masterEvent = {first, second};
  cases.push_back({"game event with both active_status members",
                   R"({"status":"true","code":"200","message":"ok","active_status":"1","all_master_event":[
                        {"id_event":"3","nama":"Lomba Agustus","date_start":"2019-08-05T00:00:00+07:00",
                         "date_end":"2019-09-20 23:59:59","active_status":1},
                        {"id_event":4,"nama":"Lomba Maret","date_start":"2020-03-01","date_end":"","active_status":"0"}]})",
                   event});

  auto version = WithEnvelope<ZUPVersionResponse>("true", "200", "ok");
  // The update time stays plain text in this record; unlike the event dates, it is not parsed.
  version.data = ZUPVersionData{"4", "1.0.3", "Perbaikan", "2019-07-01 10:00:00"};
  cases.push_back({"version",
                   R"({"status":"true","code":"200","message":"ok","data":{"id_version":4,"version":"1.0.3",
                       "detail":"Perbaikan","date_update":"2019-07-01 10:00:00"}})",
                   version});
  // The payload is read whatever the status says, so a failed answer can still deliver a version.
  // The members it leaves out become empty texts.
  auto oldVersion = WithEnvelope<ZUPVersionResponse>("false", "", "");
  oldVersion.data = ZUPVersionData{"", "1.0.2", "", ""};
  cases.push_back({"version in a failure answer", R"({"status":"false","data":{"version":"1.0.2"}})", oldVersion});

  auto ads = WithEnvelope<ZUPAdsResponse>("true", "200", "ok");
  // The second banner is sent with "ID_ADV" and "Link_Adv", so ignoring case in member names must
  // also work inside list elements. Its missing name and details become empty.
  ads.data = {{"1", "Promo", "https://cdn.glintmask.test/a.png", "Biskuit baru"}, {"2", "", "http://x/b.jpg", ""}};
  cases.push_back({"banner list",
                   R"({"status":"true","code":"200","message":"ok","data":[
                        {"id_adv":"1","name_adv":"Promo","link_adv":"https://cdn.glintmask.test/a.png","details":"Biskuit baru"},
                        {"ID_ADV":2,"Link_Adv":"http://x/b.jpg"}]})",
                   ads});
  return cases;
}

TEST(AnswerRecords, DecodeRealisticAnswers) {
  for (const AnswerCase& c : AnswerCases()) {
    std::visit(
        [&](const auto& expected) {
          using T = std::decay_t<decltype(expected)>;
          auto got = rt::DeserializeWebResponse<T>(c.text);
          // ASSERT returns from the lambda only, not from the test, so a case that fails to decode
          // is reported and the loop goes on with the next one.
          ASSERT_TRUE(got) << c.label << ": " << got.Error();
          // The records are compared with == inside EXPECT_TRUE, and the message prints both as
          // JSON, so a failure shows which member differs.
          EXPECT_TRUE(got.Value() == expected)
              << c.label << "\n got:      " << rt::SerializeWebResponse(got.Value())
              << "\n expected: " << rt::SerializeWebResponse(expected);
        },
        c.expected);
  }
}

// Starts from the expected record, not from the sample text, and so checks writer and reader
// against each other. Unset optionals and empty lists must survive the trip as well, whatever form
// the writer gives them.
TEST(AnswerRecords, SerializedRecordsDecodeToThemselves) {
  for (const AnswerCase& c : AnswerCases()) {
    std::visit(
        [&](const auto& expected) {
          using T = std::decay_t<decltype(expected)>;
          const std::string text = rt::SerializeWebResponse(expected);
          auto back = rt::DeserializeWebResponse<T>(text);
          ASSERT_TRUE(back) << c.label << ": " << back.Error();
          EXPECT_TRUE(back.Value() == expected) << c.label << ": " << text;
        },
        c.expected);
  }
}

// Letter case is ignored in the name "status" but not in its value. A missing, null or differently
// typed status is no decoding error; it only makes IsSuccess() false.
TEST(AnswerRecords, SuccessOnlyForTheExactTextTrue) {
  struct Case {
    const char* text;
    bool success;
  };
  const Case cases[] = {
      {R"({"status":"true"})", true},
      {R"({"status":"true","code":"500","message":"anything","unknown":[1,{"a":null}]})", true},
      {R"({"Status":"true"})", true},
      {R"({"STATUS":"true"})", true},
      {R"({"status":"false","Status":"true"})", false},  // the exact name wins
      {R"({"status":"True"})", false},
      {R"({"status":"TRUE"})", false},
      {R"({"status":"1"})", false},
      {R"({"status":1})", false},
      {R"({"status":true})", false},  // a JSON boolean is not the text
      {R"({"status":" true"})", false},
      {R"({"status":"true "})", false},
      {R"({"status":"false"})", false},
      {R"({"status":""})", false},
      {R"({"status":null})", false},
      {R"({})", false},
      {R"({"code":"200","message":"true"})", false},
  };
  for (const Case& c : cases) {
    auto r = rt::DeserializeWebResponse<ZUPRegisterResponse>(c.text);
    // This assertion sits in the test body itself, so the first text that fails to decode ends the
    // whole test.
    ASSERT_TRUE(r) << c.text << ": " << r.Error();
    EXPECT_EQ(r->IsSuccess(), c.success) << c.text << " status=\"" << r->status << "\"";
  }
  // Shows why a JSON boolean is no success: true is turned into the text "True", with a capital T,
  // which differs from "true".
  auto boolean = rt::DeserializeWebResponse<ZUPLoginResponse>(R"({"status":true})");
  ASSERT_TRUE(boolean);
  EXPECT_EQ(boolean->status, "True");
}

TEST(AnswerRecords, EveryAnswerReadsItsEnvelopeTheSameWay) {
  // The values are empty and never compared. Each one only carries its type into the visitor, so a
  // new answer type needs an entry here to have its envelope checked.
  AnyAnswer kinds[] = {ZUPRegisterResponse{}, ZUPScoreResponse{},     ZUPLoginResponse{},
                       ZUPProfileResponse{},  ZUPLeaderboardResponse{}, ZUPResponseLocation{},
                       ZUPResponseGameEvent{}, ZUPVersionResponse{},  ZUPAdsResponse{}};
  for (const AnyAnswer& kind : kinds) {
    std::visit(
        [](const auto& sample) {
          using T = std::decay_t<decltype(sample)>;
          auto ok = rt::DeserializeWebResponse<T>(R"({"Status":"true","CODE":"200","Message":"fine"})");
          ASSERT_TRUE(ok) << ok.Error();
          EXPECT_TRUE(ok->IsSuccess());
          EXPECT_EQ(ok->code, "200");
          EXPECT_EQ(ok->message, "fine");
          auto no = rt::DeserializeWebResponse<T>(R"({"status":"True"})");
          ASSERT_TRUE(no) << no.Error();
          EXPECT_FALSE(no->IsSuccess());
        },
        kind);
  }
}

// Scalars may replace one another, but an object, a list and a scalar may not. A failed decode
// must also explain itself, hence the check for a non-empty error.
TEST(AnswerRecords, WrongShapesOfKnownMembersFailTheDecode) {
  const char* leaderboard[] = {
      R"({"status":"true","highscore":{"ranking":"1"}})",
      R"({"status":"true","highscore":["1"]})",
      R"({"status":"true","myranking":[]})",
      R"({"status":{"value":"true"}})",
      R"([{"status":"true"}])",
      "",
      "<!DOCTYPE html><html><body>Server Error</body></html>",
  };
  for (const char* text : leaderboard) {
    auto r = rt::DeserializeWebResponse<ZUPLeaderboardResponse>(text);
    EXPECT_FALSE(r) << text;
    EXPECT_FALSE(r.Error().empty()) << text;
  }
  // The shapes are right here and the values are not: 2019 had no 29 February, and neither "three"
  // nor 1.5 is an integer.
  const char* events[] = {
      R"({"all_master_event":[{"date_start":"5 Aug 2019"}]})",
      R"({"all_master_event":[{"date_start":"2019-02-29"}]})",
      R"({"all_master_event":[{"id_event":"three"}]})",
      R"({"all_master_event":[{"active_status":1.5}]})",
  };
  for (const char* text : events) {
    auto r = rt::DeserializeWebResponse<ZUPResponseGameEvent>(text);
    EXPECT_FALSE(r) << text;
    // The error has to name the path down to the list index, so that a bad event can be found in a
    // long answer.
    EXPECT_NE(r.Error().find("all_master_event[0]."), std::string::npos) << r.Error();
  }
}

TEST(HostingDataAsset, DefaultsAndAddresses) {
  const HostingData d;
  EXPECT_EQ(d.VersionURI, "get_version/get");
  EXPECT_TRUE(d.AdsURI.empty()) << "the banner-list path comes from the shared data asset";
  EXPECT_TRUE(d.RegisterURI.empty() && d.LoginURI.empty() && d.LeaderboardURI.empty() && d.LocationURI.empty());
  // Only the scheme and the ending are fixed, which leaves the host itself free to change. The
  // closing slash matters because addresses are formed by plain joining.
  EXPECT_EQ(d.HostURI.substr(0, 8), "https://");
  EXPECT_EQ(d.HostURI.substr(d.HostURI.size() - 4), "api/");
  EXPECT_EQ(d.VersionAddress(), d.HostURI + "get_version/get");

  // Members missing from the asset keep their defaults: VersionURI is not in this text and still
  // holds its built-in path afterwards.
  auto asset = rt::DeserializeWebResponse<HostingData>(
      R"({"HostURI":"http://127.0.0.1:8080/api/","AdsURI":"get_ads/list"})");
  ASSERT_TRUE(asset) << asset.Error();
  EXPECT_EQ(asset->AdsAddress(), "http://127.0.0.1:8080/api/get_ads/list");
  EXPECT_EQ(asset->VersionURI, "get_version/get");
}

// No slash is added or removed at the join. A host without a closing slash gives "apix", and a
// path with a leading one gives "api//x", so both parts must be written to fit.
TEST(ServerPaths, AddressIsPlainConcatenation) {
  EXPECT_EQ(ZUPPaths::RequestAddress("https://host/api/", ZUPPaths::Register), "https://host/api/register/register_post");
  EXPECT_EQ(ZUPPaths::RequestAddress("https://host/api", "x"), "https://host/apix");
  EXPECT_EQ(ZUPPaths::RequestAddress("https://host/api/", "/x"), "https://host/api//x");
  EXPECT_EQ(ZUPPaths::Login, "login/login_post");
  EXPECT_EQ(ZUPPaths::Profile, "get_profile/profile");
  EXPECT_EQ(ZUPPaths::Ads, "get_ads/list");
}

}  // namespace
