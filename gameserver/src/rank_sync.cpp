#include "rank_sync.hpp"

#include <cstdio>

namespace glintmask::server {

namespace {
std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
// Rows of a catch-up go to the boards in batches of this many.
constexpr std::size_t kBatch = 4096;
}  // namespace

RankSync::RankSync(std::unique_ptr<ScoreFeed> feed, Apply apply, std::chrono::milliseconds catch_up_every)
    : feed_(std::move(feed)), apply_(std::move(apply)), catch_up_every_(catch_up_every) {}

RankSync::~RankSync() { Stop(); }

void RankSync::Load(const std::function<void(const ScoreRow&)>& fn) {
  feed_->Connect();
  mark_ = feed_->CatchUp("", fn);
  listening_ = true;
}

void RankSync::Start() {
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

void RankSync::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

double RankSync::LagSeconds() const {
  if (listening_.load()) return 0;
  return static_cast<double>(SteadyNs() - lost_at_ns_.load()) * 1e-9;
}

bool RankSync::Pause(std::chrono::milliseconds d) {
  std::unique_lock lock(mutex_);
  return !cv_.wait_for(lock, d, [&] { return stopping_; });
}

void RankSync::CatchUp() {
  std::vector<ScoreRow> batch;
  std::uint64_t n = 0;
  auto flush = [&] {
    n += batch.size();
    if (!batch.empty()) apply_(std::move(batch));
    batch.clear();
  };
  std::string mark = feed_->CatchUp(mark_, [&](const ScoreRow& s) {
    batch.push_back(s);
    if (batch.size() >= kBatch) flush();
  });
  flush();
  applied_ += n;
  mark_ = std::move(mark);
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
        CatchUp();
        listening_ = true;
        pause = std::chrono::milliseconds(100);
        next_catch_up = std::chrono::steady_clock::now() + catch_up_every_;
        std::fprintf(stderr, "glintmask-server: score feed is back; the leaderboards caught up\n");
      } catch (const std::exception&) {
        if (!Pause(pause)) return;
        pause = std::min(pause * 2, std::chrono::milliseconds(2000));
      }
      continue;
    }
    try {
      feed_->Wait(std::chrono::milliseconds(200), [&](std::vector<ScoreRow>&& rows) {
        applied_ += rows.size();
        apply_(std::move(rows));
      });
      if (std::chrono::steady_clock::now() >= next_catch_up) {
        CatchUp();
        next_catch_up = std::chrono::steady_clock::now() + catch_up_every_;
      }
    } catch (const std::exception& e) {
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
