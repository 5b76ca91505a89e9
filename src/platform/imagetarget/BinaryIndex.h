#pragma once
// Nearest-neighbour index over 256-bit binary descriptors (ORB): a forest of k-majority
// trees (k-means where a centre is the bitwise majority of its members) searched best bin
// first, so a query looks at a few hundred descriptors instead of all of them.
#include <array>
#include <cstdint>
#include <vector>

namespace rt {

class BinaryIndex {
 public:
  struct Neighbour {
    int row = -1;
    int distance = 1 << 30;
  };
  using Descriptor = std::array<std::uint64_t, 4>;

  // rows: count descriptors of 32 bytes each, packed.
  void Build(const std::uint8_t* rows, int count, int trees = 3, int branching = 16, int leafSize = 40,
             std::uint64_t seed = 1);
  bool Empty() const { return data_.empty(); }
  int Size() const { return int(data_.size()); }

  // The k (at most 4) nearest rows to query (32 bytes), looking at about checks descriptors
  // in the leaves; answers how many were found (fewer only for a tiny index).
  int Knn(const std::uint8_t* query, int k, int checks, Neighbour* out) const;

  static int Distance(const Descriptor& a, const Descriptor& b);

 private:
  struct Node {
    int firstChild = -1;  // children are consecutive nodes
    int childCount = 0;
    int firstItem = 0;    // leaf: range in items_
    int itemCount = 0;
  };
  int BuildNode(std::vector<int>& items, int begin, int end, int depth, std::uint64_t& rng);

  std::vector<Descriptor> data_;
  std::vector<Node> nodes_;
  std::vector<int> roots_;
  std::vector<int> items_;       // leaf members, per tree
  std::vector<Descriptor> leafData_;  // descriptors of items_, in the same order: a leaf is
                                      // scanned as one run of memory, not row by row
  std::vector<int> childLists_;  // children of each inner node, consecutive
  std::vector<Descriptor> childCentres_;  // their centres, in the same order
  int branching_ = 16;
  int leafSize_ = 40;
};

}  // namespace rt
