/*
 * Builds one JSON object per event and sends it to a file, standard output, an in-memory list, or
 * both a stream and the list. The state is process-wide and guarded by g_mutex. That mutex is not
 * recursive, so a function here must not call another locking one while it holds the lock. Emit
 * therefore asks Enabled first, builds the line unlocked, and locks again only to deliver it.
 */
#include "platform/runtime/Trace.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "platform/runtime/Engine.h"

namespace rt {
namespace {
std::mutex g_mutex;
FILE* g_out = nullptr;
bool g_ownsFile = false;
bool g_keep = false;
std::vector<std::string> g_lines;

std::string Number(double v) {
  // JSON has no NaN or infinity, so both become null.
  if (!std::isfinite(v)) return "null";
  char buf[64];
  // Game times and values are printed with enough digits to compare runs exactly.
  std::snprintf(buf, sizeof buf, "%.6g", v);
  std::string s = buf;
  // "%.6g" prints 3.0 as "3"; the suffix makes it "3.0", distinct from an integer field. 2000000.0
  // prints as "2e+06" and stays as it is.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}
}  // namespace

std::string Trace::EscapeJson(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  // Unsigned, so UTF-8 bytes from 0x80 up pass through unchanged; as negative chars they would
  // fall into the control-character branch.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  return out;
}

bool Trace::Open(const std::string& path) {
  // Must come before the lock, since Close takes the same mutex.
  Close();
  std::lock_guard lock(g_mutex);
  if (path.empty()) return true;
  if (path == "-") {
    g_out = stdout;
    g_ownsFile = false;
    return true;
  }
  g_out = std::fopen(path.c_str(), "w");
  g_ownsFile = g_out != nullptr;
  return g_out != nullptr;
}

void Trace::Close() {
  std::lock_guard lock(g_mutex);
  if (g_out && g_ownsFile) std::fclose(g_out);
  if (g_out) std::fflush(g_out);
  g_out = nullptr;
  g_ownsFile = false;
}

bool Trace::Enabled() {
  std::lock_guard lock(g_mutex);
  return g_out || g_keep;
}

void Trace::KeepInMemory(bool keep) {
  std::lock_guard lock(g_mutex);
  g_keep = keep;
}
std::vector<std::string> Trace::Lines() {
  std::lock_guard lock(g_mutex);
  return g_lines;
}
void Trace::ClearLines() {
  std::lock_guard lock(g_mutex);
  g_lines.clear();
}

void Trace::Emit(std::string_view event, std::initializer_list<TraceField> fields) {
  Emit(event, std::vector<TraceField>(fields));
}

void Trace::Emit(std::string_view event, const std::vector<TraceField>& fields) {
  if (!Enabled()) return;
  double t = Engine::Exists() ? Engine::Get().time() : 0.0;
  std::string line = "{\"t\":" + Number(std::round(t * 1e6) / 1e6) + ",\"event\":\"" + EscapeJson(event) + "\"";
  for (auto& f : fields) {
    line += ",\"" + EscapeJson(f.key) + "\":";
    std::visit(
        [&](auto&& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::int64_t>) line += std::to_string(v);
          else if constexpr (std::is_same_v<V, double>) line += Number(v);
          else if constexpr (std::is_same_v<V, bool>) line += v ? "true" : "false";
          else line += "\"" + EscapeJson(v) + "\"";
        },
        f.value);
  }
  line += "}";
  std::lock_guard lock(g_mutex);
  // Tested again under the lock, because tracing may have been switched off while the line was
  // built.
  if (g_keep) g_lines.push_back(line);
  if (g_out) {
    std::fputs(line.c_str(), g_out);
    std::fputc('\n', g_out);
    std::fflush(g_out);
  }
}

}  // namespace rt
