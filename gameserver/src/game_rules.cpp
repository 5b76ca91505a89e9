/*
 * Holds the fixed tables of games and provinces and derives a player's six-character code from the
 * numeric ID. Lookups scan the tables in order and return pointers into them, or null when nothing
 * matches. The code is computed from the ID alone, so it needs no storage.
 */
#include "game_rules.hpp"

#include <array>

namespace glintmask::server {

namespace {
constexpr std::array<GameInfo, 6> kGames{{
    {12, "KuraKura"},
    {13, "Gajah"},
    {14, "KupuKupu"},
    {15, "Bebek"},
    {16, "Ikan"},
    {17, "Voze"},
}};

constexpr std::array<ProvinceInfo, 38> kProvinces{{
    {"11", "Aceh"},
    {"12", "Sumatera Utara"},
    {"13", "Sumatera Barat"},
    {"14", "Riau"},
    {"15", "Jambi"},
    {"16", "Sumatera Selatan"},
    {"17", "Bengkulu"},
    {"18", "Lampung"},
    {"19", "Kepulauan Bangka Belitung"},
    {"21", "Kepulauan Riau"},
    {"31", "DKI Jakarta"},
    {"32", "Jawa Barat"},
    {"33", "Jawa Tengah"},
    {"34", "DI Yogyakarta"},
    {"35", "Jawa Timur"},
    {"36", "Banten"},
    {"51", "Bali"},
    {"52", "Nusa Tenggara Barat"},
    {"53", "Nusa Tenggara Timur"},
    {"61", "Kalimantan Barat"},
    {"62", "Kalimantan Tengah"},
    {"63", "Kalimantan Selatan"},
    {"64", "Kalimantan Timur"},
    {"65", "Kalimantan Utara"},
    {"71", "Sulawesi Utara"},
    {"72", "Sulawesi Tengah"},
    {"73", "Sulawesi Selatan"},
    {"74", "Sulawesi Tenggara"},
    {"75", "Gorontalo"},
    {"76", "Sulawesi Barat"},
    {"81", "Maluku"},
    {"82", "Maluku Utara"},
    {"91", "Papua"},
    {"92", "Papua Barat"},
    {"93", "Papua Selatan"},
    {"94", "Papua Tengah"},
    {"95", "Papua Pegunungan"},
    {"96", "Papua Barat Daya"},
}};

constexpr std::string_view kKodeAlphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";  // 32 symbols
}  // namespace

// The table is static, so the span stays valid for the life of the program.
std::span<const GameInfo> Games() { return kGames; }

const GameInfo* FindGame(int id) {
  for (const auto& g : kGames)
    if (g.id == id) return &g;
  return nullptr;
}

std::span<const ProvinceInfo> Provinces() { return kProvinces; }

// Matches the full name exactly, including case: "Bali" is found, while "bali" or the code "51"
// gives null.
const ProvinceInfo* FindProvince(std::string_view name) {
  for (const auto& p : kProvinces)
    if (p.name == name) return &p;
  return nullptr;
}

std::string PlayerKode(std::int64_t player_id) {
  // An affine map modulo 2^30 with an odd factor is a bijection on 30-bit values; six base-32
  // digits hold exactly 30 bits. Beyond 2^30 players the codes would repeat.
  constexpr std::uint64_t kMask = (1u << 30) - 1;
  // Unsigned overflow is harmless here, since wrapping at 2^64 leaves the low 30 bits correct.
  std::uint64_t v = (static_cast<std::uint64_t>(player_id) * 0x2545F491ull + 0x1B873593ull) & kMask;
  std::string out(6, '2');
  // Fills from the right, lowest five bits first. For ID 0 those bits are 19, so its code ends in
  // M.
  for (int i = 5; i >= 0; --i) {
    out[static_cast<size_t>(i)] = kKodeAlphabet[v & 31];
    v >>= 5;
  }
  return out;
}

}  // namespace glintmask::server
