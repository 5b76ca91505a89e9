#pragma once
// The leaderboard screen: monthly, all-time and event lists fetched when their tab is
// pressed, the own-rank row, and the way back to the scene that opened it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/profile/ProfileSO.h"
#include "leaderboard/View_RankScore.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/ui/Selectable.h"
#include "platform/ui_panels/Panels.h"
#include "server/protocol/ZUPLeaderboardResponse.h"
#include "shared/SharedTypes.h"

class LeaderboardController : public rt::Component {
 public:
  rt::Ref<rt::UIPanel> Rank_Monthly, Rank_Total, Rank_Event;
  rt::Ref<View_UserRank> rank_User;
  rt::Ref<rt::Button> Button_MonthlyRank, Button_TotalRank, Button_EventLeaderboard, Button_CloseEventLeaderboard,
      Button_Exit;
  rt::Notification<> OnFetchLeaderboardDataStartedEvent, OnFetchLeaderboardDataCompletedEvent;
  rt::Ref<View_RankWindow> monthlyLeaderboard, totalLeaderboard, eventLeaderboard;
  std::shared_ptr<Orvik::ProfileSO> userProfileData;
  std::string hostURI;
  std::string leaderboardURI;
  // Fired after a reply has filled a list: the filter, the answer, and the own-rank record.
  rt::Notification<LeaderboardFilter, const ZUPLeaderboardResponse&, const ZUPHighscoreData&> onListShown;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void FetchLeaderboard(LeaderboardFilter filter, std::function<void(const ZUPLeaderboardResponse&)> callback);
  void OnMonthlyButtonPressed();
  void OnTotalRankPressed();
  void ShowEventLeaderboard();
  void CloseEventLeaderboard();
  // The own-rank record chosen from the answer (also handed to rank_User).
  ZUPHighscoreData UpdateUserRank(const ZUPLeaderboardResponse& userData);
  void Exit();

 private:
  rt::Routine FirstFrame();
  void Fill(LeaderboardFilter filter, const ZUPLeaderboardResponse& answer);
  std::vector<std::function<void()>> detach_;
};
