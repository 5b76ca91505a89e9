#pragma once
// Decoding of server answers into plain records described by rt::json::Field
// lists, and the reverse for tests and servers.
//
// Value rules:
// - Member names: exact first, then without regard to ASCII letter case.
// - A member that is absent or JSON null leaves its field as it was (empty
//   text, empty list, empty optional record, 0). Unknown members are ignored.
// - Text fields take strings as they are, numbers as JSON writes them ("57",
//   "1.5") and booleans as "True" / "False". Objects and arrays are refused.
// - Integer fields take integral numbers and decimal strings ("12", "-3");
//   an empty string counts as absent. Fractions, other text and out-of-range
//   values are refused.
// - Floating fields take numbers and numeric strings.
// - Text-valued types (dates) take their wire text; an empty string counts as
//   absent.
// - A record field needs a JSON object, a list field a JSON array.
// Anything refused fails the whole decode with a reason that names the member.
#include <cassert>
#include <concepts>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/JsonFields.h"
#include "platform/json/JsonNode.h"

namespace rt {

// A decoded record, or the reason it could not be decoded.
template <class T>
class DecodeResult {
 public:
  static DecodeResult Success(T value) {
    DecodeResult r;
    r.value_.emplace(std::move(value));
    return r;
  }
  static DecodeResult Failure(std::string reason) {
    DecodeResult r;
    r.error_ = std::move(reason);
    return r;
  }

  bool HasValue() const noexcept { return value_.has_value(); }
  explicit operator bool() const noexcept { return HasValue(); }

  // Only when HasValue().
  T& Value() & { assert(value_); return *value_; }
  const T& Value() const& { assert(value_); return *value_; }
  T&& Value() && { assert(value_); return std::move(*value_); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }
  T ValueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }

  // Empty on success.
  const std::string& Error() const noexcept { return error_; }

 private:
  DecodeResult() = default;
  std::optional<T> value_;
  std::string error_;
};

namespace json::detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Where in the answer the decode is, for the failure reason.
class DecodeContext {
 public:
  void PushMember(std::string_view name) { path_.push_back(std::string(name)); }
  void PushIndex(std::size_t index) { path_.push_back("[" + std::to_string(index) + "]"); }
  void Pop() { path_.pop_back(); }
  // Records the failure at the current place; always returns false.
  bool Fail(std::string_view what);
  const std::string& Error() const { return error_; }

 private:
  std::vector<std::string> path_;
  std::string error_;
};

std::string_view KindName(JsonKind kind);
bool ReadText(JsonNode node, std::string& out, DecodeContext& ctx);
bool ReadBool(JsonNode node, bool& out, DecodeContext& ctx);
// Leaves `out` alone (and succeeds) for an empty string.
bool ReadInteger(JsonNode node, std::int64_t min, std::int64_t max, std::int64_t& out,
                 bool& present, DecodeContext& ctx);
bool ReadFloat(JsonNode node, double& out, bool& present, DecodeContext& ctx);
// The wire text of a text-valued type; `present` is false for an empty string.
bool ReadWireText(JsonNode node, std::string_view& out, bool& present, DecodeContext& ctx);

template <class T>
bool ReadValue(JsonNode node, T& out, DecodeContext& ctx);

template <class T>
bool ReadRecord(JsonNode node, T& out, DecodeContext& ctx) {
  if (node.Kind() != JsonKind::Object) {
    return ctx.Fail("expected an object, got " + std::string(KindName(node.Kind())));
  }
  bool ok = true;
  std::apply(
      [&](const auto&... field) {
        auto one = [&](const auto& f) {
          if (!ok) return;
          std::optional<JsonNode> member = node.FindMember(f.wireName);
          if (!member) return;
          ctx.PushMember(f.wireName);
          ok = ReadValue(*member, out.*(f.member), ctx);
          ctx.Pop();
        };
        (one(field), ...);
      },
      T::Fields());
  return ok;
}

template <class T>
bool ReadValue(JsonNode node, T& out, DecodeContext& ctx) {
  if (node.Kind() == JsonKind::Null) return true;  // same as absent
  if constexpr (std::is_same_v<T, std::string>) {
    return ReadText(node, out, ctx);
  } else if constexpr (std::is_same_v<T, bool>) {
    return ReadBool(node, out, ctx);
  } else if constexpr (std::is_integral_v<T>) {
    std::int64_t value = 0;
    bool present = false;
    constexpr auto max = std::numeric_limits<T>::max();
    constexpr std::int64_t capped =
        static_cast<std::uint64_t>(max) > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
            ? std::numeric_limits<std::int64_t>::max()
            : static_cast<std::int64_t>(max);
    if (!ReadInteger(node, static_cast<std::int64_t>(std::numeric_limits<T>::min()), capped, value,
                     present, ctx)) {
      return false;
    }
    if (present) out = static_cast<T>(value);
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    double value = 0;
    bool present = false;
    if (!ReadFloat(node, value, present, ctx)) return false;
    if (present) out = static_cast<T>(value);
    return true;
  } else if constexpr (WireTextValue<T>) {
    std::string_view text;
    bool present = false;
    if (!ReadWireText(node, text, present, ctx)) return false;
    if (!present) return true;
    std::optional<T> parsed = T::FromWireText(text);
    if (!parsed) return ctx.Fail("unreadable value \"" + std::string(text) + "\"");
    out = std::move(*parsed);
    return true;
  } else if constexpr (IsOptional<T>::value) {
    using Inner = typename T::value_type;
    if constexpr (!std::is_same_v<Inner, std::string> &&
                  (std::is_arithmetic_v<Inner> || WireTextValue<Inner>)) {
      if (node.Kind() == JsonKind::String && node.StringValue().empty()) return true;  // absent
    }
    Inner inner{};
    if (!ReadValue(node, inner, ctx)) return false;
    out = std::move(inner);
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (node.Kind() != JsonKind::Array) {
      return ctx.Fail("expected an array, got " + std::string(KindName(node.Kind())));
    }
    T list;
    const std::size_t n = node.Size();
    list.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      typename T::value_type element{};
      ctx.PushIndex(i);
      const bool ok = ReadValue(node.Element(i), element, ctx);
      ctx.Pop();
      if (!ok) return false;
      list.push_back(std::move(element));
    }
    out = std::move(list);
    return true;
  } else if constexpr (DescribedRecord<T>) {
    return ReadRecord(node, out, ctx);
  } else {
    static_assert(sizeof(T) == 0, "type has no JSON reading rule");
  }
}

template <class T>
void WriteValue(JsonWriter& w, const T& value);

template <class T>
void WriteRecord(JsonWriter& w, const T& record) {
  w.BeginObject();
  std::apply(
      [&](const auto&... field) {
        auto one = [&](const auto& f) {
          const auto& member = record.*(f.member);
          using M = std::remove_cvref_t<decltype(member)>;
          if constexpr (IsOptional<M>::value) {
            if (!member) return;  // absent
          }
          w.Key(f.wireName);
          WriteValue(w, member);
        };
        (one(field), ...);
      },
      T::Fields());
  w.EndObject();
}

template <class T>
void WriteValue(JsonWriter& w, const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    w.String(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    w.Bool(value);
  } else if constexpr (std::is_integral_v<T>) {
    w.Integer(static_cast<std::int64_t>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    w.Float(static_cast<double>(value));
  } else if constexpr (WireTextValue<T>) {
    w.String(value.ToWireText());
  } else if constexpr (IsOptional<T>::value) {
    if (value) {
      WriteValue(w, *value);
    } else {
      w.Null();
    }
  } else if constexpr (IsVector<T>::value) {
    w.BeginArray();
    for (const auto& element : value) WriteValue(w, element);
    w.EndArray();
  } else if constexpr (DescribedRecord<T>) {
    WriteRecord(w, value);
  } else {
    static_assert(sizeof(T) == 0, "type has no JSON writing rule");
  }
}

}  // namespace json::detail

// Decodes an answer text that must be one JSON object into a new T by the
// value rules above. Never throws: every failure comes back as a reason.
template <json::DescribedRecord T>
DecodeResult<T> DeserializeWebResponse(std::string_view text) {
  try {
    std::string error;
    std::optional<json::JsonDocument> doc = json::JsonDocument::Parse(text, error);
    if (!doc) return DecodeResult<T>::Failure("not JSON: " + error);
    const json::JsonNode root = doc->Root();
    if (root.Kind() != json::JsonKind::Object) {
      return DecodeResult<T>::Failure("answer is not a JSON object but " +
                                      std::string(json::detail::KindName(root.Kind())));
    }
    T record{};
    json::detail::DecodeContext ctx;
    if (!json::detail::ReadRecord(root, record, ctx)) return DecodeResult<T>::Failure(ctx.Error());
    return DecodeResult<T>::Success(std::move(record));
  } catch (const std::exception& e) {
    return DecodeResult<T>::Failure(std::string("decode aborted: ") + e.what());
  }
}

// Writes a record as the JSON object its member list describes; empty
// optionals are left out.
template <json::DescribedRecord T>
std::string SerializeWebResponse(const T& record) {
  json::JsonWriter w;
  json::detail::WriteRecord(w, record);
  return w.Finish();
}

}  // namespace rt
