#pragma once
// HttpTransport over libcurl's multi interface: every transfer runs inside
// Poll() calls, none of which waits for the network.
#include <chrono>
#include <memory>

#include "platform/net/HttpTransport.h"

namespace rt {

struct HttpTransportOptions {
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds totalTimeout{30'000};  // whole transfer, connect included
  long maxRedirects = 10;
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
