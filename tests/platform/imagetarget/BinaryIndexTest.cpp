// The nearest-neighbour index over binary descriptors against a brute-force search.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/imagetarget/BinaryIndex.h"

namespace {

constexpr int kRows = 6000;

std::vector<std::uint8_t> RandomRows(int count, std::mt19937& rng) {
  std::vector<std::uint8_t> rows(std::size_t(count) * 32);
  for (auto& b : rows) b = std::uint8_t(rng() & 0xFF);
  return rows;
}

int BruteDistance(const std::uint8_t* a, const std::uint8_t* b) {
  int d = 0;
  for (int i = 0; i < 32; ++i) d += __builtin_popcount(unsigned(a[i] ^ b[i]));
  return d;
}

// The k smallest distances from query to any row, ascending.
std::vector<int> BruteKnn(const std::vector<std::uint8_t>& rows, const std::uint8_t* query, int k) {
  std::vector<int> d;
  for (int r = 0; r < kRows; ++r) d.push_back(BruteDistance(rows.data() + std::size_t(r) * 32, query));
  std::partial_sort(d.begin(), d.begin() + k, d.end());
  d.resize(std::size_t(k));
  return d;
}

}  // namespace

TEST(BinaryIndex, SearchingEveryLeafGivesTheExactNeighbours) {
  std::mt19937 rng(7);
  const auto rows = RandomRows(kRows, rng);
  rt::BinaryIndex index;
  index.Build(rows.data(), kRows);
  ASSERT_EQ(index.Size(), kRows);
  const auto queries = RandomRows(40, rng);
  for (int q = 0; q < 40; ++q) {
    const std::uint8_t* query = queries.data() + std::size_t(q) * 32;
    rt::BinaryIndex::Neighbour nn[4];
    // More checks than rows in all trees: every leaf is looked at.
    ASSERT_EQ(index.Knn(query, 4, 4 * kRows, nn), 4);
    const auto truth = BruteKnn(rows, query, 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(nn[i].distance, truth[std::size_t(i)]) << "query " << q << " rank " << i;
      EXPECT_EQ(nn[i].distance, BruteDistance(rows.data() + std::size_t(nn[i].row) * 32, query));
    }
    // No row is answered twice although every tree holds it.
    EXPECT_NE(nn[0].row, nn[1].row);
    EXPECT_NE(nn[2].row, nn[3].row);
  }
}

TEST(BinaryIndex, AFewChecksFindANearCopyOfARow) {
  std::mt19937 rng(11);
  auto rows = RandomRows(kRows, rng);
  // Descriptors as a database holds them: clusters of near copies (one point seen in several
  // views), so the trees have structure to follow.
  for (int r = 1; r < kRows; ++r) {
    if (r % 4 == 0) continue;
    std::copy_n(rows.data() + std::size_t(r - r % 4) * 32, 32, rows.data() + std::size_t(r) * 32);
    for (int flip = 0; flip < 12; ++flip) rows[std::size_t(r) * 32 + rng() % 32] ^= std::uint8_t(1u << (rng() % 8));
  }
  rt::BinaryIndex index;
  index.Build(rows.data(), kRows);
  int found = 0;
  const int trials = 300;
  for (int t = 0; t < trials; ++t) {
    const int row = int(rng() % kRows);
    std::array<std::uint8_t, 32> query;
    std::copy_n(rows.data() + std::size_t(row) * 32, 32, query.data());
    for (int flip = 0; flip < 6; ++flip) query[rng() % 32] ^= std::uint8_t(1u << (rng() % 8));
    rt::BinaryIndex::Neighbour nn[2];
    ASSERT_GE(index.Knn(query.data(), 2, 96, nn), 1);
    EXPECT_LE(nn[0].distance, nn[1].distance);
    if (nn[0].distance == BruteKnn(rows, query.data(), 1)[0]) ++found;
  }
  EXPECT_GE(found, trials * 9 / 10);
}

TEST(BinaryIndex, AnEmptyIndexAnswersNothing) {
  rt::BinaryIndex index;
  index.Build(nullptr, 0);
  EXPECT_TRUE(index.Empty());
  std::array<std::uint8_t, 32> query{};
  rt::BinaryIndex::Neighbour nn[4];
  EXPECT_EQ(index.Knn(query.data(), 4, 96, nn), 0);
  EXPECT_EQ(nn[0].row, -1);
}
