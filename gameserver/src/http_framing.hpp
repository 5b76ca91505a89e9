// Request framing of the HTTP layer on top of Beast's parser: the limits set on the parser before
// it reads (so that a header or a body, chunked or not, is refused while it arrives rather than
// after it was buffered), the checks Beast leaves to the application (one Content-Length, a
// Transfer-Encoding that is exactly "chunked" and never beside a Content-Length, Host on
// HTTP/1.1, an origin-form target), and the conversion to an HttpRequest. The connection code and
// ParseRequestStream (tests and fuzzing: raw bytes in) go through the same functions.
#pragma once

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http_router.hpp"

namespace glintmask::server {

struct FramingLimits {
  std::size_t header_limit = 8192;  // request line and header fields, bytes
  std::size_t body_limit = 4096;    // body after de-chunking, bytes
};

// Why a request is refused before it reaches a route; the connection closes after answering.
struct Refusal {
  int status = 400;
  std::string code;     // "bad_request", "payload_too_large", "header_too_large"
  std::string message;  // for people
};

using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// Sets the limits of a parser that has read nothing yet.
void ApplyLimits(RequestParser& parser, const FramingLimits& limits);
// The refusal for an error of the parser (body or header over its limit, bad syntax).
Refusal RefusalForParseError(const boost::beast::error_code& ec);
// Checks on a complete header; nullopt when the request may be read on.
std::optional<Refusal> CheckHeader(const RequestParser& parser);
// The request of a parser that is done.
HttpRequest ToRequest(RequestParser& parser, std::string peer, std::string local);

// Parses pipelined requests from `bytes` as a connection would. Stops at the first refusal (which
// closes a connection) or when the bytes end; a request cut off at the end is left out.
struct StreamParse {
  std::vector<HttpRequest> requests;
  std::vector<bool> keep_alive;  // per request: whether the connection stays open after it
  std::optional<Refusal> refusal;
  bool incomplete = false;  // bytes of an unfinished request are left over
};
StreamParse ParseRequestStream(std::string_view bytes, const FramingLimits& limits);

}  // namespace glintmask::server
