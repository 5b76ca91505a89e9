/*
 * Builds save keys by joining the player id, a fixed fragment and, for some keys, a type name or
 * card id. No separator is added, so the underscores in the fragments do that work.
 */
#include "economy/save/SaveKeys.h"

namespace SaveKeys {
namespace {
std::string Join(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string key;
  key.reserve(a.size() + b.size() + c.size());
  key.append(a).append(b).append(c);
  return key;
}
}  // namespace

std::string CurrentEnergy(std::string_view userId) { return Join(userId, kCurrentEnergy); }
std::string MaxEnergy(std::string_view userId) { return Join(userId, kMaxEnergy); }
std::string RemainingTime(std::string_view userId) { return Join(userId, kRemainingTime); }
// The global ToString names a ZUPType; the one in this namespace names a PowerUpID.
std::string TotalCollect(std::string_view userId, ZUPType type) { return Join(userId, kTotalCollect, ::ToString(type)); }
std::string CollectTime(std::string_view userId, std::string_view cardId) { return Join(userId, kCollectTime, cardId); }
// Player "0" with PowerUp_ExtraTime gives "0_TotalPowerUp_PowerUp_ExtraTime".
std::string TotalPowerUp(std::string_view userId, PowerUpID id) { return Join(userId, kTotalPowerUp, ToString(id)); }

// These texts are part of stored keys, so changing one would leave its saved stocks unread.
std::string_view ToString(PowerUpID id) {
  switch (id) {
    case PowerUpID::PowerUp_RemoveObstacle: return "PowerUp_RemoveObstacle";
    case PowerUpID::PowerUp_ExtraTime: return "PowerUp_ExtraTime";
    case PowerUpID::PowerUp_ExtraLife: return "PowerUp_ExtraLife";
    case PowerUpID::PowerUp_ExtraScore: return "PowerUp_ExtraScore";
  }
  return {};
}

}  // namespace SaveKeys
