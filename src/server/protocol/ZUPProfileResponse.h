/*
 * Describes the profile answer as nested records: the envelope, then a data object holding a
 * profile and a rank. The profile part reuses the login answer's record.
 */
#pragma once
#include <optional>
#include <string>
#include <tuple>

#include "server/protocol/ZUPLoginResponse.h"

struct ZUPRankData {
  std::string ranking;  // shown as sent
  std::string id_player;
  std::string name;
  std::string score;  // shown as sent

  bool operator==(const ZUPRankData&) const = default;

  static constexpr auto Fields() {
    using rt::json::Field;
    return std::tuple{Field{"ranking", &ZUPRankData::ranking}, Field{"id_player", &ZUPRankData::id_player},
                      Field{"name", &ZUPRankData::name}, Field{"score", &ZUPRankData::score}};
  }
};

struct ProfileRankData {
  // Either part can be missing by itself, so test each one, and data above them, before reading.
  std::optional<ZUPProfileData> profile;
  std::optional<ZUPRankData> my_rank;

  bool operator==(const ProfileRankData&) const = default;

  static constexpr auto Fields() {
    using rt::json::Field;
    return std::tuple{Field{"profile", &ProfileRankData::profile}, Field{"my_rank", &ProfileRankData::my_rank}};
  }
};

struct ZUPProfileResponse : ZUPResponseEnvelope {
  std::optional<ProfileRankData> data;

  // The defaulted comparison includes the envelope base, so answers with equal data but different
  // status texts are unequal.
  bool operator==(const ZUPProfileResponse&) const = default;

  static constexpr auto Fields() {
    return std::tuple_cat(EnvelopeFields(), std::tuple{rt::json::Field{"data", &ZUPProfileResponse::data}});
  }
};
