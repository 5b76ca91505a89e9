#pragma once
// A parsed JSON text and read-only views into it. The parser behind it stays
// inside the platform layer; callers see only these small types.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rt::json {

enum class JsonKind { Null, Bool, Integer, Float, String, Array, Object };

// Non-owning view of one value of a JsonDocument; valid while the document lives.
class JsonNode {
 public:
  JsonKind Kind() const;
  // Member by name: the exact name first, failing that a member whose name
  // matches without regard to ASCII letter case (of several such, the one
  // whose name sorts first bytewise, whatever the order in the text). Of
  // members with one and the same name, the last one in the text counts.
  // Objects only.
  std::optional<JsonNode> FindMember(std::string_view name) const;
  // Number of elements of an array or members of an object, else 0.
  std::size_t Size() const;
  // Element `index` of an array; index must be below Size().
  JsonNode Element(std::size_t index) const;
  bool BoolValue() const;
  std::string_view StringValue() const;
  // The number as a signed 64-bit integer when it is integral and fits.
  std::optional<std::int64_t> IntegerValue() const;
  double FloatValue() const;
  // The number written as JSON writes it ("57", "-3", "1.5", "1e+20").
  std::string NumberText() const;

 private:
  friend class JsonDocument;
  explicit JsonNode(const void* value) : value_(value) {}
  const void* value_;
};

class JsonDocument {
 public:
  // Parses a complete JSON text (a leading UTF-8 byte-order mark is skipped).
  // On failure returns nothing and writes the reason to `error`; never throws.
  static std::optional<JsonDocument> Parse(std::string_view text, std::string& error);

  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;
  ~JsonDocument();

  JsonNode Root() const;

 private:
  struct Impl;
  explicit JsonDocument(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Builds a compact JSON text; members of an object come out sorted by name.
class JsonWriter {
 public:
  JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;
  ~JsonWriter();

  void BeginObject();
  void EndObject();
  // Names the next value written inside the current object.
  void Key(std::string_view name);
  void BeginArray();
  void EndArray();
  void String(std::string_view text);
  void Integer(std::int64_t value);
  void Float(double value);
  void Bool(bool value);
  void Null();
  // The text of the one top-level value written; invalid UTF-8 becomes U+FFFD.
  std::string Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt::json
