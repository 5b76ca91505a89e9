// Order-statistic index of one leaderboard: each player's best entry, kept in rank order in a
// treap whose nodes carry subtree sizes, so that a player's rank, an insert and a removal each
// cost O(log n) expected and the top k cost O(k + log n), whatever the board's size.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dense_id_map.hpp"

namespace glintmask::server {

// What orders two entries: the higher score first; on equal scores the earlier one (time, then
// the score's sequence number, then the player ID so that the order is total).
struct RankKey {
  std::int64_t score = 0;
  std::int64_t time = 0;
  std::int64_t seq = 0;
  std::int64_t player = 0;
  friend bool operator==(const RankKey&, const RankKey&) = default;
};

// True when a ranks before b.
inline bool RanksBefore(const RankKey& a, const RankKey& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.time != b.time) return a.time < b.time;
  if (a.seq != b.seq) return a.seq < b.seq;
  return a.player < b.player;
}

class RankIndex {
 public:
  struct Standing {
    std::size_t rank;  // 0-based position
    RankKey key;
  };

  explicit RankIndex(std::uint64_t seed = 0x9E3779B97F4A7C15ull);

  // Offers a score of key.player. It becomes the player's entry when the player has none or when
  // it ranks before the player's entry (a higher score; an equal score only if earlier). Returns
  // true when the index changed.
  bool Offer(const RankKey& key);
  // Removes the player's entry; false when there was none.
  bool Erase(std::int64_t player);
  std::optional<Standing> Find(std::int64_t player) const;
  // Number of entries that rank before key (its 0-based rank if it were in the index).
  std::size_t CountBefore(const RankKey& key) const;
  // The first n entries in rank order.
  std::vector<RankKey> Top(std::size_t n) const;
  std::size_t Size() const { return by_player_.Size(); }
  void Clear();

  // Replaces the contents with the best entry of each player among `keys`, in O(n log n) for the
  // sort and O(n) for the tree.
  void Build(std::vector<RankKey> keys);

  // Checks the tree's invariants (order, heap priorities, sizes); for tests.
  bool CheckInvariants() const;

 private:
  static constexpr std::uint32_t kNil = 0xFFFFFFFFu;
  struct Node {
    RankKey key;
    std::uint32_t left = kNil;
    std::uint32_t right = kNil;
    std::uint32_t size = 1;
    std::uint32_t priority = 0;
  };

  std::uint32_t NewNode(const RankKey& key);
  void FreeNode(std::uint32_t n);
  std::uint32_t SizeOf(std::uint32_t n) const { return n == kNil ? 0 : nodes_[n].size; }
  void Pull(std::uint32_t n) { nodes_[n].size = 1 + SizeOf(nodes_[n].left) + SizeOf(nodes_[n].right); }
  // Splits t into (keys ranking before key, the rest).
  void Split(std::uint32_t t, const RankKey& key, std::uint32_t& l, std::uint32_t& r);
  std::uint32_t Merge(std::uint32_t l, std::uint32_t r);
  std::uint32_t Insert(std::uint32_t t, std::uint32_t n);
  std::uint32_t Remove(std::uint32_t t, const RankKey& key);
  std::uint32_t NextPriority();
  bool CheckSubtree(std::uint32_t t, const RankKey* lo, const RankKey* hi, std::uint32_t& size) const;

  std::vector<Node> nodes_;
  std::vector<std::uint32_t> free_;
  std::uint32_t root_ = kNil;
  DenseIdMap<std::uint32_t> by_player_;
  std::uint64_t rng_;
};

}  // namespace glintmask::server
