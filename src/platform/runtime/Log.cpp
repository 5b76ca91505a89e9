/*
 * Keeps the latest log lines in one process-wide buffer behind a mutex, with optional echo to
 * stderr. The level methods all go through Write, and the readers copy or scan the buffer under
 * the same lock.
 */
#include "platform/runtime/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace rt {
namespace {
constexpr std::size_t kKeep = 20000;
std::mutex g_mutex;
std::deque<LogLine> g_lines;
bool g_echo = false;

const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(g_mutex);
  g_lines.push_back({level, std::string(text)});
  // One line is added per call, so dropping one holds the limit; the oldest goes first.
  if (g_lines.size() > kKeep) g_lines.pop_front();
  // The precision argument is needed because a string_view may lack a terminating zero. Printing
  // under the lock keeps echoed lines in buffer order.
  if (g_echo) std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), int(text.size()), text.data());
}

void Log::Debug(std::string_view text) {
  if constexpr (kDebugLines) Write(LogLevel::Debug, text);
}
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

std::vector<LogLine> Log::Lines() {
  std::lock_guard lock(g_mutex);
  return {g_lines.begin(), g_lines.end()};
}

// Counts lines, not occurrences: a line holding the fragment twice adds one. Lines already dropped
// are not seen.
std::size_t Log::Count(std::string_view fragment) {
  std::lock_guard lock(g_mutex);
  std::size_t n = 0;
  for (auto& l : g_lines)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}
// Takes no lock itself, since Count locks the mutex and it is not recursive.
bool Log::Contains(std::string_view fragment) { return Count(fragment) > 0; }

void Log::Clear() {
  std::lock_guard lock(g_mutex);
  g_lines.clear();
}
void Log::SetEcho(bool echo) {
  std::lock_guard lock(g_mutex);
  g_echo = echo;
}

}  // namespace rt
