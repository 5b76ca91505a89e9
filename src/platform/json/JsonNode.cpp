/*
 * Reads and writes JSON through nlohmann::json and converts loosely typed values for record
 * decoding. A JsonDocument owns the parsed tree, and a JsonNode is merely a pointer into it, so
 * nodes and the string views taken from them must not outlive the document. The Read functions in
 * detail turn a node into a C++ value or record a failure, with its path, in the DecodeContext.
 * Writing goes the other way: JsonWriter collects values in a stack of open containers, and Finish
 * turns the result into text.
 */
#include "platform/json/JsonNode.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/json/WebResponse.h"

namespace rt::json {

namespace {

// The map-backed variant: its parsing and destruction never recurse, so any
// depth of nesting is safe. (The insertion-ordered variant copies nested
// values recursively when an object grows, which overflows the stack.)
using Json = nlohmann::json;

// The pointer must refer to a Json value, as those handed out by Root, FindMember and Element do.
const Json& J(const void* p) { return *static_cast<const Json*>(p); }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    // Only A to Z are folded, independent of locale; bytes of multi-byte UTF-8 characters must
    // match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

JsonKind JsonNode::Kind() const {
  switch (J(value_).type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return JsonKind::Null;
    case Json::value_t::boolean:
      return JsonKind::Bool;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return JsonKind::Integer;
    case Json::value_t::number_float:
      return JsonKind::Float;
    case Json::value_t::string:
      return JsonKind::String;
    case Json::value_t::array:
      return JsonKind::Array;
    case Json::value_t::object:
    case Json::value_t::binary:
      break;
  }
  // Only objects and binary values get here; binary, which JSON text cannot produce, counts as
  // Null.
  return J(value_).is_object() ? JsonKind::Object : JsonKind::Null;
}

std::optional<JsonNode> JsonNode::FindMember(std::string_view name) const {
  const Json& j = J(value_);
  if (!j.is_object()) return std::nullopt;
  // An exact match wins over one that differs in case. Failing that, the first match in the map's
  // sorted key order is taken: with "ID" and "Id" present, asking for "id" finds "ID".
  if (auto it = j.find(name); it != j.end()) return JsonNode(&*it);
  for (const auto& [key, value] : j.items()) {
    if (EqualsIgnoringAsciiCase(key, name)) return JsonNode(&value);
  }
  return std::nullopt;
}

std::size_t JsonNode::Size() const {
  const Json& j = J(value_);
  return (j.is_array() || j.is_object()) ? j.size() : 0;
}

// Has no bounds check: the node must be an array and index below Size().
JsonNode JsonNode::Element(std::size_t index) const { return JsonNode(&J(value_)[index]); }

bool JsonNode::BoolValue() const {
  const Json& j = J(value_);
  return j.is_boolean() && j.get<bool>();
}

std::string_view JsonNode::StringValue() const {
  const Json& j = J(value_);
  if (!j.is_string()) return {};
  return j.get_ref<const Json::string_t&>();
}

std::optional<std::int64_t> JsonNode::IntegerValue() const {
  const Json& j = J(value_);
  // The library's is_number_integer() is also true for unsigned numbers, which need the range
  // check below, so they are excluded here.
  if (j.is_number_integer() && !j.is_number_unsigned()) return j.get<std::int64_t>();
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (j.is_number_float()) {
    // A float passes when it holds a whole number: 3.0 gives 3, 2.5 gives nothing. The range is
    // tested before the cast because converting a double that does not fit is undefined behaviour.
    const double d = j.get<double>();
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 ||
        d >= 9223372036854775808.0) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

double JsonNode::FloatValue() const {
  const Json& j = J(value_);
  return j.is_number() ? j.get<double>() : 0.0;
}

std::string JsonNode::NumberText() const {
  const Json& j = J(value_);
  return j.is_number() ? j.dump() : std::string();
}

struct JsonDocument::Impl {
  Json root;
};

JsonDocument::JsonDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
// The special members are defaulted here, where Impl is complete, because unique_ptr needs the
// full type to delete it.
JsonDocument::~JsonDocument() = default;

// Malformed text makes the library throw; the exception ends here as a message in error and an
// empty result. On success error is left untouched.
std::optional<JsonDocument> JsonDocument::Parse(std::string_view text, std::string& error) {
  try {
    auto impl = std::make_unique<Impl>();
    impl->root = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true,
                             /*ignore_comments=*/false);
    return JsonDocument(std::move(impl));
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

// The tree lives on the heap behind impl_, so nodes stay valid when the document is moved. A
// moved-from document has no tree and must not be asked for its root.
JsonNode JsonDocument::Root() const { return JsonNode(&impl_->root); }

// The writer keeps a stack of open containers; a finished value is moved into
// its parent when the container closes.
struct JsonWriter::Impl {
  // Both vectors grow and shrink together, so keys.back() belongs to stack.back(). Arrays get a
  // key slot too, which Put ignores.
  std::vector<Json> stack;
  std::vector<std::string> keys;  // pending key per open object level
  Json result;
  bool done = false;

  // With no container open the value becomes the whole result, replacing an earlier one. Inside an
  // object it is stored under the pending key, so Key must come before the value, and a repeated
  // name replaces the earlier value.
  void Put(Json value) {
    if (stack.empty()) {
      result = std::move(value);
      done = true;
      return;
    }
    Json& top = stack.back();
    if (top.is_object()) {
      top[keys.back()] = std::move(value);
    } else {
      top.push_back(std::move(value));
    }
  }
  void Open(Json container) {
    stack.push_back(std::move(container));
    keys.emplace_back();
  }
  void Close() {
    if (stack.empty()) return;
    // The container leaves the stack before Put runs, so Put sees its parent. Closing the array in
    // {"a": [1]} uncovers the object and its pending key "a", under which [1] is stored.
    Json value = std::move(stack.back());
    stack.pop_back();
    keys.pop_back();
    Put(std::move(value));
  }
};

JsonWriter::JsonWriter() : impl_(std::make_unique<Impl>()) {}
JsonWriter::~JsonWriter() = default;

void JsonWriter::BeginObject() { impl_->Open(Json::object()); }
void JsonWriter::EndObject() { impl_->Close(); }
void JsonWriter::Key(std::string_view name) {
  if (!impl_->keys.empty()) impl_->keys.back() = std::string(name);
}
void JsonWriter::BeginArray() { impl_->Open(Json::array()); }
void JsonWriter::EndArray() { impl_->Close(); }
void JsonWriter::String(std::string_view text) { impl_->Put(Json(std::string(text))); }
void JsonWriter::Integer(std::int64_t value) { impl_->Put(Json(value)); }
// JSON has no notation for NaN or infinity, so they are written as null.
void JsonWriter::Float(double value) { impl_->Put(std::isfinite(value) ? Json(value) : Json()); }
void JsonWriter::Bool(bool value) { impl_->Put(Json(value)); }
void JsonWriter::Null() { impl_->Put(Json()); }

std::string JsonWriter::Finish() {
  while (!impl_->stack.empty()) impl_->Close();
  // Compact output; invalid UTF-8 becomes the replacement character instead of making dump throw.
  // If nothing was written the text is "null".
  return impl_->result.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace detail {

// Joins the path so that the segments "items", "[2]" and "name" read "items[2].name". The constant
// false lets a reader fail and return in one statement.
bool DecodeContext::Fail(std::string_view what) {
  std::string where;
  for (const std::string& segment : path_) {
    if (!where.empty() && segment.front() != '[') where += '.';
    where += segment;
  }
  error_ = where.empty() ? std::string(what) : where + ": " + std::string(what);
  return false;
}

std::string_view KindName(JsonKind kind) {
  switch (kind) {
    case JsonKind::Null: return "null";
    case JsonKind::Bool: return "a boolean";
    case JsonKind::Integer:
    case JsonKind::Float: return "a number";
    case JsonKind::String: return "a string";
    case JsonKind::Array: return "an array";
    case JsonKind::Object: return "an object";
  }
  return "an unknown value";
}

bool ReadText(JsonNode node, std::string& out, DecodeContext& ctx) {
  switch (node.Kind()) {
    case JsonKind::String:
      out = std::string(node.StringValue());
      return true;
    case JsonKind::Integer:
    case JsonKind::Float:
      // Numbers are rewritten from their parsed value, not copied from the source: 1.50 becomes
      // "1.5".
      out = node.NumberText();
      return true;
    case JsonKind::Bool:
      // Written the way the original client's reader wrote booleans, so that a
      // JSON true never passes for the text "true".
      out = node.BoolValue() ? "True" : "False";
      return true;
    case JsonKind::Null:
      // Null succeeds without touching out, so the caller's earlier value stays.
      return true;
    case JsonKind::Array:
    case JsonKind::Object:
      break;
  }
  return ctx.Fail("expected text, got " + std::string(KindName(node.Kind())));
}

bool ReadBool(JsonNode node, bool& out, DecodeContext& ctx) {
  if (node.Kind() == JsonKind::Bool) {
    out = node.BoolValue();
    return true;
  }
  if (node.Kind() == JsonKind::String) {
    const std::string_view s = node.StringValue();
    // Just these spellings pass; "TRUE", "1" and the number 1 are errors.
    if (s == "true" || s == "True") {
      out = true;
      return true;
    }
    if (s == "false" || s == "False") {
      out = false;
      return true;
    }
  }
  return ctx.Fail("expected a boolean, got " + std::string(KindName(node.Kind())));
}

// Success does not imply a value: an empty string returns true with present false and out
// unchanged, so callers must check present. The bounds are inclusive: with 0 to 255, 255 passes
// and 256 fails.
bool ReadInteger(JsonNode node, std::int64_t min, std::int64_t max, std::int64_t& out,
                 bool& present, DecodeContext& ctx) {
  present = false;
  std::optional<std::int64_t> value;
  if (node.Kind() == JsonKind::Integer || node.Kind() == JsonKind::Float) {
    value = node.IntegerValue();
    if (!value) return ctx.Fail("expected a whole number, got " + node.NumberText());
  } else if (node.Kind() == JsonKind::String) {
    const std::string_view s = node.StringValue();
    if (s.empty()) return true;
    std::int64_t parsed = 0;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (*first == '+') ++first;  // from_chars takes no plus sign
    const auto [end, ec] = std::from_chars(first, last, parsed);
    // Rejects a lone "+", overflow and trailing characters as in "12a". The last test catches
    // "+-5", which from_chars would read as -5 once the plus is skipped.
    if (first == last || ec != std::errc() || end != last || (first != s.data() && *first == '-')) {
      return ctx.Fail("expected a whole number, got \"" + std::string(s) + "\"");
    }
    value = parsed;
  } else {
    return ctx.Fail("expected a whole number, got " + std::string(KindName(node.Kind())));
  }
  if (*value < min || *value > max) {
    return ctx.Fail("number " + std::to_string(*value) + " out of range");
  }
  out = *value;
  present = true;
  return true;
}

bool ReadFloat(JsonNode node, double& out, bool& present, DecodeContext& ctx) {
  present = false;
  if (node.Kind() == JsonKind::Integer || node.Kind() == JsonKind::Float) {
    out = node.FloatValue();
    present = true;
    return true;
  }
  if (node.Kind() == JsonKind::String) {
    const std::string_view s = node.StringValue();
    if (s.empty()) return true;
    double parsed = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    // from_chars also accepts "inf" and "nan", hence the finite check. Unlike in ReadInteger, a
    // leading plus is an error here.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(parsed)) {
      return ctx.Fail("expected a number, got \"" + std::string(s) + "\"");
    }
    out = parsed;
    present = true;
    return true;
  }
  return ctx.Fail("expected a number, got " + std::string(KindName(node.Kind())));
}

// Stricter than ReadText: numbers, booleans and null fail. The result is a view into the document,
// and an empty string counts as absent.
bool ReadWireText(JsonNode node, std::string_view& out, bool& present, DecodeContext& ctx) {
  present = false;
  if (node.Kind() != JsonKind::String) {
    return ctx.Fail("expected text, got " + std::string(KindName(node.Kind())));
  }
  out = node.StringValue();
  present = !out.empty();
  return true;
}

}  // namespace detail
}  // namespace rt::json
