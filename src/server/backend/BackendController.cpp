/*
 * Turns server operations into observables that start an HTTP transfer when subscribed to. The
 * text operations build a GET or a form POST and go through TextRequest; pictures take their own
 * path, which decodes the body. Both end in StartTransfer, which sends failures to the error
 * channel and gives other answers to a report callback. The transport is held by a service of the
 * current engine, so requests on one engine share it.
 */
#include "server/backend/BackendController.h"

#include <utility>
#include <vector>

#include "platform/image/ImageCodec.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "server/protocol/ZUPForm.h"

namespace {

// Engine service that owns the transport of this runtime and polls it once per frame.
// A replaced transport is kept and polled until its last transfer has reported, so
// requests already under way still finish.
struct BackendTransportService {
  std::shared_ptr<rt::HttpTransport> current;
  std::vector<std::shared_ptr<rt::HttpTransport>> retired;

  void PollAll() {
    if (current) current->Poll();
    for (auto& t : retired) t->Poll();
    // The erase follows the polls, so a transport whose last transfer ends in this frame is also
    // dropped in this frame.
    std::erase_if(retired, [](const auto& t) { return t->PendingCount() == 0; });
  }
};

BackendTransportService& Service() {
  rt::Engine& engine = rt::Engine::Get();
  // The lookup runs on the current engine each time, so another engine gets its own service. The
  // frame callback is added only together with a new service; adding it on each call would poll
  // the transports several times per frame.
  if (auto* s = engine.GetService<BackendTransportService>()) return *s;
  auto& s = engine.AddService<BackendTransportService>();
  engine.AddFrameCallback([&s] {
    s.PollAll();
    return true;
  });
  return s;
}

std::shared_ptr<rt::HttpTransport> CurrentTransport() {
  auto& s = Service();
  // Created on demand, which is also how a null given to SetTransport leads back to libcurl:
  // current stays null until the next request comes here.
  if (!s.current) s.current = std::make_shared<rt::CurlHttpTransport>();
  return s.current;
}

// The transport's own error text wins; the status text is used only when there is none, as with a
// plain 404 answer.
std::string ErrorText(const rt::HttpResponse& r) {
  if (!r.error.empty()) return r.error;
  return rt::HttpStatusErrorText(r.statusCode);
}

// A transport error fails whatever the status is. Without one, 399 still passes and 400 fails.
bool Failed(const rt::HttpResponse& r) { return !r.error.empty() || r.statusCode >= 400; }

// Starts one transfer for a subscriber. The transfer always runs to its end; disposing
// the subscription (when `cancellable`) only drops the report.
template <class T>
rx::Subscription StartTransfer(rt::HttpRequest request, rx::Observer<T> o, bool cancellable,
                               std::function<void(const rt::HttpResponse&, const rx::Observer<T>&)> report) {
  // The flag is shared by the transfer callback and the subscription because either may outlive
  // the other. The callback tests it before anything else, so a disposed subscriber hears of
  // neither answers nor errors.
  auto cancelled = std::make_shared<bool>(false);
  CurrentTransport()->Start(std::move(request), [o, cancelled, report](rt::HttpResponse r) {
    if (*cancelled) return;
    if (Failed(r)) {
      o.OnError(rx::Error{ErrorText(r)});
      return;
    }
    report(r, o);
  });
  // Disposing this subscription does nothing, so the flag stays false and the report still goes
  // out.
  if (!cancellable) return rx::Subscription([] {});
  return rx::Subscription([cancelled] { *cancelled = true; });
}

rt::HttpRequest Get(std::string url) { return {rt::HttpRequestKind::Get, std::move(url), {}}; }
rt::HttpRequest Post(std::string url, rt::HttpForm form) {
  return {rt::HttpRequestKind::PostForm, std::move(url), std::move(form)};
}

}  // namespace

void BackendController::SetTransport(std::shared_ptr<rt::HttpTransport> transport) {
  auto& s = Service();
  // Only a transport with transfers under way needs further polling; an idle one is simply let go
  // by the assignment below.
  if (s.current && s.current->PendingCount() > 0) s.retired.push_back(s.current);
  s.current = std::move(transport);
}

// The service owns the object, so the reference should not be kept across a SetTransport call.
rt::HttpTransport& BackendController::Transport() { return *CurrentTransport(); }

rx::Observable<std::string> BackendController::TextRequest(rt::HttpRequest request) {
  // The request is held by value and copied for each subscription, so subscribing twice sends two
  // equal requests.
  return rx::Observable<std::string>([request](rx::Observer<std::string> o) {
    return StartTransfer<std::string>(request, o, true, [](const rt::HttpResponse& r, const rx::Observer<std::string>& obs) {
      obs.OnNext(r.body);
      obs.OnCompleted();
    });
  });
}

rx::Observable<std::string> BackendController::TryRegister(std::string url, std::string username, std::string daerah) {
  return TextRequest(Post(std::move(url), ZUPForm::Register(username, daerah)));
}

rx::Observable<std::string> BackendController::TryLogin(std::string url, std::string username, std::string daerah) {
  return TextRequest(Post(std::move(url), ZUPForm::Login(username, daerah)));
}

rx::Observable<std::string> BackendController::TryGetProfile(std::string url, std::string profileID) {
  return TextRequest(Post(std::move(url), ZUPForm::Profile(profileID)));
}

rx::Observable<std::string> BackendController::TryGetLeaderboard(std::string url, std::string playerID,
                                                                 LeaderboardFilter filterType) {
  return TextRequest(Post(std::move(url), ZUPForm::Leaderboard(playerID, filterType)));
}

rx::Observable<std::string> BackendController::TrySendScore(std::string url, std::string playerID, GameID gameID,
                                                            std::string gameScore, std::string token) {
  return TextRequest(Post(std::move(url), ZUPForm::Score(playerID, gameID, gameScore, token)));
}

rx::Observable<std::string> BackendController::TryGetLocations(std::string url) { return TextRequest(Get(std::move(url))); }
rx::Observable<std::string> BackendController::TryFetchGameMaster(std::string url) {
  return TextRequest(Get(std::move(url)));
}
rx::Observable<std::string> BackendController::TryFetchGameEvent(std::string url) {
  return TextRequest(Get(std::move(url)));
}
rx::Observable<std::string> BackendController::TryFetchGameVersion(std::string url) {
  return TextRequest(Get(std::move(url)));
}
rx::Observable<std::string> BackendController::TryFetchAds(std::string url) { return TextRequest(Get(std::move(url))); }

rx::Observable<std::shared_ptr<const rt::Texture>> BackendController::TryFetchImage(std::string url) {
  using Image = std::shared_ptr<const rt::Texture>;
  return rx::Observable<Image>::Uncancellable([url](rx::Observer<Image> o) {
    return StartTransfer<Image>(
        rt::HttpRequest{rt::HttpRequestKind::GetBinary, url, {}}, o, false,
        [url](const rt::HttpResponse& r, const rx::Observer<Image>& obs) {
          std::string error;
          Image texture = rt::DecodeImage(r.body, url, error);
          if (!texture) rt::Log::Warning("Image could not be decoded: " + error);
          // A null texture goes out as an ordinary value followed by completion, so subscribers
          // must test the pointer before using it.
          obs.OnNext(texture);
          obs.OnCompleted();
        });
  });
}
