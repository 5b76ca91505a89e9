#pragma once
// Non-blocking web requests, polled once per frame on the main thread.
//
// A started request is reported exactly once, from inside a later Poll(), by
// calling its callback with the outcome; a cancelled request is never
// reported. Callbacks may start and cancel requests; they must not destroy
// the transport.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/net/HttpForm.h"

namespace rt {

struct HttpRequestHandle {
  std::uint64_t id = 0;  // 0: no request
  bool IsValid() const { return id != 0; }
  bool operator==(const HttpRequestHandle&) const = default;
};

enum class HttpRequestKind {
  Get,       // text answer, no body sent
  PostForm,  // URL-encoded form body
  GetBinary  // image or other bytes, no body sent
};

struct HttpRequest {
  HttpRequestKind kind = HttpRequestKind::Get;
  std::string url;
  HttpForm form;  // PostForm only
};

struct HttpResponse {
  HttpRequestHandle handle;
  long statusCode = 0;  // 0 when no HTTP answer arrived
  std::string body;     // bytes as received (also kept for statuses of 400 and above)
  // Empty when the transfer worked and the status is below 400. Otherwise the
  // transport's own description of the failure, or "HTTP/1.1 404 Not Found"
  // and the like for statuses of 400 and above.
  std::string error;

  bool Succeeded() const { return error.empty(); }
};

using HttpCallback = std::function<void(HttpResponse)>;

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;

  virtual HttpRequestHandle Start(HttpRequest request, HttpCallback onDone) = 0;
  // Aborts the transfer if it still runs and drops its report. Unknown or
  // already reported handles are ignored.
  virtual void Cancel(HttpRequestHandle handle) = 0;
  // Moves every transfer on without waiting and reports the finished ones.
  // Returns the number of reports made.
  virtual std::size_t Poll() = 0;
  // Requests started and not yet reported or cancelled.
  virtual std::size_t PendingCount() const = 0;

  HttpRequestHandle Get(std::string url, HttpCallback onDone) {
    return Start({HttpRequestKind::Get, std::move(url), {}}, std::move(onDone));
  }
  HttpRequestHandle PostForm(std::string url, HttpForm form, HttpCallback onDone) {
    return Start({HttpRequestKind::PostForm, std::move(url), std::move(form)}, std::move(onDone));
  }
  HttpRequestHandle GetBinary(std::string url, HttpCallback onDone) {
    return Start({HttpRequestKind::GetBinary, std::move(url), {}}, std::move(onDone));
  }
};

// Standard reason phrase of a status code ("Not Found" for 404); "Unknown
// Error" for codes without one.
std::string_view HttpReasonPhrase(long statusCode);

// "HTTP/1.1 {code} {reason}", the error text of a status of 400 or above.
std::string HttpStatusErrorText(long statusCode);

}  // namespace rt
