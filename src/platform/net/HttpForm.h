#pragma once
// URL-encoded forms ("application/x-www-form-urlencoded", UTF-8).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct FormField {
  std::string name;
  std::string value;
  bool operator==(const FormField&) const = default;
};

using HttpForm = std::vector<FormField>;

// Encodes one name or value byte by byte: letters, digits and "*-._" stay,
// a blank becomes '+', every other byte becomes %XX (upper-case hex).
std::string FormEncode(std::string_view text);

// "name=value&name=value" in field order.
std::string EncodeForm(const HttpForm& form);

// The reverse of EncodeForm; nothing for a malformed %-escape. An empty body
// is an empty form.
std::optional<HttpForm> DecodeForm(std::string_view body);

}  // namespace rt
