#pragma once
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "server/protocol/ZUPResponseEnvelope.h"

// One entry of a leaderboard list; every member is shown or compared as text.
struct ZUPHighscoreData {
  std::string ranking;
  std::string id_player;
  std::string name;
  std::string score;

  bool operator==(const ZUPHighscoreData&) const = default;

  static constexpr auto Fields() {
    using rt::json::Field;
    return std::tuple{Field{"ranking", &ZUPHighscoreData::ranking},
                      Field{"id_player", &ZUPHighscoreData::id_player},
                      Field{"name", &ZUPHighscoreData::name}, Field{"score", &ZUPHighscoreData::score}};
  }
};

struct ZUPLeaderboardResponse : ZUPResponseEnvelope {
  std::vector<ZUPHighscoreData> data;         // "highscore", in display order
  std::optional<ZUPHighscoreData> userData;   // "myranking", the asking player's standing

  bool operator==(const ZUPLeaderboardResponse&) const = default;

  static constexpr auto Fields() {
    using rt::json::Field;
    return std::tuple_cat(EnvelopeFields(), std::tuple{Field{"highscore", &ZUPLeaderboardResponse::data},
                                                       Field{"myranking", &ZUPLeaderboardResponse::userData}});
  }
};
