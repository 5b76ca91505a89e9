#pragma once
// Enumerations whose values travel to the game server as form fields.
#include <cstdint>
#include <string>

// Which leaderboard list is asked for.
enum class LeaderboardFilter : std::int32_t { Monthly = 0, All = 1, Event = 2 };

// The server's number of a minigame.
enum class GameID : std::int32_t { KuraKura = 12, Gajah = 13, KupuKupu = 14, Bebek = 15, Ikan = 16, Voze = 17 };

// Member name in lower case: "monthly", "all", "event". A value outside the
// enumeration is written as its decimal number.
std::string LeaderboardFilterWireText(LeaderboardFilter filter);

// Decimal number of the game: "12" for KuraKura ... "17" for Voze.
std::string GameIDWireText(GameID game);
