// The leaderboard scene as the game builds it, against a scripted game server, and the
// event banner's date label.
#include <gtest/gtest.h>

#include <memory>

#include "leaderboard/LeaderboardController.h"
#include "leaderboard/View_Event.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/render/Screen.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/runtime/Log.h"
#include "scenes/GameSettings.h"
#include "scenes/menu/LeaderboardScene.h"
#include "scenes/shell/ShellScenes.h"
#include "server/backend/BackendController.h"
#include "shell/SceneController.h"

namespace {

using Answer = rt::FakeHttpTransport::Answer;
const std::string kBase = "http://game.test/api/";
// Built from kBase, so it must stay below it: constants in one source file are initialised in the
// order they are written.
const std::string kBoard = kBase + "get_leaderboard/highscore";

// All values are text, as in the server's JSON, which lets a case send "-" for a rank. The
// pointers own nothing, so the strings behind them must outlive the entry.
struct Entry {
  const char* rank;
  const char* id;
  const char* name;
  const char* score;
};

// Nothing is escaped, so a quote or backslash in a value would break the JSON.
std::string EntryJson(const Entry& e) {
  return std::string(R"({"ranking":")") + e.rank + R"(","id_player":")" + e.id + R"(","name":")" + e.name +
         R"(","score":")" + e.score + "\"}";
}

// Without `mine` the myranking key is left out altogether, not sent as null. The filter in the
// answer stays "monthly" even when a test uses it for another tab.
std::string Board(std::vector<Entry> rows, std::optional<Entry> mine) {
  std::string list;
  for (auto& e : rows) list += (list.empty() ? "" : ",") + EntryJson(e);
  std::string out = R"({"status":"true","code":"200","message":"ok","filter":"monthly","highscore":[)" + list + "]";
  if (mine) out += R"(,"myranking":)" + EntryJson(*mine);
  return out + "}";
}

// The first `n` places, with the player (id 7) at place `own` (0: not among them).
std::vector<Entry> Places(int n, int own) {
  // Static because the returned entries point into these strings. The next call clears them, so
  // turn a result into JSON with Board() before calling again.
  static std::vector<std::string> texts;
  texts.clear();
  texts.reserve(std::size_t(n) * 3);
  std::vector<Entry> rows;
  for (int i = 1; i <= n; ++i) {
    texts.push_back(std::to_string(i));
    // Other players get IDs from 101 up, which cannot collide with the player's 7.
    texts.push_back(i == own ? "7" : std::to_string(100 + i));
    // Scores fall as places rise: place 3 has 997, place 10 has 990. The expected values in the
    // tests rely on this.
    texts.push_back(std::to_string(1000 - i));
  }
  // Pointers are taken in a second loop, when no push_back can move the strings any more.
  for (int i = 0; i < n; ++i)
    rows.push_back({texts[std::size_t(i) * 3].c_str(), texts[std::size_t(i) * 3 + 1].c_str(),
                    i + 1 == own ? "Putu" : "Pemain", texts[std::size_t(i) * 3 + 2].c_str()});
  return rows;
}

struct Shown {
  std::string rank, name, score;
};

// Each test gets its own engine and fake transport, while the log, settings and backend transport
// are static and are therefore set again in the constructor. A test calls Open() first, then
// scripts further answers before the clicks that request them.
class LeaderboardSceneTest : public ::testing::Test {
 protected:
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  std::shared_ptr<rt::FakeHttpTransport> http = std::make_shared<rt::FakeHttpTransport>();
  // Owned by the scene: null until Open() succeeds, and not to be used after the leaderboard scene
  // has been unloaded.
  LeaderboardController* board = nullptr;
  std::shared_ptr<Orvik::ProfileSO> profile = Orvik::ProfileSO::Load();

  LeaderboardSceneTest() {
    // The log outlives a test, so old lines would satisfy Contains() and spoil Count().
    rt::Log::Clear();
    scenes::Settings().serverBase = kBase;
    BackendController::SetTransport(http);
    rt::RenderSettings settings;
    rt::Screen::Install(engine, settings, rt::MakeHeadlessDisplay(settings));
    // ID 7 is the one Places() gives to the player's row, which is how the board recognises it.
    profile->SetData("Putu", "7", "K7", "Bali");
    scenes::RegisterShellScenes(engine.scenes());
    engine.scenes().Register("Caller", [](rt::Scene& s) { s.CreateObject("Caller"); });
    engine.scenes().Register(scenes::kLeaderboardScene, scenes::BuildLeaderboardScene);
    engine.scenes().LoadScene("Caller");
    driver.Step();
  }
  void Open(const std::string& firstAnswer) {
    // Scripted before the scene change because the leaderboard requests its first list on opening,
    // without a click.
    http->Script(kBoard, Answer::Ok(firstAnswer));
    SceneController::GoToSceneAsync("Caller", scenes::kLeaderboardScene, false);
    // Waits for the loading scene to go as well as for the board to arrive. A failed assert leaves
    // only Open(), not the calling test, and `board` then stays null.
    ASSERT_TRUE(driver.RunUntil([&] { return engine.scenes().GetSceneByName(scenes::kLeaderboardScene) &&
                                             !engine.scenes().GetSceneByName("xx-Loading"); }, 20));
    // The wait above ends with the scene change; this gives the reply time to be handled and the
    // rows to be built.
    driver.RunFor(1);
    board = engine.scenes().GetSceneByName(scenes::kLeaderboardScene)->FindComponent<LeaderboardController>();
  }
  Shown OwnRow() const {
    auto* row = board->rank_User.get();
    return {row->_rankIndex->text, row->_rankName->text, row->_rankScore->text};
  }
  // One flag for each row, in list order, so a test can compare the whole pattern at once.
  std::vector<bool> Highlights(View_RankWindow& list) const {
    std::vector<bool> out;
    for (auto& r : list.rankScoreList) out.push_back(r->_rankHighlight->enabled());
    return out;
  }
};

TEST_F(LeaderboardSceneTest, OpensOverTheCallerWithTheMonthlyListAndGoesBack) {
  Open(Board(Places(10, 3), Entry{"3", "7", "Putu", "997"}));
  ASSERT_NE(board, nullptr);
  EXPECT_NE(engine.scenes().GetSceneByName("Caller"), nullptr) << "the calling scene stays loaded";
  EXPECT_TRUE(board->Rank_Monthly->IsVisible());
  ASSERT_EQ(board->monthlyLeaderboard->rankScoreList.size(), 10u);
  EXPECT_EQ(board->monthlyLeaderboard->rankScoreList[9]->_rankIndex->text, "10") << "rows in the server's order";
  // The filter is the last form field of the request; the front request is the one sent on
  // opening.
  EXPECT_EQ(http->Requests().front().request.form.back().value, "monthly");
  // The board switches the back button off while it is open, and leaving must switch it on again,
  // as checked at the end.
  EXPECT_FALSE(rt::PanelService::Get().BackButtonEnabled());
  board->Button_Exit->Click();
  ASSERT_TRUE(driver.RunUntil([&] { return !engine.scenes().GetSceneByName(scenes::kLeaderboardScene); }, 20));
  EXPECT_NE(engine.scenes().GetSceneByName("Caller"), nullptr);
  EXPECT_TRUE(rt::PanelService::Get().BackButtonEnabled());
}

struct OwnRankCase {
  const char* what;
  int place;            // of the player in the list, 0: not in it
  std::optional<Entry> mine;
  Shown expected;
  // Text that must appear in the log. It shows the rank the code worked out, which a blank row
  // cannot.
  const char* log;
};

class OwnRankTest : public LeaderboardSceneTest, public ::testing::WithParamInterface<OwnRankCase> {};

TEST_P(OwnRankTest, TheOwnRankRowShowsPlacesAfterNineAndStaysBlankInTheTopNine) {
  const OwnRankCase& c = GetParam();
  // Twelve rows, so that the list reaches past place nine, where the own row starts to be filled.
  Open(Board(Places(12, c.place), c.mine));
  Shown row = OwnRow();
  EXPECT_EQ(row.rank, c.expected.rank) << c.what;
  EXPECT_EQ(row.name, c.expected.name) << c.what;
  EXPECT_EQ(row.score, c.expected.score) << c.what;
  // For place 3 the row is blank, which would also be so if nothing had run; the logged rank rules
  // that out.
  EXPECT_TRUE(rt::Log::Contains(c.log)) << c.what;
  EXPECT_TRUE(rt::Log::Contains("Init User data"));
}

// The own row is filled from the matching list row or from myranking. At place 10 there is no
// myranking, so 990 comes from the list (1000 - 10). A rank of "0" or "-" is logged as 9999, which
// is past nine, so the row is filled and shows the text as sent. With no record at all, the name
// comes from the profile and the rest are dashes.
INSTANTIATE_TEST_SUITE_P(
    Table, OwnRankTest,
    ::testing::Values(
        OwnRankCase{"place 3: blank, the list shows it", 3, Entry{"3", "7", "Putu", "997"}, {"", "", ""}, "Rank : 3"},
        OwnRankCase{"place 10 in the list", 10, std::nullopt, {"10", "Putu", "990"}, "Identical ID Found!!"},
        OwnRankCase{"not in the list, 57th", 0, Entry{"57", "7", "Putu", "120"}, {"57", "Putu", "120"},
                    "Not On Leaderboard, Set User Rank"},
        OwnRankCase{"ranking 0 counts as unranked", 0, Entry{"0", "7", "Putu", "5"}, {"0", "Putu", "5"}, "Rank : 9999"},
        OwnRankCase{"no score yet", 0, Entry{"-", "7", "Putu", "-"}, {"-", "Putu", "-"}, "Rank : 9999"},
        OwnRankCase{"no own record: the profile's name", 0, std::nullopt, {"-", "Putu", "-"}, "Rank : 9999"}));

TEST_F(LeaderboardSceneTest, EveryRowOfThePlayerIsHighlightedAndTheLastOneIsTheOwnRecord) {
  // ID 7 appears twice, at places 10 and 12, both past nine so that the own row is not left blank.
  // No myranking is sent, so its name can only come from the list.
  Open(Board({{"10", "7", "Putu", "50"}, {"11", "8", "Sari", "40"}, {"12", "7", "Putu B", "30"}}, std::nullopt));
  EXPECT_EQ(Highlights(*board->monthlyLeaderboard), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(OwnRow().name, "Putu B");
  // Two matches logged: the search goes on after the first, which is why the later row wins.
  EXPECT_EQ(rt::Log::Count("Identical ID Found!!"), 2u);
}

TEST_F(LeaderboardSceneTest, TabsFillTheirOwnListsAndARefusedAnswerChangesNothing) {
  Open(Board(Places(4, 0), std::nullopt));
  int completed = 0;
  // Added after Open(), so the first monthly fetch is not counted.
  board->OnFetchLeaderboardDataCompletedEvent.AddListener([&] { ++completed; });
  http->Script(kBoard, Answer::Ok(Board(Places(6, 2), std::nullopt)));
  board->Button_TotalRank->Click();
  driver.RunFor(1);
  EXPECT_TRUE(board->Rank_Total->IsVisible());
  EXPECT_FALSE(board->Rank_Monthly->IsVisible());
  EXPECT_EQ(board->totalLeaderboard->rankScoreList.size(), 6u);
  EXPECT_EQ(board->monthlyLeaderboard->rankScoreList.size(), 4u) << "each list keeps its rows";
  http->Script(kBoard, Answer::Ok(R"({"status":"false","code":"no_event","message":"no event"})"));
  board->Button_EventLeaderboard->Click();
  driver.RunFor(1);
  EXPECT_TRUE(board->Rank_Total->IsVisible()) << "the refused event list leaves the shown list";
  EXPECT_FALSE(board->Rank_Event->IsVisible());
  // One for the total list and one for the refused event list: the event also fires when the
  // server refuses, so listeners cannot take it as proof of new rows.
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(http->Requests().back().request.form.back().value, "event");
}

TEST_F(LeaderboardSceneTest, ClosingTheEventListBeforeItsAnswerRunsBothRequestsAndTheLastReplyWins) {
  Open(Board(Places(2, 0), std::nullopt));
  // Answers are handed out in the order scripted: this one to the event request, the next to the
  // monthly request that closing sends.
  http->Script(kBoard, Answer::Ok(Board(Places(3, 0), std::nullopt), 30));  // the event answer comes late
  http->Script(kBoard, Answer::Ok(Board(Places(5, 0), std::nullopt), 0));
  board->Button_EventLeaderboard->Click();
  board->CloseEventLeaderboard();  // its button lies on the event list, not on screen yet
  driver.RunFor(2);
  // The request from opening plus the two here; closing does not cancel the event request.
  EXPECT_EQ(http->CountTo(kBoard), 3u);
  // Each reply shows its own list when it arrives, so the late one brings the event list back
  // although it was closed.
  EXPECT_TRUE(board->Rank_Event->IsVisible()) << "the event reply arrived last";
  EXPECT_EQ(board->monthlyLeaderboard->rankScoreList.size(), 5u);
  EXPECT_EQ(board->eventLeaderboard->rankScoreList.size(), 3u);
}

TEST_F(LeaderboardSceneTest, AnEmptyListIsShownEmptyWithTheOwnRankFromTheRecord) {
  // With no rows to match, the own row depends on myranking alone; 57 is past nine, so it is
  // shown.
  Open(Board({}, Entry{"57", "7", "Putu", "12"}));
  EXPECT_TRUE(board->Rank_Monthly->IsVisible());
  EXPECT_TRUE(board->monthlyLeaderboard->rankScoreList.empty());
  EXPECT_EQ(OwnRow().rank, "57");
}

TEST(EventDateLabelTest, ShowsStartDayAndMonthThenEndDayMonthAndYear) {
  auto date = [](const char* text) { return *DateTimeOffset::FromWireText(text); };
  EXPECT_EQ(View_Event::DateLabel(date("2019-08-05T00:00:00+07:00"), date("2019-09-20T00:00:00+07:00")),
            "EVENT 5 Aug - 20 Sep 2019");
  EXPECT_EQ(View_Event::DateLabel(date("2020-03-01T00:00:00+07:00"), date("2020-03-31T00:00:00+07:00")),
            "EVENT 1 Mar - 31 Mar 2020");
  // Dates without time or zone are read too. The year printed is that of the end date, 2024,
  // although the event starts in 2023.
  EXPECT_EQ(View_Event::DateLabel(date("2023-12-28"), date("2024-01-04")), "EVENT 28 Dec - 4 Jan 2024")
      << "the start year is not shown";
}

TEST_F(LeaderboardSceneTest, TheEventBannerIsUsableOnlyWhileTheServerNamesAnEvent) {
  const std::string address = kBase + "Get_master_event/Get_masterevent";
  struct Case {
    Answer answer;
    bool interactable;
    const char* label;
  };
  const std::string running =
      R"({"status":"true","code":"200","message":"ok","active_status":"1","all_master_event":[{"id_event":3,"nama":"Lomba","date_start":"2019-08-05T00:00:00+07:00","date_end":"2019-09-20T00:00:00+07:00","active_status":1}]})";
  // Only the answer with status "false" disables the button; an empty event list or a failed
  // connection leaves it usable. "scene text" is what the label starts with, so finding it again
  // shows that no date was written.
  for (const Case& c : {Case{Answer::Ok(running), true, "EVENT 5 Aug - 20 Sep 2019"},
                        Case{Answer::Ok(R"({"status":"false","all_master_event":[]})"), false, "scene text"},
                        Case{Answer::Ok(R"({"status":"true","all_master_event":[]})"), true, "scene text"},
                        Case{Answer::Failure("Couldn't connect"), true, "scene text"}}) {
    http->Script(address, c.answer);
    // The banner goes into the calling scene, which the fixture has already loaded; the
    // leaderboard itself is not opened here.
    auto& o = engine.scenes().GetSceneByName("Caller")->CreateObject("Banner");
    auto& button = o.AddComponent<rt::Button>();
    auto& label = o.AddComponent<rt::Text>();
    label.text = "scene text";
    auto& view = o.AddComponent<View_Event>();
    // Set before the engine runs again, since the view needs the address for the request it makes
    // during RunFor().
    view.hostURI = kBase;
    view.textEventDate = label;
    driver.RunFor(1);
    EXPECT_EQ(button.interactable, c.interactable) << c.label;
    EXPECT_EQ(label.text, c.label);
    // Each round removes its banner and steps the engine, so that a leftover view cannot take the
    // next round's answer.
    rt::Component::Destroy(o);
    driver.Step();
  }
}

}  // namespace
