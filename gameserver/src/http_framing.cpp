/*
 * Decides whether incoming bytes make an acceptable HTTP request and turns them into an
 * HttpRequest. The limits go onto the parser before it reads, parser errors become refusals, a
 * complete header gets further checks, and a finished parser is converted. ParseRequestStream runs
 * these steps over a byte string that may hold several requests.
 */
#include "http_framing.hpp"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <cstring>

namespace glintmask::server {

namespace http = boost::beast::http;

// eager lets one put go on from the header into the body; otherwise the parser would stop after
// the header, even with the body already in the buffer.
void ApplyLimits(RequestParser& parser, const FramingLimits& limits) {
  parser.header_limit(static_cast<std::uint32_t>(limits.header_limit));
  parser.body_limit(limits.body_limit);
  parser.eager(true);
}

Refusal RefusalForParseError(const boost::beast::error_code& ec) {
  if (ec == http::error::body_limit) return {413, "payload_too_large", "request body too large"};
  if (ec == http::error::header_limit) return {431, "header_too_large", "request header too large"};
  return {400, "bad_request", "malformed request"};
}

std::optional<Refusal> CheckHeader(const RequestParser& parser) {
  const auto& h = parser.get();
  auto bad = [](const char* message) { return Refusal{400, "bad_request", message}; };
  // Beast refuses two different Content-Lengths and a Content-Length beside chunked; a repeated
  // equal value and a coding other than chunked are refused here, since a peer in front of this
  // server may read them otherwise.
  if (h.count(http::field::content_length) > 1) return bad("more than one Content-Length");
  // "gzip, chunked" passes chunked(), which looks at the last coding, and is refused by the
  // comparison with the whole value; "Chunked" is accepted, as case is ignored.
  if (h.count(http::field::transfer_encoding) > 0) {
    if (h.count(http::field::transfer_encoding) > 1 || h.count(http::field::content_length) > 0 || !parser.chunked())
      return bad("unsupported Transfer-Encoding");
    auto te = h[http::field::transfer_encoding];
    if (!boost::beast::iequals(te, "chunked")) return bad("unsupported Transfer-Encoding");
  }
  std::size_t hosts = h.count(http::field::host);
  if (hosts > 1) return bad("more than one Host");
  if (h.version() >= 11 && hosts == 0) return bad("HTTP/1.1 request without Host");
  auto target = h.target();
  if (target.empty() || target.front() != '/') return bad("request target must be a path");
  if (h.method() == http::verb::unknown) return bad("unknown method");
  return std::nullopt;
}

// Moves the body out, so the parser must not be asked for it afterwards. The target splits at the
// first question mark: "/a?b=1?c" gives path "/a" and query "b=1?c".
HttpRequest ToRequest(RequestParser& parser, std::string peer, std::string local) {
  auto& m = parser.get();
  HttpRequest r;
  r.method = std::string(m.method_string());
  std::string_view target(m.target().data(), m.target().size());
  std::size_t q = target.find('?');
  r.path = std::string(target.substr(0, q));
  if (q != std::string_view::npos) r.query = std::string(target.substr(q + 1));
  if (auto it = m.find(http::field::content_type); it != m.end()) r.content_type = std::string(it->value());
  if (auto it = m.find(http::field::host); it != m.end()) r.host = std::string(it->value());
  r.body = std::move(m.body());
  r.peer = std::move(peer);
  r.local = std::move(local);
  return r;
}

StreamParse ParseRequestStream(std::string_view bytes, const FramingLimits& limits) {
  StreamParse out;
  if (bytes.empty()) return out;
  boost::beast::flat_buffer buffer;
  auto space = buffer.prepare(bytes.size());
  std::memcpy(space.data(), bytes.data(), bytes.size());
  buffer.commit(bytes.size());
  while (buffer.size() > 0) {
    // Each request takes a fresh parser, while the buffer is shared: bytes left after one request
    // begin the next.
    RequestParser parser;
    ApplyLimits(parser, limits);
    bool checked = false;
    while (!parser.is_done()) {
      boost::beast::error_code ec;
      std::size_t used = parser.put(buffer.data(), ec);
      buffer.consume(used);
      if (ec == http::error::need_more) {
        out.incomplete = true;
        return out;
      }
      if (ec) {
        out.refusal = RefusalForParseError(ec);
        return out;
      }
      if (parser.is_header_done() && !checked) {
        checked = true;
        if (auto refusal = CheckHeader(parser)) {
          out.refusal = refusal;
          return out;
        }
      }
      // Without progress or an error the loop would never end, so the request counts as cut off.
      if (used == 0 && !parser.is_done()) {
        out.incomplete = true;
        return out;
      }
    }
    bool keep = parser.get().keep_alive();
    out.requests.push_back(ToRequest(parser, "", ""));
    out.keep_alive.push_back(keep);
    // Whatever follows a closing request is not parsed.
    if (!keep) break;
  }
  return out;
}

}  // namespace glintmask::server
