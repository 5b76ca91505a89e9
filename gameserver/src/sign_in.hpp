// Sign-in tokens: the proof that a score comes from the player it names. A token is issued with
// every registration and login answer (random, 256 bits), kept only as its SHA-256 hash, and
// stays valid across later logins. Tokens are held in memory (loaded at start); the database
// keeps their hashes for the next start, and is asked for a token this process does not know (one
// issued by another server process on the same database).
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
  // True when `token` was issued to `player_id`, here or by another process (then it is learnt).
  // Throws StorageError when the database cannot be asked.
  bool Matches(std::int64_t player_id, std::string_view token);

  static std::string HashHex(std::string_view token);

 private:
  using Digest = std::array<std::uint8_t, 32>;
  static Digest Hash(std::string_view token);
  bool Known(std::int64_t player_id, const Digest& d) const;

  Storage& storage_;
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::int64_t, std::vector<Digest>> by_player_;
};

}  // namespace glintmask::server
