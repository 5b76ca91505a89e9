// The fixed facts of the game that the server checks requests against: the minigames, the
// provinces, the player code.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace glintmask::server {

struct GameInfo {
  int id;
  std::string_view name;
};

// KuraKura=12, Gajah=13, KupuKupu=14, Bebek=15, Ikan=16, Voze=17.
std::span<const GameInfo> Games();
const GameInfo* FindGame(int id);

struct ProvinceInfo {
  std::string_view id_city;  // two-digit code of the Ministry of Home Affairs
  std::string_view name;
};

// The 38 provinces of Indonesia, in code order.
std::span<const ProvinceInfo> Provinces();
// Exact (byte-for-byte) match on the name.
const ProvinceInfo* FindProvince(std::string_view name);

// The player's code shown on the profile: six characters from an alphabet without look-alikes,
// a bijection of the player ID, so it is unique and needs no storage.
std::string PlayerKode(std::int64_t player_id);

}  // namespace glintmask::server
