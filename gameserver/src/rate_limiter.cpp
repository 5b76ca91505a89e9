/*
 * Spreads the token buckets over shards by a hash of the address, so that requests contend only
 * within a shard. Tokens are not added by a timer: Refill works them out from the time since the
 * bucket's last use, and has to run under the shard's lock.
 */
#include "rate_limiter.hpp"

#include <algorithm>
#include <functional>

namespace glintmask::server {

// With a burst below 1, no bucket could ever hold the whole token that Allow takes.
RateLimiter::RateLimiter(double rate, double burst) : rate_(rate), burst_(std::max(1.0, burst)) {}

RateLimiter::Bucket& RateLimiter::Refill(Shard& shard, const std::string& address, TimePoint now) {
  const double refill_seconds = burst_ / rate_;
  // Now and then, forget the buckets that have been full (idle) for a while.
  if (shard.buckets.size() > 1024 && now - shard.last_sweep > std::chrono::seconds(10)) {
    shard.last_sweep = now;
    // Dropping these loses nothing, as a new bucket starts full: at rate 5 and burst 20, any
    // bucket is full after 4 seconds.
    std::erase_if(shard.buckets, [&](const auto& kv) {
      return std::chrono::duration<double>(now - kv.second.last).count() > refill_seconds;
    });
  }
  auto [it, inserted] = shard.buckets.try_emplace(address, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!inserted) {
    double elapsed = std::chrono::duration<double>(now - b.last).count();
    if (elapsed > 0) b.tokens = std::min(burst_, b.tokens + elapsed * rate_);
    // Callers read the clock before taking the lock, so now may be older than last, which must not
    // go back.
    b.last = std::max(b.last, now);
  }
  return b;
}

bool RateLimiter::Allow(const std::string& address, TimePoint now) {
  if (rate_ <= 0) return true;
  Shard& shard = shards_[std::hash<std::string>{}(address) % kShards];
  std::lock_guard lock(shard.mutex);
  Bucket& b = Refill(shard, address, now);
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

bool RateLimiter::HasToken(const std::string& address, TimePoint now) {
  if (rate_ <= 0) return true;
  Shard& shard = shards_[std::hash<std::string>{}(address) % kShards];
  std::lock_guard lock(shard.mutex);
  return Refill(shard, address, now).tokens >= 1.0;
}

}  // namespace glintmask::server
