#pragma once
// The current game event. "active_status" occurs twice on the wire: as text
// at the top of the answer and as a number inside each event.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "server/protocol/DateTimeOffset.h"
#include "server/protocol/ZUPResponseEnvelope.h"

struct MasterEvent {
  std::int64_t IdEvent = 0;
  std::string Nama;
  std::optional<DateTimeOffset> DateStart;  // first day of the event
  std::optional<DateTimeOffset> DateEnd;    // last day of the event
  std::int64_t ActiveStatus = 0;            // never read

  bool operator==(const MasterEvent&) const = default;

  static constexpr auto Fields() {
    using rt::json::Field;
    return std::tuple{Field{"id_event", &MasterEvent::IdEvent}, Field{"nama", &MasterEvent::Nama},
                      Field{"date_start", &MasterEvent::DateStart}, Field{"date_end", &MasterEvent::DateEnd},
                      Field{"active_status", &MasterEvent::ActiveStatus}};
  }
};

struct ZUPResponseGameEvent : ZUPResponseEnvelope {
  std::string active;                     // never read
  std::vector<MasterEvent> masterEvent;   // the first element is the one shown

  bool operator==(const ZUPResponseGameEvent&) const = default;

  static constexpr auto Fields() {
    using rt::json::Field;
    return std::tuple_cat(EnvelopeFields(), std::tuple{Field{"active_status", &ZUPResponseGameEvent::active},
                                                       Field{"all_master_event", &ZUPResponseGameEvent::masterEvent}});
  }
};
