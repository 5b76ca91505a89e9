#pragma once
// Every key the game keeps in the save store, with its type and the default it loads with.
// Per-player keys begin with the player's id ("0" for a guest), so players sharing a device
// keep separate values; the sound switches are shared by all players.
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/SharedTypes.h"

namespace SaveKeys {

// Key fragments, appended to the player's id.
inline constexpr std::string_view kCurrentEnergy = "_CurrentEnergy";  // int, default 5
inline constexpr std::string_view kMaxEnergy = "_MaxEnergy";          // int, default 5
inline constexpr std::string_view kRemainingTime = "_RemainingTime";  // text, default "full"
inline constexpr std::string_view kTotalCollect = "_TotalCollect_";   // + ZUPType name; int, default 0
inline constexpr std::string_view kCollectTime = "_CollectTime_";     // + card id; text, default empty
inline constexpr std::string_view kTotalPowerUp = "_TotalPowerUp_";   // + PowerUpID name; int, default 0

// Shared keys (bool, default true).
inline constexpr std::string_view kSfxStatus = "SFXSTATUS";
inline constexpr std::string_view kMusicStatus = "MUSICSTATUS";

inline constexpr std::int32_t kDefaultCurrentEnergy = 5;
inline constexpr std::int32_t kDefaultMaxEnergy = 5;
inline constexpr std::string_view kDefaultRemainingTime = "full";
inline constexpr std::int32_t kDefaultTotalCollect = 0;
inline constexpr std::string_view kDefaultCollectTime = "";
inline constexpr std::int32_t kDefaultTotalPowerUp = 0;
inline constexpr bool kDefaultSfxStatus = true;
inline constexpr bool kDefaultMusicStatus = true;

std::string CurrentEnergy(std::string_view userId);
std::string MaxEnergy(std::string_view userId);
std::string RemainingTime(std::string_view userId);
std::string TotalCollect(std::string_view userId, ZUPType type);
std::string CollectTime(std::string_view userId, std::string_view cardId);
std::string TotalPowerUp(std::string_view userId, PowerUpID id);

// Member name exactly as declared ("PowerUp_ExtraTime").
std::string_view ToString(PowerUpID id);

}  // namespace SaveKeys
