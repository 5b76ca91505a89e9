/*
 * Start() puts each request into two lists tied by the handle: sent_, a record that is only
 * flagged afterwards, and pending_, the requests still waiting. An answer reaches the pending
 * entry in Start(), from the script or the default, or later through Respond(). Poll() counts down
 * the delays, removes the entries that are due and runs their callbacks.
 */
#include "platform/net/FakeHttpTransport.h"

#include <algorithm>

namespace rt {

void FakeHttpTransport::Script(std::string url, Answer answer) {
  scripted_[std::move(url)].push_back(std::move(answer));
}

void FakeHttpTransport::SetDefaultAnswer(std::optional<Answer> answer) { defaultAnswer_ = std::move(answer); }

// Matches only an entry without an answer, so a request that already has one keeps it and the call
// returns false.
bool FakeHttpTransport::Respond(HttpRequestHandle handle, Answer answer) {
  for (Pending& p : pending_) {
    if (p.handle == handle && !p.answer) {
      p.pollsLeft = answer.delayPolls;
      p.answer = std::move(answer);
      return true;
    }
  }
  return false;
}

HttpRequestHandle FakeHttpTransport::Start(HttpRequest request, HttpCallback onDone) {
  const HttpRequestHandle handle{nextId_++};
  Pending p;
  p.handle = handle;
  p.onDone = std::move(onDone);
  // A used-up queue stays in the map, so an empty one must be tested for before it falls through
  // to the default.
  if (auto it = scripted_.find(request.url); it != scripted_.end() && !it->second.empty()) {
    p.answer = std::move(it->second.front());
    it->second.pop_front();
  } else if (defaultAnswer_) {
    p.answer = defaultAnswer_;
  }
  if (p.answer) p.pollsLeft = p.answer->delayPolls;
  sent_.push_back({handle, std::move(request), false, false});
  pending_.push_back(std::move(p));
  return handle;
}

void FakeHttpTransport::Cancel(HttpRequestHandle handle) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.handle == handle; });
  if (it == pending_.end()) return;
  pending_.erase(it);
  if (Sent* s = FindSent(handle)) s->cancelled = true;
}

std::size_t FakeHttpTransport::Poll() {
  // A Poll() made from inside a callback does nothing; the guard below clears the flag even if a
  // callback throws.
  if (polling_) return 0;
  polling_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{polling_};
  // Decide what is due before any callback runs, as the real transport does.
  std::vector<HttpRequestHandle> due;
  for (Pending& p : pending_) {
    if (!p.answer) continue;
    // With delayPolls = 2, two calls count 2 to 1 to 0 and the third reports.
    if (p.pollsLeft > 0) {
      --p.pollsLeft;
      continue;
    }
    due.push_back(p.handle);
  }
  std::size_t reports = 0;
  for (const HttpRequestHandle handle : due) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.handle == handle; });
    if (it == pending_.end()) continue;  // cancelled by an earlier callback
    // The callback may start or cancel requests and so change pending_, which would invalidate the
    // iterator. Everything needed is taken out and the entry erased before the call.
    HttpCallback onDone = std::move(it->onDone);
    HttpResponse response = MakeResponse(handle, *it->answer);
    pending_.erase(it);
    if (Sent* s = FindSent(handle)) s->reported = true;
    ++reports;
    if (onDone) onDone(std::move(response));
  }
  return reports;
}

std::size_t FakeHttpTransport::PendingCount() const { return pending_.size(); }

// The pointer leads into sent_, so a later Start() can invalidate it.
const FakeHttpTransport::Sent* FakeHttpTransport::Find(HttpRequestHandle handle) const {
  for (const Sent& s : sent_) {
    if (s.handle == handle) return &s;
  }
  return nullptr;
}

FakeHttpTransport::Sent* FakeHttpTransport::FindSent(HttpRequestHandle handle) {
  return const_cast<Sent*>(static_cast<const FakeHttpTransport*>(this)->Find(handle));
}

std::size_t FakeHttpTransport::CountTo(const std::string& url) const {
  return static_cast<std::size_t>(
      std::count_if(sent_.begin(), sent_.end(), [&](const Sent& s) { return s.request.url == url; }));
}

HttpResponse FakeHttpTransport::MakeResponse(HttpRequestHandle handle, const Answer& answer) {
  HttpResponse r;
  r.handle = handle;
  if (!answer.transportError.empty()) {
    r.error = answer.transportError;
    return r;
  }
  r.statusCode = answer.statusCode;
  r.body = answer.body;
  if (answer.statusCode >= 400) r.error = HttpStatusErrorText(answer.statusCode);
  return r;
}

}  // namespace rt
