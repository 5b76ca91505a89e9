/*
 * Drives the leaderboard screen from button presses to filled lists. Each tab handler calls
 * FetchLeaderboard with its filter, and an accepted reply goes to Fill, which updates the own-rank
 * row, fills the chosen list, switches panels and then fires onListShown. The first list is loaded
 * by a simulated press one frame after Start, so it takes the same path. Button listeners are
 * added in OnEnable and removed in OnDisable.
 */
#include "leaderboard/LeaderboardController.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"
#include "server/backend/BackendController.h"
#include "shell/SceneController.h"

void LeaderboardController::OnEnable() {
  auto attach = [this](rt::Ref<rt::Button>& button, void (LeaderboardController::*handler)()) {
    rt::Button* b = button.get();
    if (!b) return;
    auto id = b->onClick.AddListener([this, handler] { (this->*handler)(); });
    // The remover keeps its own reference and listener id, so it detaches from the same button
    // even if the member is changed later, and does nothing if that button is gone.
    detach_.push_back([ref = button, id] {
      if (auto* b2 = ref.get()) b2->onClick.RemoveListener(id);
    });
  };
  attach(Button_Exit, &LeaderboardController::Exit);
  attach(Button_MonthlyRank, &LeaderboardController::OnMonthlyButtonPressed);
  attach(Button_TotalRank, &LeaderboardController::OnTotalRankPressed);
  attach(Button_EventLeaderboard, &LeaderboardController::ShowEventLeaderboard);
  attach(Button_CloseEventLeaderboard, &LeaderboardController::CloseEventLeaderboard);
}

void LeaderboardController::OnDisable() {
  for (auto& d : detach_) d();
  detach_.clear();
}

void LeaderboardController::Start() { StartCoroutine(FirstFrame()); }

rt::Routine LeaderboardController::FirstFrame() {
  co_await rt::NextFrame();
  rt::PanelService::Get().SetBackButtonEnabled(false);
  // Relies on the listener attached in OnEnable; without this button no list is fetched until
  // another tab is pressed.
  if (auto* b = Button_MonthlyRank.get()) b->Click();
}

void LeaderboardController::FetchLeaderboard(LeaderboardFilter filter,
                                             std::function<void(const ZUPLeaderboardResponse&)> callback) {
  OnFetchLeaderboardDataStartedEvent.Invoke();
  std::string address = hostURI + leaderboardURI;
  std::string player = userProfileData ? userProfileData->UserId().Value() : std::string();
  // Bound to this component: a reply that comes after the screen is gone is dropped.
  BackendController::TryGetLeaderboard(address, player, filter)
      .Subscribe(
          [this, callback](const std::string& text) {
            auto answer = BackendController::DeserializeWebResponse<ZUPLeaderboardResponse>(text);
            // The status is compared as text. An unreadable reply or any other status skips the
            // callback, leaving the lists and the own-rank row as they were.
            if (answer && answer->status == "true") callback(answer.Value());
            // Fired after the callback, so listeners find the list already filled; it also fires
            // for a rejected reply, so whatever the started event began can end.
            OnFetchLeaderboardDataCompletedEvent.Invoke();
          },
          [this](const rx::Error& e) {
            rt::Log::Info("Leaderboard request failed: " + e.message);
            OnFetchLeaderboardDataCompletedEvent.Invoke();
          })
      .AddTo(*this);
}

void LeaderboardController::Fill(LeaderboardFilter filter, const ZUPLeaderboardResponse& answer) {
  ZUPHighscoreData own = UpdateUserRank(answer);
  struct Tab {
    rt::Ref<View_RankWindow>* list;
    rt::Ref<rt::UIPanel>* panel;
  };
  // The filter is used as an index here, so the rows must follow the numeric order of
  // LeaderboardFilter, with values from 0 to 2.
  const Tab tabs[] = {{&monthlyLeaderboard, &Rank_Monthly}, {&totalLeaderboard, &Rank_Total},
                      {&eventLeaderboard, &Rank_Event}};
  const auto chosen = std::size_t(filter);
  if (auto* list = tabs[chosen].list->get()) list->SetUpContent(answer.data);
  for (std::size_t i = 0; i < 3; ++i)
    if (auto* panel = tabs[i].panel->get()) {
      if (i == chosen) panel->Show(false);
      else panel->Hide(false);
    }
  onListShown.Invoke(filter, answer, own);
}

void LeaderboardController::OnMonthlyButtonPressed() {
  FetchLeaderboard(LeaderboardFilter::Monthly, [this](const ZUPLeaderboardResponse& r) { Fill(LeaderboardFilter::Monthly, r); });
}

void LeaderboardController::OnTotalRankPressed() {
  FetchLeaderboard(LeaderboardFilter::All, [this](const ZUPLeaderboardResponse& r) { Fill(LeaderboardFilter::All, r); });
}

void LeaderboardController::ShowEventLeaderboard() {
  FetchLeaderboard(LeaderboardFilter::Event, [this](const ZUPLeaderboardResponse& r) { Fill(LeaderboardFilter::Event, r); });
}

void LeaderboardController::CloseEventLeaderboard() {
  // The monthly panel appears only once its reply is accepted, whereas the event panel below is
  // hidden without waiting for it.
  OnMonthlyButtonPressed();
  if (auto* p = Rank_Event.get()) p->Hide(false);
}

// Picks the own-rank record in three steps: the player's entry in the list, else the answer's
// separate userData, else the profile name with "-" for rank and score.
ZUPHighscoreData LeaderboardController::UpdateUserRank(const ZUPLeaderboardResponse& userData) {
  ZUPHighscoreData record;
  record.name = userProfileData ? userProfileData->UserName().Value() : std::string();
  record.ranking = "-";
  record.score = "-";
  const std::string id = userProfileData ? userProfileData->UserId().Value() : std::string();
  bool found = false;
  for (const auto& entry : userData.data)
    if (entry.id_player == id) {
      rt::Log::Info("Identical ID Found!!");
      // The search goes on after a match, so with duplicate entries the last one wins.
      record = entry;
      found = true;
    }
  if (!found) {
    rt::Log::Info("Not On Leaderboard, Set User Rank");
    if (userData.userData) {
      // Only these three fields are taken over; the rest of the record keeps its initial values.
      record.name = userData.userData->name;
      record.ranking = userData.userData->ranking;
      record.score = userData.userData->score;
    }
  }
  rt::Log::Info("Init User data");
  if (auto* row = rank_User.get()) row->Init(record);
  return record;
}

void LeaderboardController::Exit() {
  // Undoes the switch-off made in FirstFrame; OnDisable does not do this, so it has to happen
  // before leaving.
  rt::PanelService::Get().SetBackButtonEnabled(true);
  SceneController::BackToPreviousSceneAsync(gameObject().scene().name());
}
