// The HTTP face of the server (cpp-httplib): routes the endpoints under /api/, enforces methods,
// content type, body size and the per-address rate limit, and turns GameService answers into
// responses. Failures of HTTP itself get a 4xx status; a value that breaks a rule gets 200 with
// "status":"false" (the client reads the body only below 400).
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "game_service.hpp"
#include "rate_limiter.hpp"

namespace httplib {
class Server;
}

namespace glintmask::server {

struct HttpOptions {
  std::string host = "127.0.0.1";
  int port = 8642;  // 0: any free port
  int threads = 64;
  std::size_t max_body = 4096;
  double rate_limit = 200;  // requests per second per address; <= 0: no limit
  double rate_burst = 1000;
  // Absolute base of the API for banner links ("https://game.example/api/"); empty: from the
  // request's Host header.
  std::string public_url;
};

class HttpServer {
 public:
  HttpServer(GameService& service, HttpOptions options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the listening socket; returns the port (the chosen one when 0 was asked). Throws
  // std::runtime_error when the address cannot be bound.
  int Bind();
  // Serves until Stop(); returns false when serving failed.
  bool Serve();
  void Stop();
  // Bind() and Serve() on a thread of its own; for tests. Returns the port.
  int StartInBackground();
  int Port() const { return port_; }
  std::string Address() const;

 private:
  void Install();

  GameService& service_;
  HttpOptions options_;
  RateLimiter limiter_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
  std::thread thread_;
};

// "HOST:PORT" or "[V6]:PORT" into its parts; false when malformed.
bool ParseListenAddress(const std::string& text, std::string& host, int& port);

}  // namespace glintmask::server
