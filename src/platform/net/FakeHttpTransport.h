#pragma once
// A scriptable HttpTransport for tests: answers and failures are set up per
// address beforehand or given by hand to a waiting request, and every request
// is recorded.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpTransport.h"

namespace rt {

class FakeHttpTransport final : public HttpTransport {
 public:
  struct Answer {
    long statusCode = 200;
    std::string body;
    // A transport failure ("Couldn't connect to server") when not empty; the
    // status code is then ignored and reported as 0.
    std::string transportError;
    // Extra Poll() calls before the report; 0 reports on the next Poll().
    int delayPolls = 0;

    static Answer Ok(std::string body, int delayPolls = 0) { return {200, std::move(body), {}, delayPolls}; }
    static Answer Status(long code, std::string body = {}) { return {code, std::move(body), {}, 0}; }
    static Answer Failure(std::string error) { return {0, {}, std::move(error), 0}; }
  };

  struct Sent {
    HttpRequestHandle handle;
    HttpRequest request;
    bool cancelled = false;
    bool reported = false;
  };

  // Answers for one address, used in the order given, one per request.
  void Script(std::string url, Answer answer);
  // Used when an address has no scripted answer left; without one such
  // requests wait for Respond().
  void SetDefaultAnswer(std::optional<Answer> answer);
  // Answers a waiting request; false if it is not waiting.
  bool Respond(HttpRequestHandle handle, Answer answer);

  HttpRequestHandle Start(HttpRequest request, HttpCallback onDone) override;
  void Cancel(HttpRequestHandle handle) override;
  std::size_t Poll() override;
  std::size_t PendingCount() const override;

  const std::vector<Sent>& Requests() const { return sent_; }
  const Sent* Find(HttpRequestHandle handle) const;
  std::size_t CountTo(const std::string& url) const;

 private:
  struct Pending {
    HttpRequestHandle handle;
    HttpCallback onDone;
    std::optional<Answer> answer;  // nothing yet: waits for Respond()
    int pollsLeft = 0;
  };

  Sent* FindSent(HttpRequestHandle handle);
  static HttpResponse MakeResponse(HttpRequestHandle handle, const Answer& answer);

  std::map<std::string, std::deque<Answer>> scripted_;
  std::optional<Answer> defaultAnswer_;
  std::vector<Sent> sent_;
  std::vector<Pending> pending_;
  std::uint64_t nextId_ = 1;
  bool polling_ = false;
};

}  // namespace rt
