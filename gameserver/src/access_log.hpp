// The access log: one JSON object a line for every answered request, written by a thread of its
// own so that the event loops never wait on the disk (lines reach the file within a tenth of a
// second). A line holds the time, the client's
// address, the method, the path (never the query), the endpoint, the status, the body's size and
// the time to answer; never a form field, a header or a token. When the disk falls far behind,
// lines are dropped and counted rather than held without bound.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "clock.hpp"
#include "http_router.hpp"

namespace glintmask::server {

class AccessLog {
 public:
  // "-": standard output; else a file, appended to. Throws std::runtime_error when the file
  // cannot be opened. Lines carry the real time, whatever clock the game runs on.
  explicit AccessLog(const std::string& target);
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  // Adds the line of one answered request (a RequestObserver).
  void Write(const RequestRecord& record);
  // Writes out everything added so far.
  void Flush();
  // Opens the file again by its name, for log rotation (SIGHUP); returns once it has, so that lines
  // added from then on go to the new file. When it cannot be opened, the old one is kept and a line
  // goes to stderr.
  void Reopen();
  std::uint64_t Dropped() const;

  // The JSON line of `record` at `now`, without the newline.
  static std::string Line(const RequestRecord& record, TimeUs now);

  // Bytes held in memory before lines are dropped.
  static constexpr std::size_t kMaxPending = 8u << 20;
  // Lines reach the file within kWriteEvery, or as soon as kWakeBytes wait.
  static constexpr std::chrono::milliseconds kWriteEvery{100};
  static constexpr std::size_t kWakeBytes = 64u << 10;

 private:
  void Run();

  std::string path_;  // empty for standard output
  std::FILE* file_ = nullptr;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable flushed_;
  std::string pending_;
  std::uint64_t added_ = 0;    // lines added to pending_
  std::uint64_t written_ = 0;  // lines handed to the file
  std::uint64_t dropped_ = 0;
  bool stopping_ = false;
  bool reopen_ = false;
  bool flush_ = false;
  std::uint64_t reopened_ = 0;
  std::thread thread_;
};

}  // namespace glintmask::server
