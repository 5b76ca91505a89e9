// How current this process's rank index is, for the metrics. Scores that this process commits are
// on its boards before they are acknowledged, so a lone process never lags; whatever feeds the
// boards with scores stored by other processes reports here how far behind it is.
#pragma once

#include <atomic>
#include <cstdint>

namespace glintmask::server {

class RankIndexStatus {
 public:
  // Seconds by which the boards trail the stored scores (0: caught up), e.g. the age of the oldest
  // stored score not yet applied, or the delay of the last one applied.
  void SetLagSeconds(double seconds) { lag_seconds_.store(seconds, std::memory_order_relaxed); }
  double LagSeconds() const { return lag_seconds_.load(std::memory_order_relaxed); }
  // Scores stored by other processes and applied to this process's boards.
  void AddApplied(std::uint64_t n) { applied_.fetch_add(n, std::memory_order_relaxed); }
  std::uint64_t Applied() const { return applied_.load(std::memory_order_relaxed); }

 private:
  std::atomic<double> lag_seconds_{0};
  std::atomic<std::uint64_t> applied_{0};
};

}  // namespace glintmask::server
