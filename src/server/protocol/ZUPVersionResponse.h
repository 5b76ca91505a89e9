/*
 * Describes the answer that carries the published application version, as one optional record
 * behind the common envelope.
 */
#pragma once
#include <optional>
#include <string>
#include <tuple>

#include "server/protocol/ZUPResponseEnvelope.h"

struct ZUPVersionData {
  std::string id_version;
  // As text, "1.0" and "1.0.0" are different versions.
  std::string version;  // the published application version, compared as text
  std::string detail;
  std::string date_update;

  bool operator==(const ZUPVersionData&) const = default;

  static constexpr auto Fields() {
    using rt::json::Field;
    return std::tuple{Field{"id_version", &ZUPVersionData::id_version}, Field{"version", &ZUPVersionData::version},
                      Field{"detail", &ZUPVersionData::detail}, Field{"date_update", &ZUPVersionData::date_update}};
  }
};

struct ZUPVersionResponse : ZUPResponseEnvelope {
  // The record can be absent, so test it as well as the status before reading the version.
  std::optional<ZUPVersionData> data;

  bool operator==(const ZUPVersionResponse&) const = default;

  static constexpr auto Fields() {
    return std::tuple_cat(EnvelopeFields(), std::tuple{rt::json::Field{"data", &ZUPVersionResponse::data}});
  }
};
