// Group commit of scores: requests hand their score to one writer thread; the writer commits
// everything that is waiting in one transaction, updates the leaderboards, then answers each
// submission (a callback, or a waiting thread). A score is thus acknowledged only after it is committed, and many concurrent
// submissions share one commit (one fsync).
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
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
  // Called on the writer thread once the score is committed (with its ID), or with the error
  // (nothing of it stored). Called at once with the error when the writer is stopped.
  using Done = std::function<void(const ScoreRow&, std::exception_ptr)>;
  void SubmitAsync(ScoreRow row, Done done);
  // Commits what is waiting, then stops the thread; later submissions fail.
  void Stop();

 private:
  struct Pending {
    ScoreRow row;
    Done done;
  };
  void Run();

  Storage& storage_;
  Leaderboards& boards_;
  const std::size_t max_batch_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Pending> queue_;
  bool stopping_ = false;
  bool writer_waiting_ = false;  // the writer sleeps until a score comes
  std::thread thread_;
};

}  // namespace glintmask::server
