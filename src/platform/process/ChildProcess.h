#pragma once
// A program started beside the game (the embedded game server): started with arguments,
// its standard output read line by line, stopped with SIGTERM (then SIGKILL) when done.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace rt {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `program` (a path, or a name looked up on PATH) with `args`; false with
  // Error() set when it cannot be started.
  bool Start(const std::string& program, const std::vector<std::string>& args);
  // Reads standard output until a line starts with `prefix` and returns that line; empty
  // when the program ends or the time runs out first.
  std::optional<std::string> WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout);
  // SIGTERM, a grace period, then SIGKILL; returns the exit status (-1 if none).
  int Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));
  bool Running();
  int pid() const { return pid_; }
  const std::string& Error() const { return error_; }
  // Lines read so far (for diagnostics).
  const std::vector<std::string>& Output() const { return lines_; }

 private:
  int pid_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::vector<std::string> lines_;
  std::string error_;
  int status_ = -1;
};

}  // namespace rt
