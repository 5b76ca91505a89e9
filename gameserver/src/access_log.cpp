#include "access_log.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "metrics.hpp"

namespace glintmask::server {

namespace {
// Paths a client made up can be long; the log keeps their start.
constexpr std::size_t kMaxPath = 256;
}  // namespace

AccessLog::AccessLog(const std::string& target) {
  if (target == "-") {
    file_ = stdout;
  } else {
    path_ = target;
    file_ = std::fopen(target.c_str(), "a");
    if (!file_) throw std::runtime_error("cannot open the access log " + target + ": " + std::strerror(errno));
  }
  thread_ = std::thread([this] { Run(); });
}

AccessLog::~AccessLog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  if (!path_.empty()) std::fclose(file_);
}

std::string AccessLog::Line(const RequestRecord& r, TimeUs now) {
  nlohmann::ordered_json j;
  j["time"] = FormatInstantUtc(now);
  j["peer"] = r.peer;
  j["method"] = r.method;
  j["path"] = r.path.substr(0, kMaxPath);
  j["endpoint"] = ServerMetrics::EndpointLabel(r);
  j["status"] = r.status;
  j["bytes"] = r.body_bytes;
  j["ms"] = std::round(std::chrono::duration<double, std::milli>(r.duration).count() * 1000.0) / 1000.0;
  // Bytes that are not UTF-8 (a made-up path) are replaced, never copied raw into the log.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AccessLog::Write(const RequestRecord& record) {
  std::string line = Line(record, SystemClock().Now());
  line += '\n';
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (pending_.size() + line.size() > kMaxPending) {
      ++dropped_;
      return;
    }
    wake = pending_.empty();
    pending_ += line;
    ++added_;
  }
  if (wake) wake_.notify_one();
}

void AccessLog::Flush() {
  std::unique_lock lock(mutex_);
  std::uint64_t target = added_;
  wake_.notify_one();
  flushed_.wait(lock, [&] { return written_ >= target; });
}

std::uint64_t AccessLog::Dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void AccessLog::Reopen() {
  std::unique_lock lock(mutex_);
  std::uint64_t before = reopened_;
  reopen_ = true;
  wake_.notify_one();
  flushed_.wait(lock, [&] { return reopened_ > before || stopping_; });
}

void AccessLog::Run() {
  std::string out;
  for (;;) {
    std::uint64_t lines = 0;
    bool stop = false, reopen = false;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || reopen_ || !pending_.empty(); });
      out.swap(pending_);
      pending_.clear();
      lines = added_;
      stop = stopping_;
      reopen = std::exchange(reopen_, false);
    }
    if (!out.empty()) {
      std::fwrite(out.data(), 1, out.size(), file_);
      std::fflush(file_);
      out.clear();
    }
    if (reopen && !path_.empty()) {
      if (std::FILE* fresh = std::fopen(path_.c_str(), "a")) {
        std::fclose(file_);
        file_ = fresh;
      } else {
        std::fprintf(stderr, "glintmask-server: cannot open the access log %s again: %s\n", path_.c_str(), std::strerror(errno));
      }
    }
    {
      std::lock_guard lock(mutex_);
      written_ = lines;
      if (reopen) ++reopened_;
    }
    flushed_.notify_all();
    if (stop) {
      std::lock_guard lock(mutex_);
      if (pending_.empty()) return;
    }
  }
}

}  // namespace glintmask::server
