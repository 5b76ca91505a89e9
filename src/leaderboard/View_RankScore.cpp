/*
 * Fills leaderboard rows from server records and manages the pooled rows of a list. Setting up a
 * list first gives the previous rows back to the pool, then spawns, orders and fills the new ones,
 * remembering each filled view so that the next clearing can find it. The panel listeners are held
 * between enabling and disabling and only write debug lines.
 */
#include "leaderboard/View_RankScore.h"

#include <charconv>
#include <limits>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

void View_RankScore::Init(const ZUPHighscoreData& data) {
  if (auto* t = _rankIndex.get()) t->text = data.ranking;
  if (auto* t = _rankName.get()) t->text = data.name;
  if (auto* t = _rankScore.get()) t->text = data.score;
  // Without a profile no row counts as the player's own. The highlight is written in both cases,
  // because a pooled row can still show the state of its previous record.
  bool own = _userData && _userData->UserId().Value() == data.id_player;
  if (auto* h = _rankHighlight.get()) h->SetEnabled(own);
}

int View_UserRank::ParseRank(const std::string& ranking) {
  long long n = 0;
  const char* first = ranking.data();
  const char* last = first + ranking.size();
  auto [end, ec] = std::from_chars(first, last, n);
  // The whole text has to be a number: "12" gives 12, while "12th", "0", "-3" and a number too
  // large for long long give kUnranked.
  if (ranking.empty() || ec != std::errc() || end != last || n <= 0) return kUnranked;
  return n > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(n);
}

void View_UserRank::Init(const ZUPHighscoreData& record) {
  int rank = ParseRank(record.ranking);
  rt::Log::Info("Rank : " + std::to_string(rank));
  // Rank 9 blanks the row and rank 10 fills it. kUnranked is above 9 too, so a ranking that is no
  // number is shown with its own text.
  bool shown = rank > 9;
  if (auto* t = _rankIndex.get()) t->text = shown ? record.ranking : "";
  if (auto* t = _rankName.get()) t->text = shown ? record.name : "";
  if (auto* t = _rankScore.get()) t->text = shown ? record.score : "";
}

rt::Pool& View_RankWindow::RowPool() {
  auto& engine = rt::Engine::Get();
  // The pool is created on first use and found again as an engine service afterwards, so all
  // windows share it.
  if (auto* p = engine.GetService<rt::Pool>()) return *p;
  return engine.AddService<rt::Pool>();
}

void View_RankWindow::OnEnable() {
  auto* panel = windowElement.get();
  // A set listened_ means the listeners are already attached; enabling again must not add a second
  // pair, as only one pair of ids is kept.
  if (!panel || listened_) return;
  listened_ = panel;
  shown_ = panel->onShowStarted.AddListener([] {
    rt::Log::Debug("In Animation Started");
    rt::Log::Debug("Generate Content");
  });
  hidden_ = panel->onHideStarted.AddListener([] { rt::Log::Debug("Out Animation Started"); });
}

void View_RankWindow::OnDisable() {
  // Detaches from the panel that was actually listened to, even if windowElement has been pointed
  // at another one since.
  if (auto* panel = listened_.get()) {
    panel->onShowStarted.RemoveListener(shown_);
    panel->onHideStarted.RemoveListener(hidden_);
  }
  listened_.reset();
}

void View_RankWindow::clearContent() {
  for (auto& row : rankScoreList)
    if (auto* r = row.get()) RowPool().Despawn(r->gameObject(), 0);
  rankScoreList.clear();
}

void View_RankWindow::SetUpContent(const std::vector<ZUPHighscoreData>& rankDatas) {
  // Clearing comes before the template check, so a window without a template ends up empty rather
  // than showing old rows.
  clearContent();
  if (!rankRowTemplate) return;
  for (const auto& entry : rankDatas) {
    rt::Transform* parent = rankScoreContentParent ? &rankScoreContentParent->transform() : nullptr;
    rt::GameObject& row = RowPool().Spawn(*rankRowTemplate, {0, 0, 0}, {}, parent);
    // A reused row keeps its old place among its siblings; moving it to the end keeps the
    // rows in the server's order.
    if (parent) {
      row.transform().SetParent(nullptr, false);
      row.transform().SetParent(parent, false);
    }
    auto* view = row.GetComponent<View_RankScore>();
    if (!view) continue;
    view->Init(entry);
    rankScoreList.emplace_back(view);
  }
}
