// The routing table of the HTTP layer: requests and replies as plain values, handlers that answer
// through a callback (at once or later, from any thread), and a table of exact paths and path
// prefixes. Nothing here knows the game: the API installs its routes (api_routes.*), and other
// pages or endpoints can be added beside them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glintmask::server {

struct HttpRequest {
  std::string method;  // "GET", "HEAD", "POST", ...
  std::string path;    // the target without its query
  std::string query;   // after '?', undecoded
  std::string body;
  std::string content_type;
  std::string host;  // the Host header ("" when absent)
  std::string peer;  // the client's address (TCP peer), e.g. "127.0.0.1"
  std::string local;  // the local address and port the request came in on, "127.0.0.1:8642"
};

// A file answered as a stream: the descriptor is owned by the reply and closed with it.
class FileBody {
 public:
  FileBody(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~FileBody();
  FileBody(const FileBody&) = delete;
  FileBody& operator=(const FileBody&) = delete;
  // Gives up ownership of the descriptor.
  int Release() { return std::exchange(fd_, -1); }
  std::uint64_t Size() const { return size_; }

 private:
  int fd_;
  std::uint64_t size_;
};

struct HttpReply {
  int status = 200;
  std::string content_type = "application/json; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // When set, the answer's body is this file (and `body` is ignored).
  std::shared_ptr<FileBody> file;
  // False: the connection is closed after this answer.
  bool keep_alive = true;
};

// Called exactly once per request with the answer; may be called from any thread.
using Respond = std::function<void(HttpReply)>;
using Handler = std::function<void(const HttpRequest&, Respond)>;

// Where a handler runs: on the event loop (it must not block: memory lookups, or work it hands
// on and answers later), or on the pool of threads meant for blocking work (database reads and
// writes that wait).
enum class Execution { EventLoop, Blocking };

struct Route {
  std::string path;  // exact path, or a prefix when `prefix` is set
  bool prefix = false;
  std::vector<std::string> methods;  // e.g. {"GET", "HEAD"}
  Execution execution = Execution::EventLoop;
  Handler handler;
};

// One answered request, as the server tells whoever watches the traffic (metrics, access logs).
// Only the request line's method and path are given: never the query, the body or a header.
struct RequestRecord {
  std::string_view method;  // "" for a request refused before its header could be read
  std::string_view path;
  std::string_view peer;
  const Route* route = nullptr;  // the route that answered, or null (no route, malformed request)
  int status = 0;
  std::uint64_t body_bytes = 0;
  // From the whole request read to its answer ready for writing.
  std::chrono::steady_clock::duration duration{};
};
// Called on the connection's event loop for every answer: it must not block.
using RequestObserver = std::function<void(const RequestRecord&)>;

class Router {
 public:
  void Add(Route route);
  // The route of `path` (exact paths first, then the longest prefix), or nullptr.
  const Route* Find(std::string_view path) const;
  // "GET, HEAD" for 405 answers.
  static std::string AllowHeader(const Route& route);
  static bool Allows(const Route& route, std::string_view method);

 private:
  std::vector<Route> routes_;
};

}  // namespace glintmask::server
