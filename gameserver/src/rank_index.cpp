/*
 * Holds a treap in one vector: nodes link to each other by index, and by_player_ maps each player
 * to a node. Offer and Erase read a player's current key through the map, then walk the tree by
 * that key, so map and tree have to change together. Split, Merge, Insert and Remove call Pull on
 * the way back up, since CountBefore adds up the stored sizes. Build makes the tree in one pass
 * over sorted keys. Nothing here locks, so a change must not overlap with another call.
 */
#include "rank_index.hpp"

#include <algorithm>

namespace glintmask::server {

// Xorshift maps a zero state to zero forever, which would give every node priority 0, so a zero
// seed becomes 1.
RankIndex::RankIndex(std::uint64_t seed) : rng_(seed ? seed : 1) {}

std::uint32_t RankIndex::NextPriority() {
  // xorshift64*: fast, and only the heap shape depends on it.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  return static_cast<std::uint32_t>((rng_ * 0x2545F4914F6CDD1Dull) >> 32);
}

std::uint32_t RankIndex::NewNode(const RankKey& key) {
  std::uint32_t n;
  if (!free_.empty()) {
    n = free_.back();
    free_.pop_back();
    nodes_[n] = Node{};
  } else {
    n = static_cast<std::uint32_t>(nodes_.size());
    nodes_.emplace_back();
  }
  nodes_[n].key = key;
  nodes_[n].priority = NextPriority();
  return n;
}

// Only the index is kept for reuse; nodes_ does not move, so the key reference that Offer and
// Erase pass into Remove stays valid.
void RankIndex::FreeNode(std::uint32_t n) { free_.push_back(n); }

// A key equal to `key` goes to r. l and r may be child fields inside nodes_, as in the recursive
// calls and in Insert, so nodes_ must not grow while this runs.
void RankIndex::Split(std::uint32_t t, const RankKey& key, std::uint32_t& l, std::uint32_t& r) {
  if (t == kNil) {
    l = r = kNil;
    return;
  }
  if (RanksBefore(nodes_[t].key, key)) {
    Split(nodes_[t].right, key, nodes_[t].right, r);
    l = t;
  } else {
    Split(nodes_[t].left, key, l, nodes_[t].left);
    r = t;
  }
  Pull(t);
}

// Every key in l must rank before every key in r, as only priorities are compared here.
std::uint32_t RankIndex::Merge(std::uint32_t l, std::uint32_t r) {
  if (l == kNil) return r;
  if (r == kNil) return l;
  if (nodes_[l].priority > nodes_[r].priority) {
    nodes_[l].right = Merge(nodes_[l].right, r);
    Pull(l);
    return l;
  }
  nodes_[r].left = Merge(l, nodes_[r].left);
  Pull(r);
  return r;
}

std::uint32_t RankIndex::Insert(std::uint32_t t, std::uint32_t n) {
  if (t == kNil) return n;
  // n takes the place of the first node on its way down with a lower priority; that subtree, split
  // around n's key, becomes its children.
  if (nodes_[n].priority > nodes_[t].priority) {
    Split(t, nodes_[n].key, nodes_[n].left, nodes_[n].right);
    Pull(n);
    return n;
  }
  if (RanksBefore(nodes_[n].key, nodes_[t].key))
    nodes_[t].left = Insert(nodes_[t].left, n);
  else
    nodes_[t].right = Insert(nodes_[t].right, n);
  Pull(t);
  return t;
}

std::uint32_t RankIndex::Remove(std::uint32_t t, const RankKey& key) {
  if (t == kNil) return kNil;
  if (nodes_[t].key == key) {
    std::uint32_t merged = Merge(nodes_[t].left, nodes_[t].right);
    FreeNode(t);
    return merged;
  }
  if (RanksBefore(key, nodes_[t].key))
    nodes_[t].left = Remove(nodes_[t].left, key);
  else
    nodes_[t].right = Remove(nodes_[t].right, key);
  Pull(t);
  return t;
}

bool RankIndex::Offer(const RankKey& key) {
  if (const std::uint32_t* old = by_player_.Find(key.player)) {
    // An equal key is refused too, so offering a score twice changes nothing. With 500 at time 10
    // stored, 500 at time 20 is refused and 500 at time 5 replaces it.
    if (!RanksBefore(key, nodes_[*old].key)) return false;
    root_ = Remove(root_, nodes_[*old].key);
  }
  std::uint32_t n = NewNode(key);
  root_ = Insert(root_, n);
  by_player_.Set(key.player, n);
  return true;
}

bool RankIndex::Erase(std::int64_t player) {
  const std::uint32_t* node = by_player_.Find(player);
  if (!node) return false;
  root_ = Remove(root_, nodes_[*node].key);
  by_player_.Erase(player);
  return true;
}

std::size_t RankIndex::CountBefore(const RankKey& key) const {
  std::size_t count = 0;
  std::uint32_t t = root_;
  while (t != kNil) {
    const Node& n = nodes_[t];
    // When this node ranks before key, so does its whole left subtree: with 2 nodes there, the
    // count grows by 3.
    if (RanksBefore(n.key, key)) {
      count += SizeOf(n.left) + 1;
      t = n.right;
    } else {
      t = n.left;
    }
  }
  return count;
}

std::optional<RankIndex::Standing> RankIndex::Find(std::int64_t player) const {
  const std::uint32_t* node = by_player_.Find(player);
  if (!node) return std::nullopt;
  const RankKey& key = nodes_[*node].key;
  return Standing{CountBefore(key), key};
}

std::vector<RankKey> RankIndex::Top(std::size_t n) const {
  std::vector<RankKey> out;
  out.reserve(std::min(n, Size()));
  std::vector<std::uint32_t> stack;
  std::uint32_t t = root_;
  while (out.size() < n && (t != kNil || !stack.empty())) {
    while (t != kNil) {
      stack.push_back(t);
      t = nodes_[t].left;
    }
    t = stack.back();
    stack.pop_back();
    out.push_back(nodes_[t].key);
    t = nodes_[t].right;
  }
  return out;
}

void RankIndex::Clear() {
  nodes_.clear();
  free_.clear();
  by_player_.Clear();
  root_ = kNil;
}

void RankIndex::Build(std::vector<RankKey> keys) {
  Clear();
  std::sort(keys.begin(), keys.end(), RanksBefore);
  nodes_.reserve(keys.size());
  std::int64_t highest = 0;
  for (const RankKey& key : keys) highest = std::max(highest, key.player);
  if (highest >= 0 && static_cast<std::uint64_t>(highest) <= 4 * keys.size() + 4) by_player_.Reserve(static_cast<std::size_t>(highest));
  // Keep each player's first (best) key only.
  std::vector<std::uint32_t> stack;  // right spine of the Cartesian tree built so far
  for (const RankKey& key : keys) {
    if (by_player_.Find(key.player)) continue;
    std::uint32_t n = NewNode(key);
    by_player_.Set(key.player, n);
    std::uint32_t last = kNil;
    // Lower priorities leave the spine, and the last one popped is the top of what goes under n.
    // With priorities 5, 9, 7, the 9 pops 5 and takes it as left child, then 7 becomes 9's right
    // child.
    while (!stack.empty() && nodes_[stack.back()].priority < nodes_[n].priority) {
      last = stack.back();
      stack.pop_back();
    }
    nodes_[n].left = last;
    if (!stack.empty()) nodes_[stack.back()].right = n;
    stack.push_back(n);
  }
  root_ = stack.empty() ? kNil : stack.front();
  // Room was made for every key; only one per player became a node.
  nodes_.shrink_to_fit();
  // Sizes bottom-up: a post-order walk without recursion.
  if (root_ == kNil) return;
  std::vector<std::pair<std::uint32_t, bool>> work{{root_, false}};
  while (!work.empty()) {
    auto [t, done] = work.back();
    work.pop_back();
    if (done) {
      Pull(t);
      continue;
    }
    // The node goes back beneath its children on the stack, so both are pulled before it.
    work.emplace_back(t, true);
    if (nodes_[t].left != kNil) work.emplace_back(nodes_[t].left, false);
    if (nodes_[t].right != kNil) work.emplace_back(nodes_[t].right, false);
  }
}

// lo and hi are exclusive bounds handed down from the ancestors; comparing with the parent alone
// would miss a misplaced grandchild.
bool RankIndex::CheckSubtree(std::uint32_t t, const RankKey* lo, const RankKey* hi, std::uint32_t& size) const {
  if (t == kNil) {
    size = 0;
    return true;
  }
  const Node& n = nodes_[t];
  if (lo && !RanksBefore(*lo, n.key)) return false;
  if (hi && !RanksBefore(n.key, *hi)) return false;
  for (std::uint32_t c : {n.left, n.right})
    if (c != kNil && nodes_[c].priority > n.priority) return false;
  std::uint32_t ls = 0, rs = 0;
  if (!CheckSubtree(n.left, lo, &n.key, ls) || !CheckSubtree(n.right, &n.key, hi, rs)) return false;
  size = ls + rs + 1;
  return size == n.size;
}

bool RankIndex::CheckInvariants() const {
  std::uint32_t size = 0;
  if (!CheckSubtree(root_, nullptr, nullptr, size)) return false;
  if (size != by_player_.Size()) return false;
  bool ok = true;
  by_player_.ForEach([&](std::int64_t player, std::uint32_t n) { ok = ok && nodes_[n].key.player == player; });
  return ok;
}

}  // namespace glintmask::server
