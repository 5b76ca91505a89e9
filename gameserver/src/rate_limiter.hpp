// Per-address request limit: a token bucket per client address that refills at `rate` requests a
// second up to `burst`. Buckets of addresses that stay quiet are dropped.
#pragma once

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace glintmask::server {

class RateLimiter {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // rate <= 0 turns the limit off.
  RateLimiter(double rate, double burst);

  bool Enabled() const { return rate_ > 0; }
  // Takes one token of `address`'s bucket; false when it is empty.
  bool Allow(const std::string& address) { return Allow(address, std::chrono::steady_clock::now()); }
  bool Allow(const std::string& address, TimePoint now);
  // Whether `address` has a token now, without taking it (for limits charged only on failure).
  bool HasToken(const std::string& address) { return HasToken(address, std::chrono::steady_clock::now()); }
  bool HasToken(const std::string& address, TimePoint now);

 private:
  struct Bucket {
    double tokens;
    TimePoint last;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
    TimePoint last_sweep{};
  };
  static constexpr std::size_t kShards = 64;
  // The refilled bucket of `address`, under its shard's lock.
  Bucket& Refill(Shard& shard, const std::string& address, TimePoint now);

  const double rate_;
  const double burst_;
  std::array<Shard, kShards> shards_;
};

}  // namespace glintmask::server
