/*
 * Decodes strictly in Clean, so that Length, OffsetOf, Previous and Next can find code points just
 * by skipping continuation bytes. Those four do no validation and expect text that has been
 * through Clean.
 */
#include "platform/ui/Utf8.h"

namespace rt::utf8 {
namespace {

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid sequence at `at` and its code point; 0 when invalid.
std::size_t Decode(std::string_view s, std::size_t at, char32_t& cp) {
  const auto c = static_cast<unsigned char>(s[at]);
  std::size_t n;
  char32_t min;
  if (c < 0x80) return cp = c, 1;
  if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F, min = 0x80;
  else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F, min = 0x800;
  else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07, min = 0x10000;
  else return 0;
  if (at + n > s.size()) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    auto b = static_cast<unsigned char>(s[at + i]);
    if (!Continuation(b)) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects code points written in more bytes than they need, surrogates and values past the
  // Unicode range. The bytes C1 81 decode to 0x41, below the two-byte minimum of 0x80, and so are
  // refused.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool Control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

std::string Clean(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    std::size_t n = Decode(text, i, cp);
    if (n == 0) {
      // Skips a single byte, so a valid character right after a broken sequence is still found.
      ++i;
      continue;
    }
    if (!Control(cp)) out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

std::size_t Length(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    if (!Continuation(static_cast<unsigned char>(c))) ++n;
  return n;
}

std::size_t OffsetOf(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < count && at < text.size(); ++i) at = Next(text, at);
  return at;
}

std::size_t Previous(std::string_view text, std::size_t at) {
  if (at == 0) return 0;
  // An offset past the end is treated as the end, so the result is the start of the last code
  // point.
  if (at > text.size()) at = text.size();
  do --at;
  while (at > 0 && Continuation(static_cast<unsigned char>(text[at])));
  return at;
}

std::size_t Next(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  do ++at;
  while (at < text.size() && Continuation(static_cast<unsigned char>(text[at])));
  return at;
}

}  // namespace rt::utf8
