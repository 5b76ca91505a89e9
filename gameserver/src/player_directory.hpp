// The players the server knows, held in memory: every request names a player by ID, and every
// leaderboard row shows a name, so neither costs a database round trip. Compact: a small record
// per player in a vector indexed by ID, the names one after another in one buffer.
#pragma once

#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>

#include "dense_id_map.hpp"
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
    std::uint64_t name_at = 0;  // offset of the name in names_
    TimeUs created_at = 0;
    std::uint8_t name_size = 0;  // bytes (a name is at most 40 characters of UTF-8: 160 bytes)
    std::uint8_t province = 0;   // index into Provinces()
  };
  std::string NameOf(const Entry& e) const { return names_.substr(e.name_at, e.name_size); }

  mutable std::shared_mutex mutex_;
  DenseIdMap<Entry> players_;
  std::string names_;
};

}  // namespace glintmask::server
