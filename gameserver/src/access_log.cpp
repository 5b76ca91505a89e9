#include "access_log.hpp"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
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

namespace {

// Appends `text` as a JSON string: quotes, backslashes and control characters escaped, and bytes
// that are not UTF-8 (a made-up path) replaced by U+FFFD, never copied raw into the log.
void AppendJsonString(std::string& out, std::string_view text) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20 || c == 0x7f) {
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // The length of a well-formed sequence starting here, or 0.
    std::size_t n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    bool ok = n > 0 && i + n <= text.size();
    for (std::size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
    if (ok && n == 3) {
      auto c1 = static_cast<unsigned char>(text[i + 1]);
      ok = !(c == 0xe0 && c1 < 0xa0) && !(c == 0xed && c1 >= 0xa0);  // overlong; surrogates
    }
    if (ok && n == 4) {
      auto c1 = static_cast<unsigned char>(text[i + 1]);
      ok = !(c == 0xf0 && c1 < 0x90) && !(c == 0xf4 && c1 >= 0x90);  // overlong; above U+10FFFF
    }
    if (ok) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += "\xef\xbf\xbd";
      ++i;
    }
  }
  out += '"';
}

}  // namespace

std::string AccessLog::Line(const RequestRecord& r, TimeUs now) {
  // Formatted by hand: a line costs a few hundred nanoseconds, not a JSON document's allocations.
  // The time's text changes once a second.
  thread_local TimeUs second = -1;
  thread_local std::string time_text;
  if (now / kMicrosPerSecond != second) {
    second = now / kMicrosPerSecond;
    time_text = FormatInstantUtc(now);
  }
  std::string out;
  out.reserve(160 + r.path.size());
  out += "{\"time\":\"";
  out += time_text;
  out += "\",\"peer\":";
  AppendJsonString(out, r.peer);
  out += ",\"method\":";
  AppendJsonString(out, r.method);
  out += ",\"path\":";
  AppendJsonString(out, r.path.substr(0, kMaxPath));
  out += ",\"endpoint\":";
  AppendJsonString(out, ServerMetrics::EndpointLabel(r));
  double ms = std::chrono::duration<double, std::milli>(r.duration).count();
  out += fmt::format(",\"status\":{},\"bytes\":{},\"ms\":{:.3f}}}", r.status, r.body_bytes, ms);
  return out;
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
    // The writer looks every kWriteEvery anyway: it is woken early only for a large batch, so
    // that a busy server does not pay a wake-up (a system call) per line.
    wake = pending_.size() < kWakeBytes && pending_.size() + line.size() >= kWakeBytes;
    pending_ += line;
    ++added_;
  }
  if (wake) wake_.notify_one();
}

void AccessLog::Flush() {
  std::unique_lock lock(mutex_);
  std::uint64_t target = added_;
  flush_ = true;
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
      wake_.wait_for(lock, kWriteEvery, [&] { return stopping_ || reopen_ || flush_ || pending_.size() >= kWakeBytes; });
      flush_ = false;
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
