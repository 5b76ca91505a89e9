/*
 * Runs web requests through libcurl's multi interface, without a thread of its own. Start() sets
 * up a transfer and returns at once; Poll() alone drives the transfers and calls the callbacks, so
 * requests make no progress unless it is called regularly. A request sits in `running` while
 * libcurl works on it and then moves to `finished`, where one that fails during Start() goes
 * directly. The library itself is loaded at run time, and when that fails every request is
 * answered with the reason.
 */
#include "platform/net/CurlHttpTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/runtime/SharedLibrary.h"

namespace rt {

namespace {

// libcurl, loaded when the first transport is made: a run that sends no request never loads
// it, nor the TLS and protocol libraries behind it.
struct CurlLibrary {
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
};

// Binds all functions in one go; `ok` is true only if the library opened and each name was found.
// The pointers in `library` may be called only then.
struct CurlLoader {
  CurlLibrary library;
  bool ok = false;
  std::string error;

  CurlLoader() {
    SharedLibrary so("libcurl.so.4", "libcurl");
    bool all = so.IsOpen();
    // Bind() stands to the left of && so that it still runs for the remaining names after one has
    // failed.
    auto bind = [&](auto& fn, const char* name) { all = so.Bind(fn, name) && all; };
    bind(library.easy_cleanup, "curl_easy_cleanup");
    bind(library.easy_getinfo, "curl_easy_getinfo");
    bind(library.easy_init, "curl_easy_init");
    bind(library.easy_setopt, "curl_easy_setopt");
    bind(library.easy_strerror, "curl_easy_strerror");
    bind(library.global_init, "curl_global_init");
    bind(library.multi_add_handle, "curl_multi_add_handle");
    bind(library.multi_cleanup, "curl_multi_cleanup");
    bind(library.multi_info_read, "curl_multi_info_read");
    bind(library.multi_init, "curl_multi_init");
    bind(library.multi_perform, "curl_multi_perform");
    bind(library.multi_remove_handle, "curl_multi_remove_handle");
    ok = all;
    error = so.Error();
  }
};

// The first call loads the library, and the result, good or bad, stays for the rest of the
// process.
const CurlLoader& Loader() {
  static const CurlLoader loader;
  return loader;
}

// Only reached once a transport has loaded the library.
const CurlLibrary& Curl() { return Loader().library; }

void EnsureCurlInitialised() {
  // Once per process, before the first handle; never cleaned up, as other
  // libraries may share libcurl.
  static const bool done = [] {
    Curl().global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

struct BodySink {
  std::string body;
  std::size_t limit = 0;
  bool overflowed = false;
};

// Returning less than was given makes libcurl end the transfer with a write error.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const std::size_t n = size * count;
  // A body of exactly `limit` bytes is accepted. With a limit of 10 and 8 bytes held, a chunk of 3
  // is refused whole and the flag tells Complete() why the transfer ended.
  if (sink->body.size() + n > sink->limit) {
    sink->overflowed = true;
    return 0;
  }
  sink->body.append(data, n);
  return n;
}

}  // namespace

struct CurlHttpTransport::Impl {
  // libcurl keeps raw pointers to this object, its sink, its error buffer and its post body. It is
  // therefore held by unique_ptr and must not move while `easy` exists.
  struct Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    HttpCallback onDone;
    std::string url;
    std::string postBody;  // must outlive the transfer
    BodySink sink;
    char errorBuffer[CURL_ERROR_SIZE] = {};
  };

  // Outcomes waiting to be reported by the next Poll().
  struct Finished {
    HttpResponse response;
    HttpCallback onDone;
    bool cancelled = false;
  };

  HttpTransportOptions options;
  CURLM* multi = nullptr;
  std::string unavailable;  // why libcurl could not be loaded; every request fails with it
  std::uint64_t nextId = 1;
  std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> running;
  std::vector<Finished> finished;
  bool polling = false;

  // The handle has to leave the multi handle before it is cleaned up. Clearing `easy` makes a
  // second call harmless.
  void Release(Transfer& t) {
    if (t.easy != nullptr) {
      Curl().multi_remove_handle(multi, t.easy);
      Curl().easy_cleanup(t.easy);
      t.easy = nullptr;
    }
  }

  // Start() reports its own failures this way rather than calling back directly, so the caller has
  // the handle before the callback runs.
  void FailLater(std::uint64_t id, HttpCallback onDone, std::string error) {
    Finished f;
    f.response.handle = {id};
    f.response.error = std::move(error);
    f.onDone = std::move(onDone);
    finished.push_back(std::move(f));
  }

  // Only the address, and the two protocol limits further down, decide the result. The other
  // options are set without checking.
  bool Configure(Transfer& t, const HttpRequest& request) {
    CURL* e = t.easy;
    bool ok = Curl().easy_setopt(e, CURLOPT_URL, t.url.c_str()) == CURLE_OK;
    // Lets Collect() get from a finished easy handle back to its Transfer.
    Curl().easy_setopt(e, CURLOPT_PRIVATE, &t);
    Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &AppendBody);
    t.sink.limit = request.kind == HttpRequestKind::GetBinary ? options.maxBinaryBody : options.maxTextBody;
    Curl().easy_setopt(e, CURLOPT_WRITEDATA, &t.sink);
    // An announced length over the limit fails before any of the body is read.
    Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.sink.limit));
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    // Under one byte a second for the whole stall time counts as stalled.
    Curl().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // At least 1, since libcurl takes 0 as no stall check at all.
    Curl().easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max<std::int64_t>(1, options.stallTimeout.count())));
    Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(e, CURLOPT_MAXREDIRS, options.maxRedirects);
    // Addresses come partly from server answers (banner links): only the web
    // protocols may be used, so a link can never read local files.
    ok = ok && Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // A libcurl that does not know these options answers with an error, so the request fails
    // instead of running without the limit.
    ok = ok && Curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    if (request.kind == HttpRequestKind::PostForm) {
      t.postBody = EncodeForm(request.form);
      Curl().easy_setopt(e, CURLOPT_POST, 1L);
      // The size is given explicitly, and libcurl does not copy the data, hence the buffer in
      // Transfer.
      Curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size()));
      Curl().easy_setopt(e, CURLOPT_POSTFIELDS, t.postBody.c_str());
    } else {
      Curl().easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    return ok;
  }

  // Must run before Release(), as it still asks the easy handle for the status, which stays 0 if
  // no answer came.
  HttpResponse Complete(Transfer& t, CURLcode result) {
    HttpResponse r;
    r.handle = {t.id};
    long status = 0;
    Curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.statusCode = status;
    r.body = std::move(t.sink.body);
    // Checked first, because a body refused by AppendBody() reaches us as a plain write error.
    // Here the partial body is dropped; the other failures keep what arrived, so a 404 page can
    // still be read next to its error text.
    if (t.sink.overflowed || result == CURLE_FILESIZE_EXCEEDED) {
      r.body.clear();
      r.error = "Answer larger than " + std::to_string(t.sink.limit) + " bytes from " + t.url;
    } else if (result != CURLE_OK) {
      r.error = t.errorBuffer[0] != '\0' ? std::string(t.errorBuffer) : std::string(Curl().easy_strerror(result));
    } else if (status >= 400) {
      r.error = HttpStatusErrorText(status);
    }
    return r;
  }

  void Collect() {
    int stillRunning = 0;
    // Does what can be done now without waiting for the network.
    Curl().multi_perform(multi, &stillRunning);
    int left = 0;
    while (CURLMsg* msg = Curl().multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      Curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      if (t == nullptr) continue;
      const CURLcode result = msg->data.result;  // read before the handle goes
      Finished f;
      f.response = Complete(*t, result);
      // The callback and the id are taken out first, because erasing the entry destroys `t`. No
      // callback runs in this loop, so `running` cannot change underneath it.
      f.onDone = std::move(t->onDone);
      const std::uint64_t id = t->id;
      Release(*t);
      running.erase(id);
      finished.push_back(std::move(f));
    }
  }
};

CurlHttpTransport::CurlHttpTransport(HttpTransportOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
  if (!Loader().ok) {
    impl_->unavailable = "no web client: " + Loader().error;
    return;
  }
  EnsureCurlInitialised();
  impl_->multi = Curl().multi_init();
}

// Requests still open are dropped without a callback. The easy handles go before the multi handle
// they belong to.
CurlHttpTransport::~CurlHttpTransport() {
  for (auto& [id, t] : impl_->running) impl_->Release(*t);
  impl_->running.clear();
  if (impl_->multi != nullptr) Curl().multi_cleanup(impl_->multi);
}

HttpRequestHandle CurlHttpTransport::Start(HttpRequest request, HttpCallback onDone) {
  const std::uint64_t id = impl_->nextId++;
  auto t = std::make_unique<Impl::Transfer>();
  t->id = id;
  t->url = std::move(request.url);
  t->onDone = std::move(onDone);
  if (!impl_->unavailable.empty()) {
    impl_->FailLater(id, std::move(t->onDone), impl_->unavailable);
    return {id};
  }
  if (impl_->multi == nullptr || (t->easy = Curl().easy_init()) == nullptr) {
    impl_->FailLater(id, std::move(t->onDone), "could not create a web transfer");
    return {id};
  }
  if (!impl_->Configure(*t, request)) {
    // Not yet part of the multi handle, so it is cleaned up directly rather than through
    // Release().
    Curl().easy_cleanup(t->easy);
    t->easy = nullptr;
    impl_->FailLater(id, std::move(t->onDone), "could not set up the web transfer for " + t->url);
    return {id};
  }
  if (Curl().multi_add_handle(impl_->multi, t->easy) != CURLM_OK) {
    Curl().easy_cleanup(t->easy);
    t->easy = nullptr;
    impl_->FailLater(id, std::move(t->onDone), "could not start the web transfer for " + t->url);
    return {id};
  }
  impl_->running.emplace(id, std::move(t));
  return {id};
}

// A running transfer ends at once, and its callback is destroyed uncalled. An unknown or already
// reported handle changes nothing.
void CurlHttpTransport::Cancel(HttpRequestHandle handle) {
  if (auto it = impl_->running.find(handle.id); it != impl_->running.end()) {
    impl_->Release(*it->second);
    impl_->running.erase(it);
    return;
  }
  for (Impl::Finished& f : impl_->finished) {
    // Only marked, not erased: this may be called from a callback while Poll() walks the list by
    // index.
    if (f.response.handle == handle) f.cancelled = true;
  }
}

std::size_t CurlHttpTransport::Poll() {
  if (impl_->polling) return 0;  // a callback polling again
  impl_->polling = true;
  // Clears the flag on every way out, including an exception from a callback; otherwise all later
  // polls would return 0.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{impl_->polling};
  impl_->Collect();
  // Only what finished so far is reported now; requests that callbacks start
  // and that fail at once wait for the next Poll().
  const std::size_t ready = impl_->finished.size();
  std::size_t reports = 0;
  for (std::size_t i = 0; i < ready; ++i) {
    // Index access: callbacks may append to the list.
    if (impl_->finished[i].cancelled) continue;
    impl_->finished[i].cancelled = true;  // reported once only
    // Moved out before the call, as a callback that starts a request may make the vector
    // reallocate.
    HttpCallback onDone = std::move(impl_->finished[i].onDone);
    HttpResponse response = std::move(impl_->finished[i].response);
    ++reports;
    if (onDone) onDone(std::move(response));
  }
  // Removes reported and cancelled entries together; whatever the callbacks added moves to the
  // front for the next call.
  impl_->finished.erase(impl_->finished.begin(), impl_->finished.begin() + static_cast<std::ptrdiff_t>(ready));
  return reports;
}

// Counts requests whose callback is still to come. One being reported right now is already marked
// and no longer counts.
std::size_t CurlHttpTransport::PendingCount() const {
  std::size_t waiting = 0;
  for (const Impl::Finished& f : impl_->finished) {
    if (!f.cancelled) ++waiting;
  }
  return impl_->running.size() + waiting;
}

// Applies to requests started from now on; running transfers keep the limits that Configure() gave
// them.
void CurlHttpTransport::SetOptions(HttpTransportOptions options) { impl_->options = options; }

const HttpTransportOptions& CurlHttpTransport::Options() const { return impl_->options; }

}  // namespace rt
