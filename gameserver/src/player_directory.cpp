/*
 * Keeps players as small records that point into one shared name buffer. Put writes under the
 * exclusive lock; lookups share the lock and return copies, so a later Put that moves the buffer
 * cannot disturb them. The buffer only grows: a changed name is appended and its old bytes stay
 * behind.
 */
#include "player_directory.hpp"

#include <mutex>
#include <stdexcept>

#include "game_rules.hpp"

namespace glintmask::server {

void PlayerDirectory::Put(const PlayerRow& row) {
  std::uint8_t province = 0;
  auto provinces = Provinces();
  for (size_t i = 0; i < provinces.size(); ++i)
    if (provinces[i].name == row.province) province = static_cast<std::uint8_t>(i);
  // The size is kept in one byte, where 256 would become 0.
  if (row.name.size() > 255) throw std::invalid_argument("player name longer than 255 bytes");
  std::unique_lock lock(mutex_);
  if (const Entry* known = players_.Find(row.id);
      known && known->name_size == row.name.size() && names_.compare(known->name_at, known->name_size, row.name) == 0) {
    // Seen again (a login): the name is already there.
    players_.Set(row.id, Entry{known->name_at, row.created_at, known->name_size, province});
    return;
  }
  // The offset is taken before the append: after a three-byte first name, the second starts at 3.
  Entry e{names_.size(), row.created_at, static_cast<std::uint8_t>(row.name.size()), province};
  names_ += row.name;
  players_.Set(row.id, e);
}

std::optional<PlayerRow> PlayerDirectory::Get(std::int64_t id) const {
  std::shared_lock lock(mutex_);
  const Entry* e = players_.Find(id);
  if (!e) return std::nullopt;
  return PlayerRow{id, NameOf(*e), std::string(Provinces()[e->province].name), e->created_at};
}

std::string PlayerDirectory::NameOf(std::int64_t id) const {
  std::shared_lock lock(mutex_);
  const Entry* e = players_.Find(id);
  // The Entry overload takes no lock, as this thread already holds it.
  return e ? NameOf(*e) : std::string();
}

std::size_t PlayerDirectory::Size() const {
  std::shared_lock lock(mutex_);
  return players_.Size();
}

void PlayerDirectory::Reserve(std::size_t n) {
  std::unique_lock lock(mutex_);
  players_.Reserve(n);
  names_.reserve(n * 12);
}

}  // namespace glintmask::server
