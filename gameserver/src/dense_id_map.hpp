// A map from player IDs to small values that costs a few bytes per player: IDs are handed out in
// sequence by the database, so values sit in a vector indexed by the ID, with a bit for presence.
// IDs far beyond the number of entries (a gap, a hand-made row) go to a hash map instead, so a
// stray large ID cannot make the vector huge.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace glintmask::server {

template <class T>
class DenseIdMap {
 public:
  const T* Find(std::int64_t id) const {
    if (id >= 0 && static_cast<std::uint64_t>(id) < values_.size())
      return present_[static_cast<std::size_t>(id)] ? &values_[static_cast<std::size_t>(id)] : nullptr;
    auto it = sparse_.find(id);
    return it == sparse_.end() ? nullptr : &it->second;
  }
  T* Find(std::int64_t id) { return const_cast<T*>(std::as_const(*this).Find(id)); }

  void Set(std::int64_t id, T value) {
    if (id >= 0 && static_cast<std::uint64_t>(id) >= values_.size() && static_cast<std::uint64_t>(id) < DenseLimit()) {
      std::size_t want = std::max<std::size_t>(static_cast<std::size_t>(id) + 1, values_.size() + values_.size() / 2);
      want = std::min<std::size_t>(want, DenseLimit());
      values_.resize(want);
      present_.resize(want, false);
    }
    if (id >= 0 && static_cast<std::uint64_t>(id) < values_.size()) {
      auto i = static_cast<std::size_t>(id);
      if (!present_[i]) ++dense_count_;
      present_[i] = true;
      values_[i] = std::move(value);
      return;
    }
    sparse_[id] = std::move(value);
  }

  bool Erase(std::int64_t id) {
    if (id >= 0 && static_cast<std::uint64_t>(id) < values_.size()) {
      auto i = static_cast<std::size_t>(id);
      if (!present_[i]) return false;
      present_[i] = false;
      values_[i] = T{};
      --dense_count_;
      return true;
    }
    return sparse_.erase(id) > 0;
  }

  std::size_t Size() const { return dense_count_ + sparse_.size(); }
  void Clear() {
    values_.clear();
    present_.clear();
    sparse_.clear();
    dense_count_ = 0;
  }
  // Room for IDs up to `n` without growing.
  void Reserve(std::size_t n) {
    values_.reserve(n + 1);
    present_.reserve(n + 1);
  }

  template <class F>
  void ForEach(F&& fn) const {
    for (std::size_t i = 0; i < values_.size(); ++i)
      if (present_[i]) fn(static_cast<std::int64_t>(i), values_[i]);
    for (const auto& [id, value] : sparse_) fn(id, value);
  }

 private:
  // The vector covers IDs up to a few times the entries held (and a floor for small boards).
  std::uint64_t DenseLimit() const { return std::max<std::uint64_t>(1u << 16, 4 * (Size() + 1)); }

  std::vector<T> values_;
  std::vector<bool> present_;
  std::size_t dense_count_ = 0;
  std::unordered_map<std::int64_t, T> sparse_;
};

}  // namespace glintmask::server
