/*
 * Builds the leaderboard as a screen laid over the scene that opened it: three tabs with a
 * scrolling list for each, the player's own rank below, and a spinner. The widgets are made first
 * and then handed to a LeaderboardController, whose events drive what is wired here. Fetch events
 * run the spinner, and onListShown recolours the tabs, sets the empty-list text, scrolls back to
 * the start and writes a trace record.
 */
#include "scenes/menu/LeaderboardScene.h"

#include <array>

#include "leaderboard/LeaderboardController.h"
#include "platform/input/Input.h"
#include "platform/render/UiEvents.h"
#include "platform/runtime/Trace.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/GameSettings.h"
#include "scenes/SceneData.h"
#include "scenes/menu/MenuWidgets.h"

namespace scenes {

using namespace menu;

namespace {

// Names for the trace record; a value outside the three cases gives an empty string.
const char* FilterName(LeaderboardFilter f) {
  switch (f) {
    case LeaderboardFilter::Monthly: return "monthly";
    case LeaderboardFilter::All: return "all";
    case LeaderboardFilter::Event: return "event";
  }
  return "";
}

// One leaderboard row: the rank on the medallion, the name, the score, and the highlight
// laid over the player's own rows.
std::shared_ptr<rt::Prefab> RowTemplate(std::shared_ptr<Orvik::ProfileSO> profile) {
  // The lambda holds its own share of the profile, so the profile lives as long as the template
  // does.
  return std::make_shared<rt::Prefab>("RankRow", [profile](rt::GameObject& row) {
    rt::Scene& scene = row.scene();
    auto& rect = row.AddComponent<rt::RectTransform>();
    rect.sizeDelta = {600, 72};
    row.AddComponent<rt::Image>().sprite = std::string("rank_row");
    auto& highlight = Widget(scene, "Highlight", &row.transform(), {0, 0}, {600, 72}).AddComponent<rt::Image>();
    highlight.sprite = std::string("rank_row_highlight");
    // The highlight covers the whole 600 by 72 row, so it must let presses through to what lies
    // beneath.
    highlight.raycastTarget = false;
    auto& view = row.AddComponent<View_RankScore>();
    view._rankIndex = Label(scene, "Rank", row.transform(), {-256, 0}, {60, 56}, 24, "");
    view._rankName = Label(scene, "Name", row.transform(), {-40, 0}, {330, 56}, 26, "");
    view._rankScore = Label(scene, "Score", row.transform(), {165, 0}, {140, 56}, 28, "", {0.96f, 0.42f, 0.12f, 1});
    view._rankHighlight = highlight;
    view._userData = profile;
  });
}

// Back on the leaderboard leaves it, as its exit button does (the panel service's own back
// handling is off while it is open).
class BackKeyExit : public rt::Component {
 public:
  rt::Ref<rt::Button> exit;
  void Update() override {
    if (!rt::Input::Get().GetKeyDown(rt::kBackKey) || !exit) return;
    // The key is claimed before the click, while this screen is surely still there. Going through
    // the button's own Click gives both ways out the same path.
    if (auto* ui = rt::UiEvents::Find()) ui->ClaimBackKey();
    exit->Click();
  }
};

}  // namespace

// The lists and buttons must exist before the controller's fields are filled, and the listeners at
// the end keep pointers to them, so those widgets have to stay for as long as the controller can
// raise its events.
void BuildLeaderboardScene(rt::Scene& scene) {
  const auto data = LoadSceneData("menu/leaderboard.json");
  const Texts text(data);
  MenuSounds(false);
  auto profile = Orvik::ProfileSO::Load();

  // Over the calling scene: a dimmed screen that keeps presses from reaching it.
  auto& root = Backdrop(scene, "Leaderboard", nullptr, "", {0.1f, 0.05f, 0.02f, 0.6f});
  OnLayer(root, data.value("layer", 100));
  auto& card = Widget(scene, "Card", &root.transform(), {0, -10}, {680, 1160});
  card.AddComponent<rt::Image>().sprite = std::string("form_card");
  auto& ct = card.transform();
  CardTitle(scene, ct, 1160, text("title"));
  auto& exit = IconButton(scene, "ExitButton", ct, {-290, 520}, "button_back", 104);

  auto& monthlyTab = TextButton(scene, "TabMonthly", ct, {-210, 400}, {200, 96}, "tab_on", text("monthly"), 30);
  auto& totalTab = TextButton(scene, "TabTotal", ct, {0, 400}, {200, 96}, "tab_off", text("total"), 30);
  auto& eventTab = TextButton(scene, "TabEvent", ct, {210, 400}, {200, 96}, "tab_off", text("event"), 30);

  auto rows = RowTemplate(profile);
  // Borrowed pointers to components the scene owns; copying a List copies no widgets.
  struct List {
    rt::UIPanel* panel;
    View_RankWindow* window;
  };
  auto makeList = [&](const char* name) {
    auto& panel = Panel(scene, "Leaderboard", name, ct, {0, -40}, {620, 760}, "");
    // Must stay the panel's first child: the onListShown listener finds this label as
    // children()[0] and writes the empty-list text into it.
    Label(scene, "Empty", panel.transform(), {0, 300}, {560, 60}, 26, "");
    auto& view = Widget(scene, "Rows", &panel.transform(), {0, 0}, {620, 760});
    auto& hit = view.AddComponent<rt::Image>();  // catches the wheel and drags over the gaps
    hit.sprite = rt::Sprite{};
    // Invisible, but still an image that can be hit; without it, a drag that starts between two
    // rows would have nothing to land on.
    hit.color = rt::Color::Clear();
    auto& scroll = view.AddComponent<rt::ScrollRect>();
    scroll.spacing = 3;
    scroll.padding = 4;
    auto& window = panel.gameObject().AddComponent<View_RankWindow>();
    // The three windows share one row template.
    window.rankRowTemplate = rows;
    window.rankScoreContentParent = view;
    window.windowElement = panel;
    return List{&panel, &window};
  };
  List monthly = makeList("Monthly"), total = makeList("Total"), event = makeList("Event");
  // A child of the event panel, so it shows and hides together with that list.
  auto& closeEvent = TextButton(scene, "CloseEventButton", event.panel->transform(), {0, -330}, {360, 100},
                                "button_wide_blue", text("closeEvent"), 30);

  auto& own = Widget(scene, "OwnRank", &ct, {0, -475}, {640, 110});
  own.AddComponent<rt::Image>().sprite = std::string("rank_own");
  Label(scene, "Caption", own.transform(), {-190, 22}, {220, 40}, 22, text("ownRank"), rt::Color::White());
  auto& ownView = own.AddComponent<View_UserRank>();
  ownView._rankIndex = Label(scene, "Rank", own.transform(), {-230, -14}, {120, 50}, 32, "", rt::Color::White());
  ownView._rankName = Label(scene, "Name", own.transform(), {0, -4}, {300, 50}, 30, "", rt::Color::White());
  ownView._rankScore = Label(scene, "Score", own.transform(), {220, -4}, {160, 50}, 32, "", rt::Color::White());
  ownView._userData = profile;

  auto& busy = Spinner(scene, "Busy", &ct, {250, -475}, {72, 72});
  // Hidden until the first fetch starts; from then on the request count below decides.
  busy.SetActive(false);

  auto& controller = root.AddComponent<LeaderboardController>();
  controller.Rank_Monthly = *monthly.panel;
  controller.Rank_Total = *total.panel;
  controller.Rank_Event = *event.panel;
  controller.rank_User = ownView;
  controller.Button_MonthlyRank = monthlyTab;
  controller.Button_TotalRank = totalTab;
  controller.Button_EventLeaderboard = eventTab;
  controller.Button_CloseEventLeaderboard = closeEvent;
  controller.Button_Exit = exit;
  controller.monthlyLeaderboard = *monthly.window;
  controller.totalLeaderboard = *total.window;
  controller.eventLeaderboard = *event.window;
  controller.userProfileData = profile;
  controller.hostURI = Settings().serverBase;
  controller.leaderboardURI = data.value("leaderboardURI", std::string("get_leaderboard/highscore"));
  root.AddComponent<BackKeyExit>().exit = exit;

  // A spinner while requests are out; the tab of the list on screen is the bright one, and
  // an empty list says so.
  auto out = std::make_shared<int>(0);
  controller.OnFetchLeaderboardDataStartedEvent.AddListener([out, &busy] {
    ++*out;
    busy.SetActive(true);
  });
  controller.OnFetchLeaderboardDataCompletedEvent.AddListener([out, &busy] {
    // A completion with no matching start would bring the count to -1; setting it back to 0 lets
    // the next start count from 1 again.
    if (--*out <= 0) *out = 0, busy.SetActive(false);
  });
  const std::string emptyText = text("empty");
  // The order here and in `lists` must match the numeric values of LeaderboardFilter, which is
  // used directly as the index and is not range-checked. A new filter needs a tab and a list at
  // its own position, and the array size and loop bound raised to fit.
  rt::Button* tabs[] = {&monthlyTab, &totalTab, &eventTab};
  controller.onListShown.AddListener([tabs, lists = std::array<List, 3>{monthly, total, event}, emptyText](
                                         LeaderboardFilter filter, const ZUPLeaderboardResponse& answer,
                                         const ZUPHighscoreData& ownRecord) {
    // All three tabs are set each time, so the one that was bright before goes dark without having
    // to be remembered.
    for (std::size_t i = 0; i < 3; ++i)
      tabs[i]->gameObject().GetComponent<rt::Image>()->sprite = std::string(i == std::size_t(filter) ? "tab_on" : "tab_off");
    const List& list = lists[std::size_t(filter)];
    // Written on both outcomes, so a list that has gained rows loses its old message.
    if (auto* label = list.panel->gameObject().transform().children()[0]->gameObject().GetComponent<rt::Text>())
      label->text = answer.data.empty() ? emptyText : "";
    // Puts the list back at its start; otherwise it would keep the offset left from the last time
    // it was scrolled.
    if (auto* view = list.window->rankScoreContentParent.get())
      if (auto* scroll = view->GetComponent<rt::ScrollRect>()) scroll->SetOffset(0);
    rt::Trace::Emit("leaderboard", {{"filter", FilterName(filter)},
                                    {"rows", std::int64_t(answer.data.size())},
                                    {"own_rank", ownRecord.ranking},
                                    {"own_score", ownRecord.score}});
  });
}

}  // namespace scenes
