// Score submissions by outcome, for the metrics: accepted, and refused by the answer's code
// ("invalid_token", "too_many_scores", "internal_error" for a commit that failed, ...).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace glintmask::server {

class ScoreCounters {
 public:
  void CountAccepted() { accepted_.fetch_add(1, std::memory_order_relaxed); }
  void CountRefused(std::string_view code) {
    std::lock_guard lock(mutex_);
    ++refused_[std::string(code)];
  }
  std::uint64_t Accepted() const { return accepted_.load(std::memory_order_relaxed); }
  std::map<std::string, std::uint64_t> Refused() const {
    std::lock_guard lock(mutex_);
    return refused_;
  }

 private:
  std::atomic<std::uint64_t> accepted_{0};
  mutable std::mutex mutex_;
  // Keyed by the server's own codes only, so it stays small.
  std::map<std::string, std::uint64_t> refused_;
};

}  // namespace glintmask::server
