#include "player_directory.hpp"

#include <mutex>

#include "game_rules.hpp"

namespace glintmask::server {

void PlayerDirectory::Put(const PlayerRow& row) {
  std::uint8_t province = 0;
  auto provinces = Provinces();
  for (size_t i = 0; i < provinces.size(); ++i)
    if (provinces[i].name == row.province) province = static_cast<std::uint8_t>(i);
  std::unique_lock lock(mutex_);
  players_[row.id] = Entry{row.name, province, row.created_at};
}

std::optional<PlayerRow> PlayerDirectory::Get(std::int64_t id) const {
  std::shared_lock lock(mutex_);
  auto it = players_.find(id);
  if (it == players_.end()) return std::nullopt;
  return PlayerRow{id, it->second.name, std::string(Provinces()[it->second.province].name), it->second.created_at};
}

std::string PlayerDirectory::NameOf(std::int64_t id) const {
  std::shared_lock lock(mutex_);
  auto it = players_.find(id);
  return it == players_.end() ? std::string() : it->second.name;
}

std::size_t PlayerDirectory::Size() const {
  std::shared_lock lock(mutex_);
  return players_.size();
}

void PlayerDirectory::Reserve(std::size_t n) {
  std::unique_lock lock(mutex_);
  players_.reserve(n);
}

}  // namespace glintmask::server
