#pragma once
// A fixed set of database connections shared by the server's worker threads: a call borrows
// one, waiting while all are out, and gives it back when done. It counts the borrows that had to
// wait, and how long they waited, for the metrics.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace glintmask::server {

// What the metrics report of a pool: its size, and the borrows that found every connection out.
struct PoolStats {
  std::size_t connections = 0;
  std::size_t waiting = 0;  // borrowers waiting now
  std::uint64_t waits = 0;
  double wait_seconds = 0;
};

template <class Handle>
class ConnectionPool {
 public:
  void Add(Handle h) {
    std::lock_guard lock(mutex_);
    free_.push_back(h);
    all_.push_back(h);
  }
  // Every connection, for closing them at the end.
  const std::vector<Handle>& All() const { return all_; }

  Handle Take() {
    std::unique_lock lock(mutex_);
    if (free_.empty()) {
      auto start = std::chrono::steady_clock::now();
      ++waiting_;
      cv_.wait(lock, [&] { return !free_.empty(); });
      --waiting_;
      ++waits_;
      wait_ns_ += static_cast<std::uint64_t>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    }
    Handle h = free_.back();
    free_.pop_back();
    return h;
  }
  void Give(Handle h) {
    {
      std::lock_guard lock(mutex_);
      free_.push_back(h);
    }
    cv_.notify_one();
  }

  PoolStats Stats() const {
    std::lock_guard lock(mutex_);
    return PoolStats{all_.size(), waiting_, waits_, static_cast<double>(wait_ns_) * 1e-9};
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Handle> free_;
  std::vector<Handle> all_;
  std::size_t waiting_ = 0;
  std::uint64_t waits_ = 0;
  std::uint64_t wait_ns_ = 0;
};

}  // namespace glintmask::server
