// Keeps this process's boards current with the scores that other server processes commit to the
// shared database (the Observer pattern across processes): a thread of its own listens to the
// score feed and hands each pushed batch to the boards at once; when the feed is lost it connects
// again, with a growing pause, and catches up on exactly what was committed meanwhile. Every few
// seconds a second thread, on a connection of its own so that pushes never wait for it, catches
// up as well: that ranks scores written by other means (admin seed) and keeps a catch-up after a
// loss short.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "score_feed.hpp"

namespace glintmask::server {

class RankSync {
 public:
  using Apply = std::function<void(const std::vector<ScoreRow>&)>;
  // `sweeper`: a second feed for the periodic catch-ups (without one they run between pushes).
  RankSync(std::unique_ptr<ScoreFeed> feed, std::unique_ptr<ScoreFeed> sweeper, Apply apply,
           std::chrono::milliseconds catch_up_every = std::chrono::seconds(10));
  ~RankSync();
  RankSync(const RankSync&) = delete;
  RankSync& operator=(const RankSync&) = delete;

  // Connects and hands `fn` every stored score, as the boards' first load; throws StorageError.
  // Scores committed from then on come through `apply` once Start() has run.
  void Load(const std::function<void(const ScoreRow&)>& fn);
  void Start();
  // Stops the thread and logs the delays of the pushed scores (DelaySummary).
  void Stop();

  // True while the feed listens (pushed batches land within milliseconds).
  bool Listening() const { return listening_.load(); }
  // 0 while listening; else the seconds since the feed was lost.
  double LagSeconds() const;
  // Scores of other processes handed to the boards so far (pushed or caught up; some twice).
  std::uint64_t Applied() const { return applied_.load(); }
  // Pushed batches by their delay from the sender's commit (the moment before it, on the system
  // clock; the sender acknowledges after it) to this process's boards: counts per bucket of
  // kDelayBucketsMs (the last one: above every bound), and the longest. An upper bound of the
  // time from an acknowledgement elsewhere to the score's place on this process's boards.
  static constexpr std::array<double, 10> kDelayBucketsMs = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
  std::array<std::uint64_t, 11> DelayCounts() const;
  double MaxDelayMs() const { return static_cast<double>(max_delay_us_.load()) / 1000.0; }
  // "N batches pushed, delay from commit p50 <= A ms, p99 <= B ms, max C ms", for the log.
  std::string DelaySummary() const;

 private:
  void Run();
  void Sweep();
  // Hands the boards what `feed` shows since the mark, and moves the mark.
  void CatchUp(ScoreFeed& feed);
  void NoteDelay(TimeUs sent_at);
  // Sleeps up to `d`; false when stopping.
  bool Pause(std::chrono::milliseconds d);

  std::unique_ptr<ScoreFeed> feed_;
  std::unique_ptr<ScoreFeed> sweeper_;
  Apply apply_;
  const std::chrono::milliseconds catch_up_every_;
  std::mutex mark_mutex_;  // held through a catch-up: one at a time
  std::string mark_;       // what the boards hold: everything visible in this snapshot
  std::atomic<bool> listening_{false};
  std::atomic<std::int64_t> lost_at_ns_{0};
  std::atomic<std::uint64_t> applied_{0};
  std::array<std::atomic<std::uint64_t>, 11> delay_counts_{};
  std::atomic<std::int64_t> max_delay_us_{0};
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stopping_ = false;
  std::thread thread_;
  std::thread sweep_thread_;
};

}  // namespace glintmask::server
