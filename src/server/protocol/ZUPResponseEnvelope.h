#pragma once
// The three members every server answer begins with, and the rule that tells
// a successful answer from a failed one.
#include <string>
#include <string_view>
#include <tuple>

#include "platform/json/JsonFields.h"

// Success is the text "true" exactly: "True", "1", an absent status and a JSON
// boolean (read as "True") all count as failure.
inline bool IsSuccessStatus(std::string_view status) { return status == "true"; }

struct ZUPResponseEnvelope {
  std::string status;
  std::string code;     // never read by the client
  std::string message;  // never read by the client

  bool IsSuccess() const { return IsSuccessStatus(status); }

  bool operator==(const ZUPResponseEnvelope&) const = default;

  static constexpr auto EnvelopeFields() {
    using rt::json::Field;
    return std::tuple{Field{"status", &ZUPResponseEnvelope::status},
                      Field{"code", &ZUPResponseEnvelope::code},
                      Field{"message", &ZUPResponseEnvelope::message}};
  }
};

struct ZUPRegisterResponse : ZUPResponseEnvelope {
  bool operator==(const ZUPRegisterResponse&) const = default;
  static constexpr auto Fields() { return EnvelopeFields(); }
};

struct ZUPScoreResponse : ZUPResponseEnvelope {
  bool operator==(const ZUPScoreResponse&) const = default;
  static constexpr auto Fields() { return EnvelopeFields(); }
};
