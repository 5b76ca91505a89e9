#include "score_writer.hpp"

#include <cstdio>

namespace glintmask::server {

ScoreWriter::ScoreWriter(Storage& storage, Leaderboards& boards, std::size_t max_batch)
    : storage_(storage), boards_(boards), max_batch_(max_batch), thread_([this] { Run(); }) {}

ScoreWriter::~ScoreWriter() { Stop(); }

ScoreRow ScoreWriter::Submit(ScoreRow row) {
  auto promise = std::make_shared<std::promise<ScoreRow>>();
  std::future<ScoreRow> result = promise->get_future();
  SubmitAsync(std::move(row), [promise](const ScoreRow& stored, std::exception_ptr error) {
    if (error)
      promise->set_exception(error);
    else
      promise->set_value(stored);
  });
  return result.get();
}

void ScoreWriter::SubmitAsync(ScoreRow row, Done done) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      queue_.push_back(Pending{std::move(row), std::move(done)});
      // A writer busy committing takes what waits when it is done: waking it for each score
      // would cost a switch per score instead of one per batch.
      if (writer_waiting_) cv_.notify_one();
      return;
    }
  }
  done(row, std::make_exception_ptr(StorageError("score writer is stopped")));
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
      writer_waiting_ = true;
      cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      writer_waiting_ = false;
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
      for (auto& p : batch) p.done(p.row, std::current_exception());
      batch.clear();
      continue;
    }
    try {
      boards_.OnScoresCommitted(rows);
    } catch (const std::exception& e) {
      // The scores are stored; the boards catch up at the next start.
      std::fprintf(stderr, "glintmask-server: updating the leaderboards failed: %s\n", e.what());
    }
    for (size_t i = 0; i < batch.size(); ++i) batch[i].done(rows[i], nullptr);
    batch.clear();
  }
}

}  // namespace glintmask::server
