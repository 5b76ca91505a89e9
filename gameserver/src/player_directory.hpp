// The players the server knows, held in memory: every request names a player by ID, and every
// leaderboard row shows a name, so neither costs a database round trip.
#pragma once

#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "storage.hpp"

namespace glintmask::server {

class PlayerDirectory {
 public:
  void Put(const PlayerRow& row);
  std::optional<PlayerRow> Get(std::int64_t id) const;
  // The name, or an empty text for an unknown ID.
  std::string NameOf(std::int64_t id) const;
  std::size_t Size() const;
  void Reserve(std::size_t n);

 private:
  struct Entry {
    std::string name;
    std::uint8_t province;  // index into Provinces()
    TimeUs created_at;
  };
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::int64_t, Entry> players_;
};

}  // namespace glintmask::server
