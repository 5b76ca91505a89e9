// Group commit of scores: request threads hand their score to one writer thread and wait; the
// writer commits everything that is waiting in one transaction, updates the leaderboards, then
// wakes the waiters. A score is thus acknowledged only after it is committed, and many concurrent
// submissions share one commit (one fsync).
#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "leaderboards.hpp"
#include "storage.hpp"

namespace glintmask::server {

class ScoreWriter {
 public:
  ScoreWriter(Storage& storage, Leaderboards& boards, std::size_t max_batch = 512);
  ~ScoreWriter();
  ScoreWriter(const ScoreWriter&) = delete;
  ScoreWriter& operator=(const ScoreWriter&) = delete;

  // Blocks until the score is committed; returns it with its ID. Throws StorageError when the
  // commit failed (nothing of it was stored) or the writer is stopped.
  ScoreRow Submit(ScoreRow row);
  // Commits what is waiting, then stops the thread; later submissions fail.
  void Stop();

 private:
  struct Pending {
    ScoreRow row;
    std::promise<ScoreRow> done;
  };
  void Run();

  Storage& storage_;
  Leaderboards& boards_;
  const std::size_t max_batch_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Pending> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace glintmask::server
