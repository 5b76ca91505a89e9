#pragma once
// HttpTransport over libcurl's multi interface: every transfer runs inside
// Poll() calls, none of which waits for the network. libcurl is loaded with the
// first transport; where it cannot be, every request fails with the reason.
#include <chrono>
#include <cstddef>
#include <memory>

#include "platform/net/HttpTransport.h"

namespace rt {

struct HttpTransportOptions {
  std::chrono::milliseconds connectTimeout{10'000};
  // A transfer that moves no data for this long fails. There is no limit on the whole
  // transfer: a large picture over a slow link takes as long as it takes.
  std::chrono::seconds stallTimeout{30};
  long maxRedirects = 10;
  // Answer bodies larger than these fail the transfer, so a broken or hostile server
  // cannot fill memory: text answers (JSON) and binary ones (pictures).
  std::size_t maxTextBody = std::size_t(4) << 20;
  std::size_t maxBinaryBody = std::size_t(32) << 20;
};

class CurlHttpTransport final : public HttpTransport {
 public:
  explicit CurlHttpTransport(HttpTransportOptions options = {});
  CurlHttpTransport(const CurlHttpTransport&) = delete;
  CurlHttpTransport& operator=(const CurlHttpTransport&) = delete;
  // Aborts whatever still runs, without reports.
  ~CurlHttpTransport() override;

  HttpRequestHandle Start(HttpRequest request, HttpCallback onDone) override;
  void Cancel(HttpRequestHandle handle) override;
  std::size_t Poll() override;
  std::size_t PendingCount() const override;

  // Applies to requests started afterwards.
  void SetOptions(HttpTransportOptions options);
  const HttpTransportOptions& Options() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt
