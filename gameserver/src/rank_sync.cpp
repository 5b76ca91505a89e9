/*
 * Two threads bring scores to the boards through apply_: Run waits for pushes on feed_, and Sweep,
 * if there is a sweeper, catches up periodically on a connection of its own. They share mark_,
 * which moves only at the end of a catch-up under mark_mutex_. Pushes are applied without that
 * lock, so apply_ can run on both threads at once. Load uses feed_ directly and therefore belongs
 * before Start. stopping_ is never reset, so threads started after Stop end at once.
 */
#include "rank_sync.hpp"

#include <algorithm>
#include <cstdio>
#include <fmt/format.h>

namespace glintmask::server {

namespace {
std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
// Rows of a catch-up go to the boards in batches of this many.
constexpr std::size_t kBatch = 4096;
}  // namespace

RankSync::RankSync(std::unique_ptr<ScoreFeed> feed, std::unique_ptr<ScoreFeed> sweeper, Apply apply,
                   std::chrono::milliseconds catch_up_every)
    : feed_(std::move(feed)), sweeper_(std::move(sweeper)), apply_(std::move(apply)), catch_up_every_(catch_up_every) {}

RankSync::~RankSync() { Stop(); }

// Connect listens before the rows are read, so a score committed during the load is pushed as
// well. Rows loaded here do not count in applied_.
void RankSync::Load(const std::function<void(const ScoreRow&)>& fn) {
  feed_->Connect();
  std::lock_guard lock(mark_mutex_);
  mark_ = feed_->CatchUp("", fn);
  listening_ = true;
}

void RankSync::Start() {
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  if (sweeper_ && !sweep_thread_.joinable()) sweep_thread_ = std::thread([this] { Sweep(); });
}

void RankSync::Stop() {
  {
    // Setting the flag under mutex_ keeps Pause from missing the wake-up between its check and its
    // sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cv_.notify_all();
  if (sweep_thread_.joinable()) sweep_thread_.join();
  if (!thread_.joinable()) return;
  thread_.join();
  std::fprintf(stderr, "glintmask-server: scores of other processes: %s\n", DelaySummary().c_str());
}

double RankSync::LagSeconds() const {
  if (listening_.load()) return 0;
  return static_cast<double>(SteadyNs() - lost_at_ns_.load()) * 1e-9;
}

bool RankSync::Pause(std::chrono::milliseconds d) {
  std::unique_lock lock(mutex_);
  return !cv_.wait_for(lock, d, [&] { return stopping_; });
}

// Rows are applied in batches: 10000 of them go as 4096, 4096 and 1808. The mark moves only after
// the last batch, so when anything throws, the next catch-up reads from the old mark again and
// repeats rows rather than losing them.
void RankSync::CatchUp(ScoreFeed& feed) {
  std::lock_guard lock(mark_mutex_);
  std::vector<ScoreRow> batch;
  std::uint64_t n = 0;
  auto flush = [&] {
    n += batch.size();
    if (!batch.empty()) apply_(batch);
    batch.clear();
  };
  std::string mark = feed.CatchUp(mark_, [&](const ScoreRow& s) {
    batch.push_back(s);
    if (batch.size() >= kBatch) flush();
  });
  flush();
  applied_ += n;
  mark_ = std::move(mark);
}

void RankSync::NoteDelay(TimeUs sent_at) {
  // The sender's clock may run ahead of this one, so a negative delay counts as 0. A delay of 7 ms
  // passes the bounds 1, 2 and 5 and lands in the "10" bucket.
  std::int64_t us = std::max<std::int64_t>(0, SystemClock().Now() - sent_at);
  std::size_t b = 0;
  while (b < kDelayBucketsMs.size() && static_cast<double>(us) > kDelayBucketsMs[b] * 1000) ++b;
  ++delay_counts_[b];
  std::int64_t seen = max_delay_us_.load();
  // A failed exchange reloads seen, so the loop ends once this or a larger delay is stored.
  while (us > seen && !max_delay_us_.compare_exchange_weak(seen, us)) {
  }
}

std::array<std::uint64_t, 11> RankSync::DelayCounts() const {
  std::array<std::uint64_t, 11> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = delay_counts_[i].load();
  return out;
}

std::string RankSync::DelaySummary() const {
  auto counts = DelayCounts();
  std::uint64_t total = 0;
  for (auto c : counts) total += c;
  auto bound = [&](double q) -> std::string {
    // Adding 0.999999 rounds the wanted count up: for 10 batches, p99 wants the 10th. The answer
    // is the bound of the bucket that holds it, not an exact delay.
    std::uint64_t want = static_cast<std::uint64_t>(q * static_cast<double>(total) + 0.999999), seen = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      seen += counts[i];
      if (seen >= want) return i < kDelayBucketsMs.size() ? fmt::format("<= {:g} ms", kDelayBucketsMs[i]) : "> 1000 ms";
    }
    return "-";
  };
  if (total == 0) return "0 batches pushed";
  return fmt::format("{} batches pushed ({} scores applied in all), delay from commit p50 {}, p99 {}, max {:.1f} ms", total,
                     applied_.load(), bound(0.5), bound(0.99), MaxDelayMs());
}

void RankSync::Sweep() {
  bool connected = false;
  while (Pause(catch_up_every_)) {
    try {
      if (!connected) sweeper_->Connect(false);
      connected = true;
      CatchUp(*sweeper_);
    } catch (const std::exception&) {
      connected = false;  // the listening thread reports the database's absence
    }
  }
}

void RankSync::Run() {
  auto next_catch_up = std::chrono::steady_clock::now() + catch_up_every_;
  std::chrono::milliseconds pause{100};
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    if (!listening_) {
      try {
        // Listening first: what commits during the catch-up is pushed as well.
        feed_->Connect();
        CatchUp(*feed_);
        listening_ = true;
        pause = std::chrono::milliseconds(100);
        next_catch_up = std::chrono::steady_clock::now() + catch_up_every_;
        std::fprintf(stderr, "glintmask-server: score feed is back; the leaderboards caught up\n");
      } catch (const std::exception&) {
        if (!Pause(pause)) return;
        // Failed attempts wait 100, 200, 400, 800, 1600 and then 2000 ms; a success starts again
        // at 100.
        pause = std::min(pause * 2, std::chrono::milliseconds(2000));
      }
      continue;
    }
    try {
      feed_->Wait(std::chrono::milliseconds(200), [&](std::vector<ScoreRow>&& rows, TimeUs sent_at) {
        // A push does not move mark_, so the next catch-up brings these rows again. The delay is
        // noted after apply_ and so includes the time the boards took.
        applied_ += rows.size();
        apply_(rows);
        NoteDelay(sent_at);
      });
      if (!sweeper_ && std::chrono::steady_clock::now() >= next_catch_up) {
        CatchUp(*feed_);
        next_catch_up = std::chrono::steady_clock::now() + catch_up_every_;
      }
    } catch (const std::exception& e) {
      // The time is stored before the flag, so LagSeconds does not combine this loss with the time
      // of an earlier one.
      lost_at_ns_ = SteadyNs();
      listening_ = false;
      std::fprintf(stderr,
                   "glintmask-server: score feed lost (%s); the leaderboards miss other servers' scores until it "
                   "is back\n",
                   e.what());
    }
  }
}

}  // namespace glintmask::server
