#pragma once
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "server/protocol/ZUPResponseEnvelope.h"

struct ZUPProfileData {
  std::string id_player;  // sent with every later request
  std::string name;
  std::string kode;  // the player's code shown on the profile
  std::string prov;  // home province
  std::string tnc;   // terms accepted; never read
  // Sign-in token of login and registration answers, sent with each score; servers that issue
  // none leave it out.
  std::optional<std::string> token;

  bool operator==(const ZUPProfileData&) const = default;

  static constexpr auto Fields() {
    using rt::json::Field;
    return std::tuple{Field{"id_player", &ZUPProfileData::id_player},
                      Field{"name", &ZUPProfileData::name}, Field{"kode", &ZUPProfileData::kode},
                      Field{"prov", &ZUPProfileData::prov}, Field{"tnc", &ZUPProfileData::tnc},
                      Field{"token", &ZUPProfileData::token}};
  }
};

struct ZUPLoginResponse : ZUPResponseEnvelope {
  std::vector<ZUPProfileData> data;  // the first element is the player who logged in

  bool operator==(const ZUPLoginResponse&) const = default;

  static constexpr auto Fields() {
    return std::tuple_cat(EnvelopeFields(), std::tuple{rt::json::Field{"data", &ZUPLoginResponse::data}});
  }
};
