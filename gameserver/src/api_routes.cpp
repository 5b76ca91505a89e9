/*
 * Connects the URLs under /api/ to calls of GameService. A request's form is checked and parsed
 * here, the service turns it into an Answer, and ToReply makes that the HTTP reply; the service
 * does not see a form that failed these checks. Most routes are built by PostForm or Get and
 * answer before the handler returns, while score submission hands the service a callback and
 * banner images are sent from an open file. The handlers keep a reference to the service, so it
 * must outlive the router.
 */
#include "api_routes.hpp"

#include "game_service.hpp"
#include "validation.hpp"

namespace glintmask::server {

namespace {

constexpr std::string_view kApi = "/api/";
// Used both to register the banner route and to cut the file name out of the path, so the two
// cannot drift apart.
constexpr std::string_view kBannerPrefix = "/api/banners/";

// Takes the answer by value so that its body and content type can be moved rather than copied.
HttpReply ToReply(Answer a) {
  HttpReply r;
  r.status = a.http_status;
  r.body = std::move(a.body);
  r.content_type = std::move(a.content_type);
  return r;
}

HttpReply Failure(int status, const std::string& code, const std::string& message) {
  return ToReply(GameService::Failure(status, code, message));
}

// A Host header that can stand in a link: a name or an address with an optional port.
bool PlainHost(std::string_view host) {
  // A slash, space, quote or @ does not pass, so the value cannot reach beyond the host part of a
  // link. Colons and brackets are let through for ports and IPv6, as in [::1]:8642.
  if (host.empty() || host.size() > 255) return false;
  for (char c : host) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == ':' || c == '[' || c == ']';
    if (!ok) return false;
  }
  return true;
}

using FormCall = Answer (*)(GameService&, const Form&, const HttpRequest&);
using PlainCall = Answer (*)(GameService&, const HttpRequest&);

// Builds a POST route whose handler answers exactly once, with 415, 400 or the result of `call`.
// `call` is a plain function pointer, so the lambdas given to it cannot capture anything; a route
// that needs more is written out as a Route.
Route PostForm(std::string path, Execution execution, GameService& service, FormCall call) {
  return Route{std::move(path), false, {"POST"}, execution, [&service, call](const HttpRequest& req, Respond respond) {
                 // The type is checked before the body is parsed, so a JSON body gets 415 rather
                 // than a complaint about a malformed form.
                 if (!IsFormContentType(req.content_type))
                   return respond(Failure(415, "unsupported_media_type", "send application/x-www-form-urlencoded"));
                 auto form = ParseForm(req.body);
                 if (!form) return respond(Failure(400, "bad_request", "malformed form body"));
                 respond(ToReply(call(service, *form, req)));
               }};
}

// HEAD runs the same call as GET, so both are answered with the same status and headers from here.
Route Get(std::string path, Execution execution, GameService& service, PlainCall call) {
  return Route{std::move(path), false, {"GET", "HEAD"}, execution,
               [&service, call](const HttpRequest& req, Respond respond) { respond(ToReply(call(service, req))); }};
}

}  // namespace

std::string ApiBase(const HttpRequest& req, const ApiOptions& options) {
  if (!options.public_url.empty()) {
    std::string base = options.public_url;
    // A configured base may come with or without its last slash; callers append "banners/"
    // directly.
    if (base.back() != '/') base += '/';
    return base;
  }
  return "http://" + (PlainHost(req.host) ? req.host : req.local) + std::string(kApi);
}

void InstallApiRoutes(Router& router, GameService& service, const ApiOptions& options) {
  using E = Execution;
  // Register and login also pass on the client's address, since registrations and failed logins
  // are limited per address.
  router.Add(PostForm("/api/register/register_post", E::Blocking, service,
                      [](GameService& s, const Form& f, const HttpRequest& r) { return s.Register(f, r.peer); }));
  router.Add(PostForm("/api/login/login_post", E::Blocking, service,
                      [](GameService& s, const Form& f, const HttpRequest& r) { return s.Login(f, r.peer); }));
  router.Add(Get("/api/get_master_city/datacity", E::EventLoop, service,
                 [](GameService& s, const HttpRequest&) { return s.ProvinceList(); }));
  router.Add(PostForm("/api/get_leaderboard/highscore", E::EventLoop, service,
                      [](GameService& s, const Form& f, const HttpRequest&) { return s.Leaderboard(f); }));
  router.Add(Get("/api/Get_master_event/Get_masterevent", E::Blocking, service,
                 [](GameService& s, const HttpRequest&) { return s.GameEvent(); }));
  router.Add(Get("/api/get_version/get", E::Blocking, service, [](GameService& s, const HttpRequest&) { return s.Version(); }));
  // The options are captured by copy because the caller may pass a temporary that is gone once the
  // routes are installed. The link base ends in "banners/", which must match kBannerPrefix.
  router.Add(Route{"/api/get_ads/list", false, {"GET", "HEAD"}, E::Blocking,
                   [&service, options](const HttpRequest& req, Respond respond) {
                     respond(ToReply(service.BannerList(ApiBase(req, options) + "banners/")));
                   }});
  router.Add(PostForm("/api/get_profile/profile", E::EventLoop, service,
                      [](GameService& s, const Form& f, const HttpRequest&) { return s.Profile(f); }));
  router.Add(Get("/api/Get_master_game/Get_MasterGame", E::EventLoop, service,
                 [](GameService& s, const HttpRequest&) { return s.GameMaster(); }));
  router.Add(Get("/api/health", E::Blocking, service, [](GameService& s, const HttpRequest&) { return s.Health(); }));

  // Scores wait for their group commit without holding a thread: the writer answers.
  router.Add(Route{"/api/post_score/submit", false, {"POST"}, E::EventLoop, [&service](const HttpRequest& req, Respond respond) {
                     // These are the checks of PostForm, repeated because its `call` has to return
                     // an Answer at once and this one comes later.
                     if (!IsFormContentType(req.content_type))
                       return respond(Failure(415, "unsupported_media_type", "send application/x-www-form-urlencoded"));
                     auto form = ParseForm(req.body);
                     if (!form) return respond(Failure(400, "bad_request", "malformed form body"));
                     // The callback may run after this handler has returned, so it holds its own
                     // copy of `respond` and refers to nothing of the request or the form.
                     service.SubmitScore(*form, [respond](Answer a) { respond(ToReply(std::move(a))); });
                   }});

  router.Add(Route{std::string(kBannerPrefix), true, {"GET", "HEAD"}, E::Blocking, [&service](const HttpRequest& req, Respond respond) {
                     // For /api/banners/7.png the service gets 7.png. It decides which names
                     // exist; one it does not open is answered with 404.
                     auto image = service.OpenBannerImage(req.path.substr(kBannerPrefix.size()));
                     if (!image) return respond(Failure(404, "not_found", "no such banner image"));
                     HttpReply r;
                     r.content_type = image->content_type;
                     r.file = std::make_shared<FileBody>(image->fd, image->size);
                     // Caches may keep a picture for an hour, so a removed banner can still be
                     // seen that long.
                     r.headers.emplace_back("Cache-Control", "public, max-age=3600");
                     respond(std::move(r));
                   }});
}

Router MakeApiRouter(GameService& service, const ApiOptions& options) {
  Router router;
  InstallApiRoutes(router, service, options);
  return router;
}

}  // namespace glintmask::server
