#pragma once
// Member lists that let plain records be read from and written to JSON
// without reflection. A record opts in with
//
//   static constexpr auto Fields() {
//     return std::tuple{rt::json::Field{"wire_name", &Record::member}, ...};
//   }
//
// Value types that travel as JSON text (dates, for instance) opt in with
// `static std::optional<T> FromWireText(std::string_view)` and
// `std::string ToWireText() const`.
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace rt::json {

template <class Record, class Member>
struct Field {
  std::string_view wireName;
  Member Record::*member;
};

template <class Record, class Member>
Field(std::string_view, Member Record::*) -> Field<Record, Member>;
template <class Record, class Member, std::size_t N>
Field(const char (&)[N], Member Record::*) -> Field<Record, Member>;

template <class T>
concept DescribedRecord = requires { T::Fields(); };

template <class T>
concept WireTextValue = requires(std::string_view text, const T& value) {
  { T::FromWireText(text) } -> std::same_as<std::optional<T>>;
  { value.ToWireText() } -> std::convertible_to<std::string>;
};

}  // namespace rt::json
