// The rules every request value must meet before anything is read or written. Each check returns
// the value or a reason that goes back to the client as the answer's message.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace glintmask::server {

// A decoded application/x-www-form-urlencoded body, in the order sent.
struct Form {
  std::vector<std::pair<std::string, std::string>> fields;
};

// Decodes a form body: '&'-separated name=value pairs, '+' is a blank, %XX escapes. Returns
// nullopt for a malformed escape.
std::optional<Form> ParseForm(std::string_view body);

// True when the Content-Type header names application/x-www-form-urlencoded (any parameters,
// media type compared without regard to case).
bool IsFormContentType(std::string_view content_type);

struct Rejection {
  std::string code;     // short machine-readable code, sent as the answer's "code"
  std::string message;  // sent as the answer's "message"
};

template <typename T>
using Checked = std::variant<T, Rejection>;

// The single value of a field: missing, empty-named or repeated fields are rejected.
Checked<std::string> RequireField(const Form& form, std::string_view name);

inline constexpr size_t kMaxNameLength = 40;  // characters (Unicode code points)

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view s);
// 1 to 40 characters of valid UTF-8 with no control characters (C0, DEL, C1).
Checked<std::string> CheckName(std::string value);
// A name of the province list, exactly.
Checked<std::string> CheckProvince(std::string value);
// Terms accepted: exactly "1".
Checked<bool> CheckTnc(const std::string& value);
// Decimal digits of a positive ID (no sign, no blanks), at most 18 digits. Existence is checked by
// the caller.
Checked<std::int64_t> CheckPlayerIdSyntax(const std::string& value);
// One of the game IDs, as decimal digits.
Checked<int> CheckGameId(const std::string& value);
// Decimal digits, at most `ceiling`.
Checked<std::int64_t> CheckScore(const std::string& value, std::int64_t ceiling);

enum class Window { Monthly, All, Event };
// "monthly", "all" or "event", exactly.
Checked<Window> CheckFilter(const std::string& value);
std::string_view WindowName(Window w);

}  // namespace glintmask::server
