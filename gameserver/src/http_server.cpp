#include "http_server.hpp"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <httplib.h>
#include <stdexcept>
#include <unordered_map>

namespace glintmask::server {

namespace {

enum class Method { Get, Post };

struct Route {
  Method method;
  Answer (*handle)(GameService&, const Form&, const httplib::Request&, const HttpOptions&);
};

constexpr std::string_view kApi = "/api/";
constexpr std::string_view kBannerPrefix = "/api/banners/";

std::string ApiBase(const httplib::Request& req, const HttpOptions& options) {
  if (!options.public_url.empty()) {
    std::string base = options.public_url;
    if (base.back() != '/') base += '/';
    return base;
  }
  std::string host = req.get_header_value("Host");
  if (host.empty()) host = req.local_addr + ":" + std::to_string(req.local_port);
  return "http://" + host + std::string(kApi);
}

const std::unordered_map<std::string, Route>& Routes() {
  static const std::unordered_map<std::string, Route> routes = {
      {"/api/register/register_post", {Method::Post, [](GameService& s, const Form& f, const httplib::Request&, const HttpOptions&) { return s.Register(f); }}},
      {"/api/login/login_post", {Method::Post, [](GameService& s, const Form& f, const httplib::Request&, const HttpOptions&) { return s.Login(f); }}},
      {"/api/get_master_city/datacity", {Method::Get, [](GameService& s, const Form&, const httplib::Request&, const HttpOptions&) { return s.ProvinceList(); }}},
      {"/api/get_leaderboard/highscore", {Method::Post, [](GameService& s, const Form& f, const httplib::Request&, const HttpOptions&) { return s.Leaderboard(f); }}},
      {"/api/post_score/submit", {Method::Post, [](GameService& s, const Form& f, const httplib::Request&, const HttpOptions&) { return s.SubmitScore(f); }}},
      {"/api/Get_master_event/Get_masterevent", {Method::Get, [](GameService& s, const Form&, const httplib::Request&, const HttpOptions&) { return s.GameEvent(); }}},
      {"/api/get_version/get", {Method::Get, [](GameService& s, const Form&, const httplib::Request&, const HttpOptions&) { return s.Version(); }}},
      {"/api/get_ads/list", {Method::Get, [](GameService& s, const Form&, const httplib::Request& r, const HttpOptions& o) { return s.BannerList(ApiBase(r, o) + "banners/"); }}},
      {"/api/get_profile/profile", {Method::Post, [](GameService& s, const Form& f, const httplib::Request&, const HttpOptions&) { return s.Profile(f); }}},
      {"/api/Get_master_game/Get_MasterGame", {Method::Get, [](GameService& s, const Form&, const httplib::Request&, const HttpOptions&) { return s.GameMaster(); }}},
      {"/api/health", {Method::Get, [](GameService& s, const Form&, const httplib::Request&, const HttpOptions&) { return s.Health(); }}},
  };
  return routes;
}

void Send(httplib::Response& res, const Answer& a) {
  res.status = a.http_status;
  res.set_content(a.body, a.content_type.c_str());
}

void SendFailure(httplib::Response& res, int status, const std::string& code, const std::string& message) {
  Send(res, GameService::Failure(status, code, message));
}

// cpp-httplib listens with a backlog of 5, too few for many players connecting at once; on Linux
// a second listen() on the bound socket raises it.
void RaiseListenBacklog(int port) {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    int fd = std::atoi(e->d_name);
    if (fd <= 2 || fd == dirfd(dir)) continue;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    int listening = 0;
    socklen_t len = sizeof listening;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening) continue;
    sockaddr_storage addr{};
    socklen_t alen = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &alen) != 0) continue;
    int bound = addr.ss_family == AF_INET    ? ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port)
                : addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                             : -1;
    if (bound == port) ::listen(fd, 4096);
  }
  closedir(dir);
}

}  // namespace

bool ParseListenAddress(const std::string& text, std::string& host, int& port) {
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  host = text.substr(0, colon);
  if (host.front() == '[') {
    if (host.back() != ']' || host.size() < 3) return false;
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string::npos) {
    return false;  // an IPv6 address needs brackets
  }
  std::string digits = text.substr(colon + 1);
  if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  port = std::stoi(digits);
  return port <= 65535;
}

HttpServer::HttpServer(GameService& service, HttpOptions options)
    : service_(service),
      options_(std::move(options)),
      limiter_(options_.rate_limit, options_.rate_burst),
      http_(std::make_unique<httplib::Server>()) {
  Install();
}

HttpServer::~HttpServer() {
  Stop();
  if (thread_.joinable()) thread_.join();
}

std::string HttpServer::Address() const {
  bool v6 = options_.host.find(':') != std::string::npos;
  return (v6 ? "[" + options_.host + "]" : options_.host) + ":" + std::to_string(port_);
}

void HttpServer::Install() {
  httplib::Server& http = *http_;
  int threads = std::max(1, options_.threads);
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http.set_payload_max_length(options_.max_body);
  http.set_tcp_nodelay(true);
  // cpp-httplib's default adds SO_REUSEPORT, which would let a second server share the port
  // silently; only SO_REUSEADDR (a restart while old connections linger) is wanted.
  http.set_socket_options([](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http.set_keep_alive_max_count(100000);
  http.set_keep_alive_timeout(1);  // also bounds how long a stop waits for idle connections
  http.set_read_timeout(5);
  http.set_write_timeout(5);
  if (options_.host.find(':') != std::string::npos) http.set_address_family(AF_INET6);

  http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (limiter_.Enabled() && !limiter_.Allow(req.remote_addr)) {
      res.set_header("Retry-After", "1");
      SendFailure(res, 429, "rate_limited", "too many requests");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  auto dispatch = [this](const httplib::Request& req, httplib::Response& res) {
    const bool is_get = req.method == "GET" || req.method == "HEAD";
    if (req.path.rfind(kBannerPrefix, 0) == 0) {
      if (!is_get) {
        res.set_header("Allow", "GET, HEAD");
        return SendFailure(res, 405, "method_not_allowed", "use GET");
      }
      auto image = service_.BannerImage(req.path.substr(kBannerPrefix.size()));
      if (!image) return SendFailure(res, 404, "not_found", "no such banner image");
      res.set_header("Cache-Control", "public, max-age=3600");
      return Send(res, *image);
    }
    auto it = Routes().find(req.path);
    if (it == Routes().end()) return SendFailure(res, 404, "not_found", "no such endpoint");
    const Route& route = it->second;
    if (route.method == Method::Get && !is_get) {
      res.set_header("Allow", "GET, HEAD");
      return SendFailure(res, 405, "method_not_allowed", "use GET");
    }
    if (route.method == Method::Post && req.method != "POST") {
      res.set_header("Allow", "POST");
      return SendFailure(res, 405, "method_not_allowed", "use POST");
    }
    Form form;
    if (route.method == Method::Post) {
      if (!IsFormContentType(req.get_header_value("Content-Type")))
        return SendFailure(res, 415, "unsupported_media_type", "send application/x-www-form-urlencoded");
      auto parsed = ParseForm(req.body);
      if (!parsed) return SendFailure(res, 400, "bad_request", "malformed form body");
      form = std::move(*parsed);
    }
    Answer a = route.handle(service_, form, req, options_);
    Send(res, a);
  };
  const std::string any = ".*";
  http.Get(any, dispatch);
  http.Post(any, dispatch);
  http.Put(any, dispatch);
  http.Patch(any, dispatch);
  http.Delete(any, dispatch);
  http.Options(any, dispatch);

  http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    try {
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "glintmask-server: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), e.what());
    } catch (...) {
      std::fprintf(stderr, "glintmask-server: %s %s failed\n", req.method.c_str(), req.path.c_str());
    }
    SendFailure(res, 500, "internal_error", "internal error");
  });

  // Statuses that cpp-httplib sets itself (400, 413, 414, ...) get the same JSON envelope.
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    const char* code = res.status == 413 ? "payload_too_large" : res.status == 414 ? "uri_too_long" : "bad_request";
    SendFailure(res, res.status, code, res.status == 413 ? "request body too large" : "bad request");
  });
}

int HttpServer::Bind() {
  if (options_.port == 0) {
    port_ = http_->bind_to_any_port(options_.host);
    if (port_ <= 0) throw std::runtime_error("cannot listen on " + options_.host + ":0");
  } else {
    if (!http_->bind_to_port(options_.host, options_.port))
      throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
    port_ = options_.port;
  }
  RaiseListenBacklog(port_);
  return port_;
}

bool HttpServer::Serve() { return http_->listen_after_bind(); }

void HttpServer::Stop() { http_->stop(); }

int HttpServer::StartInBackground() {
  int port = Bind();
  thread_ = std::thread([this] { Serve(); });
  return port;
}

}  // namespace glintmask::server
