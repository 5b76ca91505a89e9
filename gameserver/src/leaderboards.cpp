/*
 * Keeps in-memory rankings of each player's best score for all time, the current month and the
 * active event. Load fills the first two from one pass over the scores, BoardFor builds a month or
 * event board when its window changes, and committed scores are then offered to the boards that
 * exist. One lock guards which boards are in place, and each board has its own for its index, so
 * readers and score updates can share the outer one. The top of a board is rendered to JSON on
 * demand and cached until a change reaches those entries.
 */
#include "leaderboards.hpp"

#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace glintmask::server {

namespace {
constexpr TimeUs kForever = std::numeric_limits<TimeUs>::max();
constexpr TimeUs kBeginning = std::numeric_limits<TimeUs>::min();

RankKey KeyOf(const ScoreRow& s) { return RankKey{s.score, s.created_at, s.id, s.player_id}; }

void AppendJsonString(std::string& out, const std::string& s) { out += nlohmann::json(s).dump(); }

// Keeps each player's best key while scores stream past.
class BestCollector {
 public:
  void Offer(const RankKey& k) {
    // try_emplace leaves an existing entry alone, so the first score of a player is stored and a
    // later one replaces it only when it ranks before it. Memory thus grows with the number of
    // players, not of scores.
    auto [it, inserted] = best_.try_emplace(k.player, k);
    if (!inserted && RanksBefore(k, it->second)) it->second = k;
  }
  std::vector<RankKey> Take() {
    std::vector<RankKey> out;
    out.reserve(best_.size());
    for (auto& [p, k] : best_) out.push_back(k);
    best_.clear();
    return out;
  }

 private:
  std::unordered_map<std::int64_t, RankKey> best_;
};
}  // namespace

std::shared_ptr<const std::string> Board::CachedTop() const {
  // A mutex of its own, because TopJson stores the text while holding the board's lock merely
  // shared. Where both are taken, the board's lock comes first. A caller's copy stays valid after
  // the cache is cleared.
  std::lock_guard lock(top_mutex_);
  return top_json_;
}

void Board::SetCachedTop(std::shared_ptr<const std::string> top) const {
  std::lock_guard lock(top_mutex_);
  top_json_ = std::move(top);
}

void Board::Offer(const ScoreRow& s) {
  if (!Contains(s.created_at)) return;
  std::unique_lock lock(mutex_);
  RankKey key = KeyOf(s);
  // Past this point the index has changed. With a top of 10, a key with 9 before it is the tenth
  // and clears the cached text, while one with 10 before it leaves the text in place.
  if (!index_.Offer(key)) return;
  // Only a change among the top entries makes the rendered top stale.
  if (index_.CountBefore(key) < top_count_) SetCachedTop(nullptr);
}

void Board::Build(std::vector<RankKey> keys) {
  std::unique_lock lock(mutex_);
  index_.Build(std::move(keys));
  SetCachedTop(nullptr);
}

std::optional<RankIndex::Standing> Board::Find(std::int64_t player) const {
  std::shared_lock lock(mutex_);
  return index_.Find(player);
}

std::size_t Board::Size() const {
  std::shared_lock lock(mutex_);
  return index_.Size();
}

std::vector<RankKey> Board::Top(std::size_t n) const {
  std::shared_lock lock(mutex_);
  return index_.Top(n);
}

std::shared_ptr<const std::string> Board::TopJson(const PlayerDirectory& players) const {
  // The usual case returns without touching the board's lock. The second test below serves readers
  // that queued behind a writer while another reader rendered the text.
  if (auto cached = CachedTop()) return cached;
  std::shared_lock lock(mutex_);
  // Stored while the shared lock is held: no writer can change the index in between, so what is
  // stored is never older than the index.
  if (auto cached = CachedTop()) return cached;
  // Ranks, player ids and scores are written as JSON strings, and an empty board gives "[]". Names
  // go through the JSON library, which adds the quotes and escapes.
  std::string out = "[";
  std::size_t rank = 0;
  for (const RankKey& k : index_.Top(top_count_)) {
    if (rank) out += ',';
    ++rank;
    out += "{\"ranking\":\"" + std::to_string(rank) + "\",\"id_player\":\"" + std::to_string(k.player) +
           "\",\"name\":";
    AppendJsonString(out, players.NameOf(k.player));
    out += ",\"score\":\"" + std::to_string(k.score) + "\"}";
  }
  out += ']';
  auto rendered = std::make_shared<const std::string>(std::move(out));
  SetCachedTop(rendered);
  return rendered;
}

Leaderboards::Leaderboards(Storage& storage, const PlayerDirectory& players, std::size_t top_count)
    : storage_(storage), players_(players), top_count_(top_count) {}

std::pair<TimeUs, TimeUs> Leaderboards::EventWindow(const EventRow& e) {
  // The end date counts in full, so the window runs to the start of the day after it: 1 to 3 May
  // ends where 4 May begins. Going through day numbers carries over month ends, so 31 January
  // leads to 1 February.
  return {WibStartOfDay(e.date_start), WibStartOfDay(CivilFromDays(DaysFromCivil(e.date_end) + 1))};
}

void Leaderboards::Load(TimeUs now, const ScoreScan& scan) {
  auto [month_from, month_to] = WibMonthWindow(now);
  auto all = std::make_shared<Board>(kBeginning, kForever, top_count_);
  auto monthly = std::make_shared<Board>(month_from, month_to, top_count_);
  // Held over the whole scan, so OnScoresCommitted waits and then meets the new boards. Otherwise
  // a score committed after the scan had passed could go to the old boards and be missing from the
  // new ones.
  std::unique_lock lock(boards_mutex_);
  BestCollector all_best, month_best;
  auto offer = [&](const ScoreRow& s) {
    RankKey k = KeyOf(s);
    all_best.Offer(k);
    if (monthly->Contains(s.created_at)) month_best.Offer(k);
  };
  if (scan)
    scan(offer);
  else
    storage_.ForEachScore(kBeginning, kForever, offer);
  all->Build(all_best.Take());
  monthly->Build(month_best.Take());
  all_ = std::move(all);
  monthly_ = std::move(monthly);
  // The event board is dropped rather than loaded, and the next BoardFor call for an event builds
  // it.
  event_.reset();
  event_id_ = 0;
}

void Leaderboards::OnScoresCommitted(const std::vector<ScoreRow>& rows) {
  // Shared is enough, because each board locks itself; it just keeps the boards from being swapped
  // in the middle of a batch. A board ignores scores outside its window.
  std::shared_lock lock(boards_mutex_);
  for (const auto& board : {all_, monthly_, event_}) {
    if (!board) continue;
    for (const ScoreRow& s : rows) board->Offer(s);
  }
}

// Reads the storage while the caller holds boards_mutex_ exclusively, so other requests for boards
// wait until the scan is done.
std::shared_ptr<Board> Leaderboards::BuildBoard(TimeUs from, TimeUs to) {
  auto board = std::make_shared<Board>(from, to, top_count_);
  BestCollector best;
  storage_.ForEachScore(from, to, [&](const ScoreRow& s) { best.Offer(KeyOf(s)); });
  board->Build(best.Take());
  return board;
}

std::shared_ptr<Board> Leaderboards::BoardFor(Window w, TimeUs now, const std::optional<EventRow>& active_event) {
  std::pair<TimeUs, TimeUs> window;
  {
    std::shared_lock lock(boards_mutex_);
    switch (w) {
      case Window::All:
        return all_;
      case Window::Monthly:
        window = WibMonthWindow(now);
        if (monthly_ && monthly_->From() == window.first) return monthly_;
        break;
      case Window::Event:
        if (!active_event) return nullptr;
        window = EventWindow(*active_event);
        // The window is compared as well as the id, so an event whose dates were edited gets a new
        // board.
        if (event_ && event_id_ == active_event->id && event_->From() == window.first && event_->To() == window.second)
          return event_;
        break;
    }
  }
  // A new window: build it while holding the lock exclusively, so that no committed score can slip
  // between the scan and the board's first update.
  std::unique_lock lock(boards_mutex_);
  // Tested again, since another thread may have built the board between the two locks. Readers of
  // a replaced board keep it alive through their own pointer.
  if (w == Window::Monthly) {
    if (!monthly_ || monthly_->From() != window.first) monthly_ = BuildBoard(window.first, window.second);
    return monthly_;
  }
  if (!event_ || event_id_ != active_event->id || event_->From() != window.first || event_->To() != window.second) {
    event_ = BuildBoard(window.first, window.second);
    event_id_ = active_event->id;
  }
  return event_;
}

std::vector<std::pair<std::string, std::size_t>> Leaderboards::BoardSizes() {
  std::shared_lock lock(boards_mutex_);
  std::vector<std::pair<std::string, std::size_t>> out;
  if (all_) out.emplace_back("all", all_->Size());
  if (monthly_) out.emplace_back("monthly", monthly_->Size());
  if (event_) out.emplace_back("event", event_->Size());
  return out;
}

}  // namespace glintmask::server
