#pragma once
// Notable events as JSON lines: {"t":<game time>,"event":"<name>", ...fields}.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rt {

struct TraceField {
  using Value = std::variant<std::int64_t, double, bool, std::string>;
  std::string key;
  Value value;
  TraceField(std::string k, int v) : key(std::move(k)), value(std::int64_t(v)) {}
  TraceField(std::string k, std::int64_t v) : key(std::move(k)), value(v) {}
  TraceField(std::string k, double v) : key(std::move(k)), value(v) {}
  TraceField(std::string k, float v) : key(std::move(k)), value(double(v)) {}
  TraceField(std::string k, bool v) : key(std::move(k)), value(v) {}
  TraceField(std::string k, const char* v) : key(std::move(k)), value(std::string(v)) {}
  TraceField(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
  TraceField(std::string k, std::string_view v) : key(std::move(k)), value(std::string(v)) {}
};

class Trace {
 public:
  // "-" writes to standard output; an empty path switches tracing off.
  static bool Open(const std::string& path);
  static void Close();
  static bool Enabled();
  static void Emit(std::string_view event, std::initializer_list<TraceField> fields = {});
  static void Emit(std::string_view event, const std::vector<TraceField>& fields);
  // Lines kept in memory as well (tests read them).
  static void KeepInMemory(bool keep);
  static std::vector<std::string> Lines();
  static void ClearLines();
  static std::string EscapeJson(std::string_view s);
};

}  // namespace rt
