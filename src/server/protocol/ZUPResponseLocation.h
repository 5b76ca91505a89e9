/*
 * Describes the answer that lists the provinces: the common envelope followed by an array of
 * entries.
 */
#pragma once
#include <string>
#include <tuple>
#include <vector>

#include "server/protocol/ZUPResponseEnvelope.h"

struct ZUPLocationData {
  std::string id_city;  // never read
  std::string name;     // province name shown in the lists

  bool operator==(const ZUPLocationData&) const = default;

  static constexpr auto Fields() {
    using rt::json::Field;
    return std::tuple{Field{"id_city", &ZUPLocationData::id_city}, Field{"name", &ZUPLocationData::name}};
  }
};

struct ZUPResponseLocation : ZUPResponseEnvelope {
  std::vector<ZUPLocationData> data;  // in server order

  bool operator==(const ZUPResponseLocation&) const = default;

  static constexpr auto Fields() {
    // The inherited members must be joined in here; a list of data alone would leave out the
    // status that IsSuccess() tests.
    return std::tuple_cat(EnvelopeFields(), std::tuple{rt::json::Field{"data", &ZUPResponseLocation::data}});
  }
};
