#pragma once
// Wire texts of the shared enumerations that travel to the game server as
// form fields.
#include <string>

#include "shared/SharedTypes.h"

// Member name in lower case: "monthly", "all", "event". A value outside the
// enumeration is written as its decimal number.
std::string LeaderboardFilterWireText(LeaderboardFilter filter);

// Decimal number of the game: "12" for KuraKura ... "17" for Voze.
std::string GameIDWireText(GameID game);
