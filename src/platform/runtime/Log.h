#pragma once
// The runtime log. Info, warning and error lines are written in every build; debug lines
// only in debug builds. Lines are kept in memory so tests can read them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Debug(std::string_view text);
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  static std::vector<LogLine> Lines();
  static bool Contains(std::string_view fragment);
  static std::size_t Count(std::string_view fragment);
  static void Clear();
  // Mirror lines to stderr (the game does; tests keep quiet).
  static void SetEcho(bool echo);
  static constexpr bool kDebugLines =
#ifdef NDEBUG
      false;
#else
      true;
#endif
};

}  // namespace rt
