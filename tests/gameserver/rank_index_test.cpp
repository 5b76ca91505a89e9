// The rank index against a naive model: random offers and removals, then every query compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "rank_index.hpp"

namespace glintmask::server {
namespace {

// The model: each player's best key in a map; ranks by sorting everything.
class NaiveBoard {
 public:
  // The offer succeeds only when the player has no entry yet or the new key ranks strictly before
  // the stored one, so an identical key is refused.
  bool Offer(const RankKey& k) {
    auto it = best_.find(k.player);
    if (it != best_.end() && !RanksBefore(k, it->second)) return false;
    best_[k.player] = k;
    return true;
  }
  bool Erase(std::int64_t p) { return best_.erase(p) > 0; }
  std::vector<RankKey> Sorted() const {
    std::vector<RankKey> all;
    for (const auto& [p, k] : best_) all.push_back(k);
    std::sort(all.begin(), all.end(), RanksBefore);
    return all;
  }
  // Ranks count from zero, and a player without an entry has none. The whole board is sorted again
  // for each call, which is slow but shares no logic with the tree it checks.
  std::optional<size_t> RankOf(std::int64_t p) const {
    auto sorted = Sorted();
    for (size_t i = 0; i < sorted.size(); ++i)
      if (sorted[i].player == p) return i;
    return std::nullopt;
  }
  size_t Size() const { return best_.size(); }
  const std::map<std::int64_t, RankKey>& Best() const { return best_; }

 private:
  std::map<std::int64_t, RankKey> best_;
};

std::vector<std::int64_t> FirstIds(std::int64_t n) {
  std::vector<std::int64_t> ids;
  for (std::int64_t i = 0; i < n; ++i) ids.push_back(i);
  return ids;
}

// The ASSERT macros return from this helper alone, so a fatal failure here is recorded while the
// calling test goes on to its next step.
void ExpectSame(const RankIndex& index, const NaiveBoard& model, const std::vector<std::int64_t>& ids) {
  ASSERT_TRUE(index.CheckInvariants());
  ASSERT_EQ(index.Size(), model.Size());
  auto sorted = model.Sorted();
  // Asking for five more than there are checks that Top stops at the end of the board instead of
  // padding or failing.
  EXPECT_EQ(index.Top(sorted.size() + 5), sorted);
  // The min keeps the expected range inside the vector when fewer than three players are ranked.
  EXPECT_EQ(index.Top(3), std::vector<RankKey>(sorted.begin(), sorted.begin() + std::min<size_t>(3, sorted.size())));
  for (std::int64_t p : ids) {
    auto got = index.Find(p);
    auto want = model.RankOf(p);
    ASSERT_EQ(got.has_value(), want.has_value()) << "player " << p;
    if (got) {
      EXPECT_EQ(got->rank, *want) << "player " << p;
      EXPECT_EQ(got->key, sorted[*want]);
    }
  }
}

TEST(RankIndex, RandomOperationsMatchNaiveModel) {
  for (std::uint64_t seed : {1u, 2u, 3u, 42u, 1234u}) {
    std::mt19937_64 rng(seed);
    RankIndex index(seed * 7 + 1);
    NaiveBoard model;
    // Player IDs in sequence, and (for odd seeds) also far apart, huge and negative ones, which
    // the index keeps apart from the sequence.
    std::vector<std::int64_t> ids;
    for (std::int64_t i = 0; i < 60; ++i) {
      // The remainder of i by 4 picks the kind of ID: 4 stays 4, 5 becomes 1,000,000,000,005, 6
      // becomes -7 and 7 becomes 770,000.
      std::int64_t far[] = {i, 1'000'000'000'000 + i, -i - 1, 70'000 + i * 100'000};
      ids.push_back(seed % 2 ? far[i % 4] : i);
    }
    std::int64_t seq = 0;
    for (int step = 0; step < 3000; ++step) {
      // Out of ten draws, seven offer a key, one erases, one offers a current entry again and one
      // counts the entries before a probe.
      int op = static_cast<int>(rng() % 10);
      std::int64_t p = ids[rng() % ids.size()];
      if (op < 7) {
        // Few distinct scores and times, so that ties are frequent.
        RankKey k{static_cast<std::int64_t>(rng() % 20), static_cast<std::int64_t>(rng() % 5), ++seq, p};
        ASSERT_EQ(index.Offer(k), model.Offer(k)) << "step " << step;
      } else if (op < 8) {
        ASSERT_EQ(index.Erase(p), model.Erase(p)) << "step " << step;
      } else if (op < 9) {
        // Offering the current entry again changes nothing.
        auto it = model.Best().find(p);
        if (it != model.Best().end()) {
          ASSERT_FALSE(index.Offer(it->second));
        }
      } else {
        // The last two fields are 0, while offered keys number their third field from 1, so the
        // probe never equals a stored entry.
        RankKey probe{static_cast<std::int64_t>(rng() % 20), static_cast<std::int64_t>(rng() % 5), 0, 0};
        auto sorted = model.Sorted();
        size_t want = static_cast<size_t>(std::count_if(sorted.begin(), sorted.end(), [&](const RankKey& k) { return RanksBefore(k, probe); }));
        ASSERT_EQ(index.CountBefore(probe), want);
      }
      // The full comparison sorts the model once per ID, so it runs at steps 0, 97, 194 and so on,
      // and once more after the loop.
      if (step % 97 == 0) ExpectSame(index, model, ids);
    }
    ExpectSame(index, model, ids);
  }
}

TEST(RankIndex, BuildEqualsIncrementalOffers) {
  std::mt19937_64 rng(99);
  // 5000 keys fall on at most 1500 players, so Build receives many keys for the same player and
  // has to keep the best one, as repeated offers do.
  std::vector<RankKey> keys;
  for (int i = 0; i < 5000; ++i)
    keys.push_back(RankKey{static_cast<std::int64_t>(rng() % 1000), static_cast<std::int64_t>(rng() % 100), i,
                           static_cast<std::int64_t>(rng() % 1500)});
  RankIndex built, incremental;
  NaiveBoard model;
  built.Build(keys);
  for (const auto& k : keys) {
    incremental.Offer(k);
    model.Offer(k);
  }
  // These IDs cover every player the keys can name, and any that drew no key must be missing from
  // the index as well as from the model.
  ExpectSame(built, model, FirstIds(1500));
  ExpectSame(incremental, model, FirstIds(1500));
  // A built index keeps working under updates.
  for (int i = 0; i < 2000; ++i) {
    // The third field starts at 10000, above the 0 to 4999 used for building, and players 1500 to
    // 1599 are new to the built index.
    RankKey k{static_cast<std::int64_t>(rng() % 1200), static_cast<std::int64_t>(rng() % 100), 10000 + i,
              static_cast<std::int64_t>(rng() % 1600)};
    ASSERT_EQ(built.Offer(k), model.Offer(k));
  }
  ExpectSame(built, model, FirstIds(1600));
}

TEST(RankIndex, TiesGoToTheEarlierScore) {
  RankIndex index;
  // The entries go in out of rank order: player 2 at time 20, then player 1 with the same 500
  // points at time 10, then player 3 with 700.
  index.Offer({500, 20, 2, 2});
  index.Offer({500, 10, 1, 1});
  index.Offer({700, 30, 3, 3});
  EXPECT_EQ(index.Find(3)->rank, 0u);
  EXPECT_EQ(index.Find(1)->rank, 1u);
  EXPECT_EQ(index.Find(2)->rank, 2u);
  // An equal score later does not replace the earlier one; a higher one does.
  EXPECT_FALSE(index.Offer({500, 40, 4, 1}));
  EXPECT_EQ(index.Find(1)->key.time, 10);
  // Player 2 moves from rank 2 to rank 0, so the old entry with 500 points has to leave the tree
  // when the better one goes in.
  EXPECT_TRUE(index.Offer({800, 50, 5, 2}));
  EXPECT_EQ(index.Find(2)->rank, 0u);
  // A lower score is refused, and the 800 points already held stay in place.
  EXPECT_FALSE(index.Offer({100, 60, 6, 2}));
  EXPECT_EQ(index.Find(2)->key.score, 800);
  EXPECT_FALSE(index.Find(77).has_value());
}

TEST(RankIndex, EmptyIndex) {
  RankIndex index;
  EXPECT_EQ(index.Size(), 0u);
  EXPECT_TRUE(index.Top(100).empty());
  EXPECT_FALSE(index.Erase(1));
  index.Build({});
  EXPECT_TRUE(index.CheckInvariants());
}

TEST(RankIndex, LargeBoardStaysShallowEnoughForDeepRecursion) {
  // 200,000 entries inserted in rank order (the worst order for an unbalanced tree).
  RankIndex index;
  // Entry i scores 1,000,000 - i and belongs to player i, so rank and player ID are equal: player
  // 123456 must be found at rank 123456.
  for (std::int64_t i = 0; i < 200000; ++i) index.Offer({1'000'000 - i, i, i, i});
  EXPECT_EQ(index.Size(), 200000u);
  EXPECT_EQ(index.Find(123456)->rank, 123456u);
  EXPECT_EQ(index.Top(2)[1].player, 1);
}

}  // namespace
}  // namespace glintmask::server
