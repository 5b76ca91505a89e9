// Sign-in tokens: the proof that a score comes from the player it names. A token is issued with
// every registration and login answer (random, 256 bits), kept only as its SHA-256 hash, and
// stays valid across later logins. Tokens are held in memory (loaded at start); the database
// keeps their hashes for the next start.
#pragma once

#include <array>
#include <cstdint>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage.hpp"

namespace glintmask::server {

class SignInTokens {
 public:
  explicit SignInTokens(Storage& storage) : storage_(storage) {}
  void Load();
  // A new token of `player_id` (stored hashed before it is returned). Throws StorageError.
  std::string Issue(std::int64_t player_id, TimeUs now);
  // True when `token` was issued to `player_id`.
  bool Matches(std::int64_t player_id, std::string_view token) const;

  static std::string HashHex(std::string_view token);

 private:
  using Digest = std::array<std::uint8_t, 32>;
  static Digest Hash(std::string_view token);

  Storage& storage_;
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::int64_t, std::vector<Digest>> by_player_;
};

}  // namespace glintmask::server
