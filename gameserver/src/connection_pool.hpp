#pragma once
// A fixed set of database connections shared by the server's worker threads: a call borrows
// one, waiting while all are out, and gives it back when done.
#include <condition_variable>
#include <mutex>
#include <vector>

namespace glintmask::server {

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
    cv_.wait(lock, [&] { return !free_.empty(); });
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

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Handle> free_;
  std::vector<Handle> all_;
};

}  // namespace glintmask::server
