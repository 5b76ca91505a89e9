// The HTTP face of the server: an event-driven HTTP/1.1 server (Boost.Beast on Asio) that gives no
// thread to a connection. A few event-loop threads read and write every connection; handlers that
// wait on the database run on a small pool of their own. Requests are read under limits enforced
// while the bytes arrive (header size, body size, chunked included) and under per-connection
// header, body, idle and write timeouts; pipelined requests are answered in order; connections
// over the per-address or the total cap are refused at once; malformed framing is answered 400
// and the connection closed. Range is ignored: answers are always whole. Stop() finishes the
// requests in flight, closes the rest, and gives up waiting after a deadline.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "http_router.hpp"

namespace glintmask::server {

class GameService;

struct HttpOptions {
  std::string host = "127.0.0.1";
  int port = 8642;  // 0: any free port
  // SO_REUSEPORT: several processes listen on one address, each taking a share of the connections.
  bool reuse_port = false;
  int threads = 0;  // event-loop threads; 0: one per core
  int blocking_threads = 8;  // threads for handlers that wait on the database
  std::size_t max_body = 4096;
  std::size_t max_header = 8192;
  double rate_limit = 200;  // requests per second per address; <= 0: no limit
  double rate_burst = 1000;
  // Absolute base of the API for banner links ("https://game.example/api/"); empty: from the
  // request's Host header when it is a plain host name, else the local address.
  std::string public_url;
  std::size_t max_connections = 10000;
  std::size_t max_connections_per_address = 1000;
  std::chrono::milliseconds header_timeout{10000};  // from the first byte of a request to its header's end
  std::chrono::milliseconds body_timeout{10000};    // from the header's end to the body's end
  std::chrono::milliseconds idle_timeout{30000};    // a kept-alive connection waiting for its next request
  std::chrono::milliseconds write_timeout{10000};   // writing one answer
  std::chrono::milliseconds stop_timeout{10000};    // how long Stop() lets requests in flight finish
  // Told of every answer (metrics, access log); may be empty.
  RequestObserver observer;
};

class HttpServer {
 public:
  // The game's API (api_routes.hpp) on `service`.
  HttpServer(GameService& service, HttpOptions options);
  HttpServer(Router router, HttpOptions options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the listening socket; returns the port (the chosen one when 0 was asked). Throws
  // std::runtime_error when the address cannot be bound.
  int Bind();
  // Serves until Stop() has finished; returns false when serving failed.
  bool Serve();
  // Stops accepting, closes connections that wait for or are reading a request header, lets
  // requests in flight finish and closes their connections after the answer; after
  // `stop_timeout` closes what is left. Safe from any thread, also before Serve(), and repeatable.
  void Stop();
  // Bind() and Serve() on a thread of its own; for tests. Returns the port.
  int StartInBackground();
  int Port() const;
  std::string Address() const;
  // Connections open now (accepted and not yet closed).
  std::size_t OpenConnections() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// "HOST:PORT" or "[V6]:PORT" into its parts; false when malformed.
bool ParseListenAddress(const std::string& text, std::string& host, int& port);

}  // namespace glintmask::server
