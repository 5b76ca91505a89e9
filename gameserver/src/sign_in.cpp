/*
 * Issues random sign-in tokens and checks them, keeping only their SHA-256 digests in memory,
 * grouped by player. A check looks in memory first and asks the database only on a miss; a digest
 * confirmed there joins the player's list. One shared mutex guards the map, and Issue and Matches
 * make their database calls before taking it exclusively.
 */
#include "sign_in.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace glintmask::server {

namespace {

std::string Hex(const std::uint8_t* data, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

// Accepts exactly 64 lowercase hex digits, as Hex writes them; "ff" gives 15 * 16 + 15 = 255. On
// false, `out` may be partly written.
bool FromHex(std::string_view hex, std::array<std::uint8_t, 32>& out) {
  if (hex.size() != 64) return false;
  auto value = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  for (std::size_t i = 0; i < 32; ++i) {
    int hi = value(hex[2 * i]), lo = value(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return true;
}

}  // namespace

SignInTokens::Digest SignInTokens::Hash(std::string_view token) {
  Digest d{};
  unsigned int n = 0;
  if (EVP_Digest(token.data(), token.size(), d.data(), &n, EVP_sha256(), nullptr) != 1 || n != d.size())
    throw std::runtime_error("SHA-256 failed");
  return d;
}

std::string SignInTokens::HashHex(std::string_view token) {
  Digest d = Hash(token);
  return Hex(d.data(), d.size());
}

void SignInTokens::Load() {
  std::unique_lock lock(mutex_);
  storage_.ForEachToken([&](std::int64_t player, const std::string& hash) {
    Digest d{};
    // A stored hash that does not parse is skipped and does not stop the load.
    if (FromHex(hash, d)) by_player_[player].push_back(d);
  });
}

std::string SignInTokens::Issue(std::int64_t player_id, TimeUs now) {
  std::uint8_t raw[32];
  if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("no random bytes for a token");
  std::string token = Hex(raw, sizeof raw);
  Digest d = Hash(token);
  // Stored before it is added to memory, so a failed insert leaves no token that only this process
  // would accept.
  storage_.InsertToken(player_id, Hex(d.data(), d.size()), now);
  std::unique_lock lock(mutex_);
  by_player_[player_id].push_back(d);
  return token;
}

bool SignInTokens::Matches(std::int64_t player_id, std::string_view token) {
  if (token.size() != 64) return false;
  Digest d = Hash(token);
  if (Known(player_id, d)) return true;
  // Issued by another process on the same database, or not at all.
  auto owner = storage_.TokenOwner(Hex(d.data(), d.size()));
  if (owner != player_id) return false;
  std::unique_lock lock(mutex_);
  auto& known = by_player_[player_id];
  // Two threads can both miss and ask the database about the same token; looking again under the
  // exclusive lock keeps the digest from being added twice.
  if (std::find(known.begin(), known.end(), d) == known.end()) known.push_back(d);
  return true;
}

bool SignInTokens::Known(std::int64_t player_id, const Digest& d) const {
  std::shared_lock lock(mutex_);
  auto it = by_player_.find(player_id);
  if (it == by_player_.end()) return false;
  bool found = false;
  // Compared in full whatever matches first, so the time taken tells nothing.
  for (const Digest& known : it->second) {
    unsigned diff = 0;
    for (std::size_t i = 0; i < d.size(); ++i) diff |= static_cast<unsigned>(known[i] ^ d[i]);
    found = found || diff == 0;
  }
  return found;
}

}  // namespace glintmask::server
