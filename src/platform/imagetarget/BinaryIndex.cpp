/*
 * Build copies the descriptors and grows several trees by repeated clustering, with one random
 * generator running through all of them so that their splits differ. An inner node points to a run
 * in the child lists, a leaf to a run of items. Knn takes one path down each tree, remembers the
 * branches it passed by, and returns to the nearest of them until enough descriptors were
 * compared. A search leaves the index itself unchanged.
 */
#include "platform/imagetarget/BinaryIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

namespace rt {

namespace {

// A xorshift step: a state of zero would stay zero, so the caller must start from another value.
// The same seed repeats the same trees.
std::uint64_t NextRandom(std::uint64_t& s) {
  s ^= s << 13;
  s ^= s >> 7;
  s ^= s << 17;
  return s;
}

}  // namespace

int BinaryIndex::Distance(const Descriptor& a, const Descriptor& b) {
  return std::popcount(a[0] ^ b[0]) + std::popcount(a[1] ^ b[1]) + std::popcount(a[2] ^ b[2]) +
         std::popcount(a[3] ^ b[3]);
}

void BinaryIndex::Build(const std::uint8_t* rows, int count, int trees, int branching, int leafSize,
                        std::uint64_t seed) {
  data_.assign(std::size_t(std::max(0, count)), Descriptor{});
  for (int i = 0; i < count; ++i) std::memcpy(data_[std::size_t(i)].data(), rows + std::size_t(i) * 32, 32);
  nodes_.clear();
  roots_.clear();
  items_.clear();
  leafData_.clear();
  childLists_.clear();
  childCentres_.clear();
  // With a single branch every member would share one cluster and no node could ever split.
  branching_ = std::max(2, branching);
  leafSize_ = std::max(4, leafSize);
  if (count <= 0) return;
  std::uint64_t rng = seed * 0x9E3779B97F4A7C15ULL + 1;
  for (int t = 0; t < std::max(1, trees); ++t) {
    // Each tree starts from a fresh list because BuildNode reorders it in place.
    std::vector<int> all(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) all[std::size_t(i)] = i;
    roots_.push_back(BuildNode(all, 0, count, 0, rng));
  }
  // Filled once all trees are done, as items_ grows until then. Each tree holds every row once, so
  // three trees give 3 * count entries.
  leafData_.resize(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) leafData_[i] = data_[std::size_t(items_[i])];
}

int BinaryIndex::BuildNode(std::vector<int>& items, int begin, int end, int depth, std::uint64_t& rng) {
  // The node is kept as an index, not a reference, because the recursive calls below grow nodes_
  // and may move its contents.
  const int self = int(nodes_.size());
  nodes_.emplace_back();
  const int n = end - begin;
  auto makeLeaf = [&] {
    Node& node = nodes_[std::size_t(self)];
    node.firstItem = int(items_.size());
    node.itemCount = n;
    items_.insert(items_.end(), items.begin() + begin, items.begin() + end);
    return self;
  };
  if (n <= leafSize_ || depth > 12) return makeLeaf();

  // k-majority clustering of the members.
  const int k = std::min(branching_, n);
  std::vector<Descriptor> centres(static_cast<std::size_t>(k));
  // Draws may repeat a row. Ties in the labelling go to the lower index, so a repeated centre gets
  // no members and is drawn anew after the round.
  for (int c = 0; c < k; ++c) centres[std::size_t(c)] = data_[std::size_t(items[std::size_t(begin + int(NextRandom(rng) % std::uint64_t(n)))])];
  std::vector<int> label(static_cast<std::size_t>(n), 0);
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < n; ++i) {
      const Descriptor& d = data_[std::size_t(items[std::size_t(begin + i)])];
      int best = 0, bestDistance = 1 << 30;
      for (int c = 0; c < k; ++c) {
        const int dist = Distance(d, centres[std::size_t(c)]);
        if (dist < bestDistance) bestDistance = dist, best = c;
      }
      label[std::size_t(i)] = best;
    }
    std::vector<std::array<int, 256>> votes(static_cast<std::size_t>(k));
    std::vector<int> members(static_cast<std::size_t>(k), 0);
    for (auto& v : votes) v.fill(0);
    for (int i = 0; i < n; ++i) {
      const Descriptor& d = data_[std::size_t(items[std::size_t(begin + i)])];
      auto& v = votes[std::size_t(label[std::size_t(i)])];
      ++members[std::size_t(label[std::size_t(i)])];
      for (int bit = 0; bit < 256; ++bit) v[std::size_t(bit)] += int((d[std::size_t(bit >> 6)] >> (bit & 63)) & 1);
    }
    for (int c = 0; c < k; ++c) {
      if (members[std::size_t(c)] == 0) {
        centres[std::size_t(c)] = data_[std::size_t(items[std::size_t(begin + int(NextRandom(rng) % std::uint64_t(n)))])];
        continue;
      }
      Descriptor m{};
      for (int bit = 0; bit < 256; ++bit) {
        // Only a strict majority sets the bit: with 4 members, 3 votes set it and 2 leave it
        // clear.
        if (2 * votes[std::size_t(c)][std::size_t(bit)] > members[std::size_t(c)]) m[std::size_t(bit >> 6)] |= 1ULL << (bit & 63);
      }
      centres[std::size_t(c)] = m;
    }
  }
  // Group members by cluster.
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[std::size_t(i)] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return label[std::size_t(a)] < label[std::size_t(b)]; });
  std::vector<int> sorted(static_cast<std::size_t>(n));
  // The order holds offsets into the old arrangement, so the result is gathered aside before it
  // overwrites this part of items.
  for (int i = 0; i < n; ++i) sorted[std::size_t(i)] = items[std::size_t(begin + order[std::size_t(i)])];
  std::copy(sorted.begin(), sorted.end(), items.begin() + begin);
  std::vector<int> counts(static_cast<std::size_t>(k), 0);
  for (int i = 0; i < n; ++i) ++counts[std::size_t(label[std::size_t(i)])];
  // Identical descriptors end up here, for example; recursing would repeat the same range down to
  // the depth limit.
  if (*std::max_element(counts.begin(), counts.end()) == n) return makeLeaf();  // no split found

  // Children must be consecutive: reserve them first, then build each subtree.
  std::vector<std::pair<int, int>> ranges;
  int at = begin;
  std::vector<Descriptor> used;
  for (int c = 0; c < k; ++c) {
    // Empty clusters get no child, and the ranges still cover the whole span: counts 3, 0, 5 from
    // 10 give [10, 13) and [13, 18).
    if (counts[std::size_t(c)] == 0) continue;
    ranges.emplace_back(at, at + counts[std::size_t(c)]);
    used.push_back(centres[std::size_t(c)]);
    at += counts[std::size_t(c)];
  }
  std::vector<int> children;
  for (const auto& [b, e] : ranges) children.push_back(BuildNode(items, b, e, depth + 1, rng));
  // Children were built depth first; record them as a list through an indirection.
  Node& node = nodes_[std::size_t(self)];
  node.firstChild = int(childLists_.size());
  node.childCount = int(children.size());
  // The subtrees have already appended their own lists, so this node's children form one unbroken
  // run.
  for (std::size_t i = 0; i < children.size(); ++i) {
    childLists_.push_back(children[i]);
    childCentres_.push_back(used[i]);
  }
  return self;
}

int BinaryIndex::Knn(const std::uint8_t* query, int k, int checks, Neighbour* out) const {
  // At least one slot of out is written even for k = 0, and never more than four.
  k = std::clamp(k, 1, 4);
  for (int i = 0; i < k; ++i) out[i] = {};
  if (data_.empty()) return 0;
  Descriptor q;
  std::memcpy(q.data(), query, 32);
  using Entry = std::pair<int, int>;  // (distance to centre, node)
  // The branches not taken, nearest first. Kept as a plain list while the first descent of
  // every tree runs (they often look at enough descriptors by themselves) and made a heap
  // only when more leaves are wanted.
  static thread_local std::vector<Entry> frontier;
  // The buffer belongs to the thread, so it keeps its capacity between queries and parallel
  // searches do not share it.
  frontier.clear();
  bool heap = false;
  int examined = 0;
  int found = 0;
  auto consider = [&](int row, const Descriptor& d0) {
    const int d = Distance(q, d0);
    // On a full list a tie does not displace the row found earlier.
    if (found == k && d >= out[k - 1].distance) return;
    for (int i = 0; i < found; ++i)
      if (out[i].row == row) return;  // the same row reached through another tree
    // A full list starts at its last slot and so drops the worst: 10 and 30 with a new 20 become
    // 10 and 20.
    int pos = std::min(found, k - 1);
    while (pos > 0 && out[pos - 1].distance > d) {
      out[pos] = out[pos - 1];
      --pos;
    }
    out[pos] = {row, d};
    found = std::min(k, found + 1);
  };
  auto defer = [&](int distance, int node) {
    frontier.emplace_back(distance, node);
    if (heap) std::push_heap(frontier.begin(), frontier.end(), std::greater<>());
  };
  auto descend = [&](int node) {
    for (;;) {
      const Node& n = nodes_[std::size_t(node)];
      if (n.childCount == 0) {
        for (int i = 0; i < n.itemCount; ++i) {
          const std::size_t at = std::size_t(n.firstItem + i);
          consider(items_[at], leafData_[at]);
        }
        examined += n.itemCount;
        return;
      }
      int best = -1, bestDistance = 1 << 30;
      for (int c = 0; c < n.childCount; ++c) {
        const int child = childLists_[std::size_t(n.firstChild + c)];
        const int d = Distance(q, childCentres_[std::size_t(n.firstChild + c)]);
        if (d < bestDistance) {
          // The child that was best so far is put aside, so each child is either followed or
          // deferred.
          if (best >= 0) defer(bestDistance, best);
          best = child, bestDistance = d;
        } else {
          defer(d, child);
        }
      }
      node = best;
    }
  };
  for (int root : roots_) descend(root);
  // checks is a soft limit: each tree is descended once whatever its value, leaves are counted
  // whole, and a row met in two trees counts twice.
  if (examined >= checks) return found;
  std::make_heap(frontier.begin(), frontier.end(), std::greater<>());
  heap = true;
  while (examined < checks && !frontier.empty()) {
    std::pop_heap(frontier.begin(), frontier.end(), std::greater<>());
    const int node = frontier.back().second;
    frontier.pop_back();
    descend(node);
  }
  return found;
}

}  // namespace rt
