#pragma once
#include <string>
#include <tuple>
#include <vector>

#include "server/protocol/ZUPResponseEnvelope.h"

struct ZUPAdsData {
  std::string id;       // "id_adv"; never read
  std::string name;     // "name_adv"; never read
  std::string link;     // "link_adv": absolute address of the banner image
  std::string details;  // never read

  bool operator==(const ZUPAdsData&) const = default;

  static constexpr auto Fields() {
    using rt::json::Field;
    return std::tuple{Field{"id_adv", &ZUPAdsData::id}, Field{"name_adv", &ZUPAdsData::name},
                      Field{"link_adv", &ZUPAdsData::link}, Field{"details", &ZUPAdsData::details}};
  }
};

struct ZUPAdsResponse : ZUPResponseEnvelope {
  std::vector<ZUPAdsData> data;  // in display order

  bool operator==(const ZUPAdsResponse&) const = default;

  static constexpr auto Fields() {
    return std::tuple_cat(EnvelopeFields(), std::tuple{rt::json::Field{"data", &ZUPAdsResponse::data}});
  }
};
