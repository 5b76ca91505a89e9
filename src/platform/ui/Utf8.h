#pragma once
// UTF-8 text by code points: what a text field inserts, counts and deletes.
#include <cstddef>
#include <string>
#include <string_view>

namespace rt::utf8 {

// The text with invalid byte sequences and control characters (line breaks, tabs, C0, DEL,
// C1) removed.
std::string Clean(std::string_view text);
// Number of code points of valid UTF-8.
std::size_t Length(std::string_view text);
// Byte offset just after the first `count` code points (the whole size when shorter).
std::size_t OffsetOf(std::string_view text, std::size_t count);
// Byte offset of the code point before / after the one starting at `at`.
std::size_t Previous(std::string_view text, std::size_t at);
std::size_t Next(std::string_view text, std::size_t at);

}  // namespace rt::utf8
