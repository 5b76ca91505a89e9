// The leaderboards: one rank index per window (all-time, the current WIB month, the active event),
// rebuilt from the stored scores when the server starts or a window begins, and updated with every
// committed score. The top entries of each board are rendered once and kept until the board's top
// changes.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "player_directory.hpp"
#include "rank_index.hpp"
#include "storage.hpp"
#include "validation.hpp"

namespace glintmask::server {

class Board {
 public:
  Board(TimeUs from, TimeUs to, std::size_t top_count) : from_(from), to_(to), top_count_(top_count) {}

  bool Contains(TimeUs t) const { return t >= from_ && t < to_; }
  TimeUs From() const { return from_; }
  TimeUs To() const { return to_; }

  void Offer(const ScoreRow& s);
  void Build(std::vector<RankKey> keys);
  std::optional<RankIndex::Standing> Find(std::int64_t player) const;
  std::size_t Size() const;
  // The first n entries in rank order.
  std::vector<RankKey> Top(std::size_t n) const;
  // The JSON array of the top entries: [{"ranking":"1","id_player":..,"name":..,"score":..},..].
  std::shared_ptr<const std::string> TopJson(const PlayerDirectory& players) const;

 private:
  const TimeUs from_;
  const TimeUs to_;
  const std::size_t top_count_;
  mutable std::shared_mutex mutex_;
  RankIndex index_;
  // The rendered top; null when stale. Its own small lock: it is read under the shared index lock.
  mutable std::mutex top_mutex_;
  mutable std::shared_ptr<const std::string> top_json_;
  std::shared_ptr<const std::string> CachedTop() const;
  void SetCachedTop(std::shared_ptr<const std::string> top) const;
};

class Leaderboards {
 public:
  Leaderboards(Storage& storage, const PlayerDirectory& players, std::size_t top_count);

  // Builds the all-time board and the board of now's month from one pass over the scores: every
  // stored score, or those that `scan` hands to its argument.
  using ScoreScan = std::function<void(const std::function<void(const ScoreRow&)>&)>;
  void Load(TimeUs now, const ScoreScan& scan = {});
  // Feeds committed scores to every board whose window holds them.
  void OnScoresCommitted(const std::vector<ScoreRow>& rows);
  // The board of a window at `now`; for Event, of `active_event` (nullptr when there is none).
  std::shared_ptr<Board> BoardFor(Window w, TimeUs now, const std::optional<EventRow>& active_event);

  const PlayerDirectory& Players() const { return players_; }
  std::size_t TopCount() const { return top_count_; }

  // Entries of each board held now: "all", "monthly", and "event" once an event board was asked for.
  std::vector<std::pair<std::string, std::size_t>> BoardSizes();

  // [start, end) of an event's days in WIB.
  static std::pair<TimeUs, TimeUs> EventWindow(const EventRow& e);

 private:
  std::shared_ptr<Board> BuildBoard(TimeUs from, TimeUs to);

  Storage& storage_;
  const PlayerDirectory& players_;
  const std::size_t top_count_;

  std::shared_mutex boards_mutex_;  // guards the pointers below; held exclusively while building
  std::shared_ptr<Board> all_;
  std::shared_ptr<Board> monthly_;
  std::shared_ptr<Board> event_;
  std::int64_t event_id_ = 0;
};

}  // namespace glintmask::server
