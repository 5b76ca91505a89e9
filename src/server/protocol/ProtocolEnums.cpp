/*
 * Gives enum values their text: words for the listed leaderboard filters, decimal numbers for
 * games and for other filter values.
 */
#include "server/protocol/ProtocolEnums.h"

std::string LeaderboardFilterWireText(LeaderboardFilter filter) {
  switch (filter) {
    case LeaderboardFilter::Monthly: return "monthly";
    case LeaderboardFilter::All: return "all";
    case LeaderboardFilter::Event: return "event";
  }
  return std::to_string(static_cast<std::int32_t>(filter));
}

std::string GameIDWireText(GameID game) { return std::to_string(static_cast<std::int32_t>(game)); }
