/*
 * Turns a raw form body into decoded name and value pairs and checks single values against the
 * rules of the game. A request goes through ParseForm, then RequireField picks one value, then the
 * check for that kind of value converts it or returns a Rejection. Decoding accepts arbitrary
 * bytes, so the checks must follow it. The functions keep no state, and bad input is reported in
 * the result rather than by an exception.
 */
#include "validation.hpp"

#include <algorithm>
#include <cctype>

#include "game_rules.hpp"

namespace glintmask::server {

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes in a single pass, so "%2541" becomes "%41" and not "A". The result may hold any byte,
// zero included; whether it is valid text is left to the later checks.
std::optional<std::string> DecodeComponent(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Both digits must be present: "%4" has i + 2 = 2 and size 2 and is refused, "%41" has size
      // 3 and passes.
      if (i + 2 >= s.size()) return std::nullopt;
      int hi = HexValue(s[i + 1]);
      int lo = HexValue(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

Rejection Reject(std::string code, std::string message) { return Rejection{std::move(code), std::move(message)}; }

// Compares with '0' to '9' directly, so the locale has no say. An empty string is refused, which
// together with the digit test means std::stoi and std::stoll find a number to convert.
bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

std::optional<Form> ParseForm(std::string_view body) {
  Form form;
  size_t pos = 0;
  // `pos` may equal the size: an empty body runs once, finds an empty pair, and leaves with pos =
  // 1. Empty pairs, as in "a=1&&b=2", are skipped.
  while (pos <= body.size()) {
    size_t amp = body.find('&', pos);
    if (amp == std::string_view::npos) amp = body.size();
    std::string_view pair = body.substr(pos, amp - pos);
    if (!pair.empty()) {
      // Only the first '=' separates, so "a=b=c" gives the value "b=c". A pair without '=' is a
      // name with an empty value.
      size_t eq = pair.find('=');
      std::string_view name = pair.substr(0, eq);
      std::string_view value = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
      // Decoding comes after the splitting, so an escaped %26 or %3D is part of the text and not a
      // separator.
      auto n = DecodeComponent(name);
      auto v = DecodeComponent(value);
      if (!n || !v) return std::nullopt;
      form.fields.emplace_back(std::move(*n), std::move(*v));
    }
    pos = amp + 1;
  }
  return form;
}

bool IsFormContentType(std::string_view content_type) {
  std::string_view media = content_type.substr(0, content_type.find(';'));
  while (!media.empty() && (media.back() == ' ' || media.back() == '\t')) media.remove_suffix(1);
  while (!media.empty() && (media.front() == ' ' || media.front() == '\t')) media.remove_prefix(1);
  constexpr std::string_view kForm = "application/x-www-form-urlencoded";
  // Equal lengths are required first, which keeps the index into `kForm` in range below.
  if (media.size() != kForm.size()) return false;
  for (size_t i = 0; i < media.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(media[i])) != kForm[i]) return false;
  return true;
}

Checked<std::string> RequireField(const Form& form, std::string_view name) {
  const std::string* found = nullptr;
  for (const auto& [n, v] : form.fields) {
    if (n != name) continue;
    // The scan goes on after the first match just to find a repeat, so the outcome never depends
    // on which of two values came first.
    if (found) return Reject("duplicate_field", "field " + std::string(name) + " is given more than once");
    found = &v;
  }
  if (!found) return Reject("missing_field", "field " + std::string(name) + " is missing");
  return *found;
}

bool IsValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    unsigned c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int len;
    unsigned cp;
    // Lead bytes 0xC0 and 0xC1 could only start overlong forms of ASCII, so the range begins at
    // 0xC2.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (end - p < len) return false;
    for (int i = 1; i < len; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC gives 0x02, then 0x82, then 0x20AC.
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Refuses longer encodings than needed and values past the Unicode range: E0 80 80 decodes to
    // 0, and F4 90 80 80 to 0x110000.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    p += len;
  }
  return true;
}

Checked<std::string> CheckName(std::string value) {
  if (value.empty()) return Reject("invalid_name", "name must not be empty");
  // Must come before the loop, which trusts each lead byte for the length of its character.
  if (!IsValidUtf8(value)) return Reject("invalid_name", "name is not valid UTF-8");
  size_t chars = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(value.data());
  for (size_t i = 0; i < value.size();) {
    unsigned c = p[i];
    if (c < 0x20 || c == 0x7F) return Reject("invalid_name", "name contains a control character");
    // The control characters U+0080 to U+009F are encoded as C2 80 to C2 9F.
    if (c == 0xC2 && i + 1 < value.size() && p[i + 1] >= 0x80 && p[i + 1] <= 0x9F)
      return Reject("invalid_name", "name contains a control character");
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++chars;
  }
  if (chars > kMaxNameLength) return Reject("invalid_name", "name is longer than 40 characters");
  return value;
}

Checked<std::string> CheckProvince(std::string value) {
  if (!FindProvince(value)) return Reject("invalid_province", "province is not in the province list");
  return value;
}

Checked<bool> CheckTnc(const std::string& value) {
  if (value != "1") return Reject("terms_not_accepted", "the terms must be accepted (t_tnc=1)");
  return true;
}

Checked<std::int64_t> CheckPlayerIdSyntax(const std::string& value) {
  // 18 digits are at most 999999999999999999, which fits in 64 bits, so std::stoll cannot
  // overflow. "000" passes here and is refused below as an unknown player.
  if (!AllDigits(value) || value.size() > 18) return Reject("invalid_player", "player ID must be decimal digits");
  std::int64_t id = std::stoll(value);
  if (id <= 0) return Reject("unknown_player", "unknown player");
  return id;
}

Checked<int> CheckGameId(const std::string& value) {
  // Three digits keep std::stoi in range; leading zeros are allowed, so "012" is looked up as 12.
  if (!AllDigits(value) || value.size() > 3) return Reject("invalid_game", "game ID must be one of 12 to 17");
  int id = std::stoi(value);
  if (!FindGame(id)) return Reject("invalid_game", "game ID must be one of 12 to 17");
  return id;
}

Checked<std::int64_t> CheckScore(const std::string& value, std::int64_t ceiling) {
  if (!AllDigits(value)) return Reject("invalid_score", "score must be decimal digits");
  // Leading zeros are dropped before the length is judged: "00120" has first = 2 and becomes
  // "120", while a string of zeros becomes "0".
  size_t first = value.find_first_not_of('0');
  std::string_view significant = first == std::string::npos ? std::string_view("0") : std::string_view(value).substr(first);
  if (significant.size() > 18) return Reject("invalid_score", "score is above the ceiling of this game");
  std::int64_t score = std::stoll(std::string(significant));
  if (score > ceiling) return Reject("invalid_score", "score is above the ceiling of this game");
  return score;
}

Checked<Window> CheckFilter(const std::string& value) {
  if (value == "monthly") return Window::Monthly;
  if (value == "all") return Window::All;
  if (value == "event") return Window::Event;
  return Reject("invalid_filter", "filter must be monthly, all or event");
}

std::string_view WindowName(Window w) {
  switch (w) {
    case Window::Monthly: return "monthly";
    case Window::All: return "all";
    case Window::Event: return "event";
  }
  // Reached only for a value outside the enumerators.
  return "all";
}

}  // namespace glintmask::server
