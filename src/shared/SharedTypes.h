/*
 * Gives the game's shared states and kinds fixed numbers, and declares the conversions between
 * some of them and text. The numbers matter outside the enumerations, as table positions or as
 * values sent to the server.
 */
#pragma once
// Enumerations shared by every subsystem of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Values run from 0 without gaps because they index the name table directly.
enum class ZUPType : std::int32_t {
  ANIMAL_BEBEK = 0,
  ANIMAL_GAJAH = 1,
  ANIMAL_IKAN = 2,
  ANIMAL_KUPUKUPU = 3,
  ANIMAL_KURAKURA = 4,
  FLAVOR_ASIN = 5,
  BISKUIT = 6,
  FLAVOR_COKELAT = 7,
  FLAVOR_JAGUNGMANIS = 8,
  FLAVOR_KEJU = 9,
  FLAVOR_MANIS = 10,
  FLAVOR_PIZZA = 11,
  FLAVOR_SATEAYAM = 12,
  FLAVOR_STROBERI = 13,
  FLAVOR_SUSU = 14,
  PEMO = 15,
  BLACK = 16,
};
// One more than the highest ZUPType value, 16 + 1. It sizes the name table, so a new member needs
// this raised and a name added at the matching position.
constexpr int kZUPTypeCount = 17;

// Member name as text ("ANIMAL_BEBEK"): tracked ids, save-key suffixes, album card ids.
std::string_view ToString(ZUPType t);
// Matches the whole name, case included; unknown or empty text gives no value.
std::optional<ZUPType> ParseZUPType(std::string_view name);

// These numbers go into the score form, so renumbering a game changes what the server receives.
enum class GameID : std::int32_t { KuraKura = 12, Gajah = 13, KupuKupu = 14, Bebek = 15, Ikan = 16, Voze = 17 };
enum class MiniGameState : std::int32_t { Intro = 0, Play = 1, End = 2 };
enum class LeaderboardFilter : std::int32_t { Monthly = 0, All = 1, Event = 2 };
enum class InternetMode : std::int32_t { Offline = 0, Online = 1 };
enum class PowerUpID : std::int32_t { PowerUp_RemoveObstacle = 0, PowerUp_ExtraTime = 1, PowerUp_ExtraLife = 2, PowerUp_ExtraScore = 3 };
enum class LoginState : std::int32_t { Login = 0, Register = 1, MainMenu = 2, Leaderboard = 3, Profile = 4, Exit = 5 };
enum class AnimalAnimationState : std::int32_t { POP = 0, IDLE = 1, HIT = 2, EAT = 3 };

std::string_view ToString(MiniGameState s);
