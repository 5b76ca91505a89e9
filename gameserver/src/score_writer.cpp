#include "score_writer.hpp"

#include <cstdio>

namespace glintmask::server {

ScoreWriter::ScoreWriter(Storage& storage, Leaderboards& boards, std::size_t max_batch)
    : storage_(storage), boards_(boards), max_batch_(max_batch), thread_([this] { Run(); }) {}

ScoreWriter::~ScoreWriter() { Stop(); }

ScoreRow ScoreWriter::Submit(ScoreRow row) {
  std::future<ScoreRow> result;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) throw StorageError("score writer is stopped");
    queue_.push_back(Pending{std::move(row), {}});
    result = queue_.back().done.get_future();
  }
  cv_.notify_one();
  return result.get();
}

void ScoreWriter::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cv_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void ScoreWriter::Run() {
  std::vector<Pending> batch;
  std::vector<ScoreRow> rows;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nothing is left
      while (!queue_.empty() && batch.size() < max_batch_) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    rows.clear();
    for (auto& p : batch) rows.push_back(p.row);
    try {
      storage_.InsertScores(rows);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "glintmask-server: storing %zu score(s) failed: %s\n", rows.size(), e.what());
      for (auto& p : batch) p.done.set_exception(std::current_exception());
      batch.clear();
      continue;
    }
    try {
      boards_.OnScoresCommitted(rows);
    } catch (const std::exception& e) {
      // The scores are stored; the boards catch up at the next start.
      std::fprintf(stderr, "glintmask-server: updating the leaderboards failed: %s\n", e.what());
    }
    for (size_t i = 0; i < batch.size(); ++i) batch[i].done.set_value(rows[i]);
    batch.clear();
  }
}

}  // namespace glintmask::server
