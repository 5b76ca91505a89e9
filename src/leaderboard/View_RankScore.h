#pragma once
// Leaderboard rows: one row of a list (highlighted when it is the player's own), the
// player's own-rank row below the lists, and a list that fills itself with pooled rows.
#include <memory>
#include <vector>

#include "account/profile/ProfileSO.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Pool.h"
#include "platform/ui/Graphic.h"
#include "platform/ui_panels/Panels.h"
#include "server/protocol/ZUPLeaderboardResponse.h"

class View_RankScore : public rt::Component {
 public:
  rt::Ref<rt::Text> _rankIndex, _rankName, _rankScore;
  rt::Ref<rt::Image> _rankHighlight;
  std::shared_ptr<Orvik::ProfileSO> _userData;

  void Init(const ZUPHighscoreData& data);
};

class View_UserRank : public rt::Component {
 public:
  static constexpr int kUnranked = 9999;
  rt::Ref<rt::Text> _rankIndex, _rankName, _rankScore;
  std::shared_ptr<Orvik::ProfileSO> _userData;  // not read

  // Ranks 1 to 9 are on screen in the list already: the row stays blank for them.
  void Init(const ZUPHighscoreData& userHighscoreData);
  // The rank as a whole decimal number; kUnranked when it is none or not above 0.
  static int ParseRank(const std::string& ranking);
};

class View_RankWindow : public rt::Component {
 public:
  // The row template the pool copies: a prefab whose copies carry a View_RankScore.
  std::shared_ptr<rt::Prefab> rankRowTemplate;
  rt::Ref<rt::GameObject> rankScoreContentParent;  // the rows are placed under its transform
  rt::Ref<rt::UIPanel> windowElement;
  std::vector<rt::Ref<View_RankScore>> rankScoreList;

  void OnEnable() override;
  void OnDisable() override;
  void SetUpContent(const std::vector<ZUPHighscoreData>& rankDatas);
  void clearContent();

  // The pool the rows come from (one per program run).
  static rt::Pool& RowPool();

 private:
  rt::Notification<>::ListenerId shown_ = 0, hidden_ = 0;
  rt::Ref<rt::UIPanel> listened_;
};
