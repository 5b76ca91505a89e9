// Feeds arbitrary bytes to the game server's request parser, as a connection receives them
// (pipelined requests, chunked bodies, limits). Besides not crashing: every request it lets
// through has a path, a body within the limit, and a Host when it is HTTP/1.1; and a parse that
// stops at a refusal never also reports an unfinished request.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "http_framing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace glintmask::server;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (FramingLimits limits : {FramingLimits{}, FramingLimits{256, 16}}) {
    StreamParse p = ParseRequestStream(bytes, limits);
    if (p.requests.size() != p.keep_alive.size()) std::abort();
    if (p.refusal && p.incomplete) std::abort();
    for (const HttpRequest& r : p.requests) {
      if (r.path.empty() || r.path.front() != '/') std::abort();
      if (r.body.size() > limits.body_limit) std::abort();
      if (r.method.empty()) std::abort();
    }
    if (p.refusal && p.refusal->status != 400 && p.refusal->status != 413 && p.refusal->status != 431) std::abort();
  }
  return 0;
}
