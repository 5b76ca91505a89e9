/*
 * Runs an event-driven HTTP/1.1 server in which each connection belongs to one single-threaded
 * event loop, so its state needs no lock. A listening socket on a control strand hands accepted
 * sockets to the loops in turn. A session then goes round a cycle: wait for bytes, read the
 * header, read the body, dispatch to a route, write the answer, start again. Handlers run on the
 * loop or on a pool of blocking threads and answer through a callback that brings the reply back
 * to the session's loop. Bind comes before Serve, and a stop runs on the control strand so that it
 * cannot interleave with an accept.
 */
#include "http_server.hpp"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <functional>
#include <boost/asio/write.hpp>
#include <boost/beast/core/file.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/file_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <sys/socket.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "api_routes.hpp"
#include "game_service.hpp"
#include "http_framing.hpp"
#include "rate_limiter.hpp"

namespace glintmask::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Borrows the JSON failure shape of the game service so that errors raised by the HTTP layer look
// like the game's own. The 400 is just an argument for that call: the body alone is kept, and the
// status sent is chosen by the caller.
std::string EnvelopeBody(const std::string& code, const std::string& message) {
  return GameService::Failure(400, code, message).body;
}

HttpReply FailureReply(int status, const std::string& code, const std::string& message) {
  HttpReply r;
  r.status = status;
  r.body = EnvelopeBody(code, message);
  return r;
}

}  // namespace

struct HttpServer::Impl {
  class Session;

  // Members are initialised in the order of their declaration, not of this list. The options must
  // stay first, since the limiter, the pool and the loops read them, and the loops must come
  // before the control strand, which is made on the first loop.
  Impl(Router r, HttpOptions o)
      : options(std::move(o)),
        router(std::move(r)),
        limiter(options.rate_limit, options.rate_burst),
        blocking(static_cast<std::size_t>(std::max(1, options.blocking_threads))),
        loops(MakeLoops(options.threads)),
        control(asio::make_strand(*loops.front())),
        acceptor(control),
        deadline(control) {
    // Without a work guard, run() would return as soon as a loop had nothing pending, for example
    // before its first connection.
    for (auto& loop : loops) keep.push_back(asio::make_work_guard(*loop));
  }

  // One event loop per thread, each serving the connections given to it: no queue or lock is
  // shared by the threads on the way of a request.
  static std::vector<std::unique_ptr<asio::io_context>> MakeLoops(int threads) {
    // The hardware count may be reported as 0, so it is raised to 1. There is thus at least one
    // loop, which loops.front() and the modulo in Accept rely on.
    int n = threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::unique_ptr<asio::io_context>> out;
    for (int i = 0; i < n; ++i) out.push_back(std::make_unique<asio::io_context>(1));
    return out;
  }

  ~Impl() {
    // stop() drops pool work that has not begun and join() waits for what is running. Only then is
    // the closing flag set: sessions destroyed along with the loops still call Release, which must
    // no longer post to the control strand or the timer, both destroyed before the loops.
    blocking.stop();
    blocking.join();
    closing.store(true);
  }

  void Accept();
  void OnAccept(asio::io_context& loop, beast::error_code ec, tcp::socket socket);
  // Takes a place for a connection from `address`; false when a cap is reached.
  bool Admit(const std::string& address);
  void Release(const std::string& address);
  void StopOnControl();
  void Forget(Session* s);

  HttpOptions options;
  Router router;
  RateLimiter limiter;
  int port = 0;

  // Guards the three members below. They are touched from several threads, because a session can
  // end on its own loop or wherever its last reference is dropped.
  mutable std::mutex sessions_mutex;
  std::unordered_map<std::string, std::size_t> per_address;
  // Weak pointers, so that the table does not keep a finished connection alive. The raw pointer is
  // the key because a session's destructor must find its entry when the weak pointer has already
  // expired.
  std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
  std::size_t open = 0;
  // Set by Stop() from the calling thread, before the rest of the stop has had its turn on the
  // control strand, so that new connections are turned away from that moment.
  std::atomic<bool> stopping{false};
  std::atomic<bool> closing{false};  // the server object is being destroyed
  // Handlers that have not yet let go of their answer callback.
  std::mutex handlers_mutex;
  std::condition_variable handlers_done;
  // Counts the live Pending objects, guarded by handlers_mutex. The server's destructor waits for
  // it to reach 0.
  std::size_t handlers_out = 0;

  asio::thread_pool blocking;
  // Destroyed before the members above: pending handlers hold sessions, whose end touches them.
  std::vector<std::unique_ptr<asio::io_context>> loops;
  // Keep the loops running while they have no connection, until the stop.
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keep;
  std::size_t next_loop = 0;  // on `control`
  asio::strand<asio::io_context::executor_type> control;
  tcp::acceptor acceptor;
  asio::steady_timer deadline;
  bool stop_started = false;  // on `control`
  std::thread background;
};

// One connection: reads a request, answers it, reads the next; never two requests at once, so
// pipelined requests are answered in the order they came.
class HttpServer::Impl::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Impl& server, asio::io_context& loop, tcp::socket socket, std::string peer, std::string local)
      : server_(server), loop_(loop), stream_(std::move(socket)), peer_(std::move(peer)), local_(std::move(local)) {}

  // Runs when the last callback holding the session lets go, which may be later than Close(). The
  // place under the connection caps is given back here, exactly once for each successful Admit.
  ~Session() {
    server_.Forget(this);
    server_.Release(peer_);
  }

  void Start() {
    // The caller is on the control strand, while this connection may belong to another loop, so
    // the first step is moved there. It cannot be done in the constructor, because
    // shared_from_this() needs an owning shared_ptr to exist.
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->NextRequest(); });
  }

  // On the connection's strand: the server stops.
  void OnStop(bool force) {
    stop_ = true;
    // While waiting or reading a header there is no accepted request to lose, so the connection
    // closes at once. In the later states the flag alone is set: the answer is still written, then
    // AfterWrite closes.
    if (force || state_ == State::Waiting || state_ == State::Header) Close();
  }

  asio::any_io_executor Executor() { return stream_.get_executor(); }

 private:
  enum class State { Waiting, Header, Body, Handling, Writing, Closed };

  void Close() {
    // Closing cancels the pending read or write, whose callback then often calls Close() again.
    // This test makes that second call harmless.
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  void NextRequest() {
    if (stop_ || state_ == State::Closed) return Close();
    // A parser handles a single message, so each request gets a new one. The buffer is kept
    // instead, since it may already hold the start of the next request.
    parser_.emplace();
    FramingLimits limits{server_.options.max_header, server_.options.max_body};
    ApplyLimits(*parser_, limits);
    // Bytes left over from the previous read belong to a pipelined request. Waiting for the socket
    // here could stall until the idle timeout, because the client may have sent everything
    // already.
    if (buffer_.size() > 0) return ReadHeader();
    // Wait for the first byte under the idle timeout, then give the header its own time.
    state_ = State::Waiting;
    stream_.expires_after(server_.options.idle_timeout);
    // The callback holds a reference to the session, as do the others below: a pending operation
    // is what keeps the connection alive between steps.
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
      if (ec || self->state_ == State::Closed) return self->Close();
      self->buffer_.commit(n);
      self->ReadHeader();
    });
  }

  void ReadHeader() {
    state_ = State::Header;
    stream_.expires_after(server_.options.header_timeout);
    http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->OnHeader(ec);
    });
  }

  void OnHeader(beast::error_code ec) {
    // A stop may have closed the connection while this callback was queued, so the state is tested
    // before the result of the read is looked at.
    if (state_ == State::Closed) return;
    if (ec) return ParseFailed(ec);
    if (auto refusal = CheckHeader(*parser_)) return Refuse(*refusal);
    if (stop_) return Close();
    state_ = State::Body;
    stream_.expires_after(server_.options.body_timeout);
    auto& h = parser_->get();
    // A client that sends this header holds its body back until it is told to go on. When the
    // message is already complete there is nothing to invite. The text is static because the
    // asynchronous write refers to it after this function has returned.
    if (!parser_->is_done() && beast::iequals(h[http::field::expect], "100-continue")) {
      static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      asio::async_write(stream_, asio::buffer(kContinue), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return self->Close();
        self->ReadBody();
      });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    // Also used for a request without a body: the parser is then already done, and the read
    // completes without needing more bytes.
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (self->state_ == State::Closed) return;
      if (ec) return self->ParseFailed(ec);
      self->Dispatch();
    });
  }

  void ParseFailed(beast::error_code ec) {
    // The peer went away or stayed silent too long: nothing to answer.
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::eof ||
        ec == asio::error::connection_reset || ec == asio::error::operation_aborted || ec == http::error::partial_message)
      return Close();
    Refuse(RefusalForParseError(ec));
  }

  // What the observer is told of the request being answered (every answer is preceded by this).
  void NoteRequest(std::string_view method, std::string_view path, const Route* route) {
    if (!server_.options.observer) return;
    // Copied into the session, because the request itself is moved into the handler's closure and
    // may be gone by the time the answer is written. The record built in Observe holds views of
    // these copies, so an observer must copy whatever it wants to keep after the call.
    method_ = method;
    path_ = path;
    route_ = route;
    started_ = std::chrono::steady_clock::now();
  }

  void Observe(int status, std::uint64_t body_bytes) {
    if (!server_.options.observer) return;
    RequestRecord record;
    record.method = method_;
    record.path = path_;
    record.peer = peer_;
    record.route = route_;
    record.status = status;
    record.body_bytes = body_bytes;
    record.duration = std::chrono::steady_clock::now() - started_;
    server_.options.observer(record);
  }

  void Refuse(const Refusal& r) {
    NoteRequest("", "", nullptr);
    HttpReply reply = FailureReply(r.status, r.code, r.message);
    reply.keep_alive = false;
    // The header may not have been parsed, so the values could still be those of the previous
    // request on this connection. After a HEAD, for instance, a leftover head_ would send the
    // refusal without its body. The connection closes afterwards, since the start of the next
    // request can no longer be found with certainty.
    version_ = 11;
    head_ = false;
    Write(std::move(reply));
  }

  void Dispatch() {
    state_ = State::Handling;
    // No socket timeout runs while a handler works; Write sets the next one. What is needed from
    // the parser is taken out before it is reset below.
    stream_.expires_never();
    version_ = parser_->get().version();
    keep_alive_ = parser_->get().keep_alive();
    HttpRequest request = ToRequest(*parser_, peer_, local_);
    head_ = request.method == "HEAD";
    parser_.reset();
    const Route* route = server_.router.Find(request.path);
    NoteRequest(request.method, request.path, route);

    // Comes before the tests of route and method, so requests for unknown paths count against the
    // address too. A limited request still leaves the connection open if the client asked for
    // that.
    if (server_.limiter.Enabled() && !server_.limiter.Allow(request.peer)) {
      HttpReply r = FailureReply(429, "rate_limited", "too many requests");
      r.headers.emplace_back("Retry-After", "1");
      return Write(std::move(r));
    }
    if (!route) return Write(FailureReply(404, "not_found", "no such endpoint"));
    if (!Router::Allows(*route, request.method)) {
      HttpReply r = FailureReply(405, "method_not_allowed", "use " + Router::AllowHeader(*route));
      r.headers.emplace_back("Allow", Router::AllowHeader(*route));
      return Write(std::move(r));
    }

    // The answer may come from any thread; it is written on this connection's loop.
    auto pending = std::make_shared<Pending>(server_, shared_from_this());
    Respond respond = [pending](HttpReply reply) {
      // The first answer wins and later ones are dropped. A handler that answers and then throws
      // would otherwise start a second write on the same connection through the catch blocks
      // below.
      if (pending->answered.exchange(true)) return;
      std::shared_ptr<Session> self = pending->session;
      // On the connection's own loop (handlers that answer at once) the answer is written
      // straight away; from another thread it is handed to that loop.
      if (self->loop_.get_executor().running_in_this_thread()) return self->Write(std::move(reply));
      asio::post(self->loop_, [self, reply = std::move(reply)]() mutable { self->Write(std::move(reply)); });
    };
    // Keeps a pointer to the handler inside the routing table, so the table must not change while
    // requests are served: adding a route could move the stored ones.
    auto run = [handler = &route->handler, request = std::move(request), respond]() {
      try {
        (*handler)(request, respond);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "glintmask-server: %s %s failed: %s\n", request.method.c_str(), request.path.c_str(), e.what());
        respond(FailureReply(500, "internal_error", "internal error"));
      } catch (...) {
        std::fprintf(stderr, "glintmask-server: %s %s failed\n", request.method.c_str(), request.path.c_str());
        respond(FailureReply(500, "internal_error", "internal error"));
      }
    };
    if (route->execution == Execution::Blocking)
      asio::post(server_.blocking, std::move(run));
    else
      run();
  }

  // What a handler holds until it has answered and let go of its answer callback: the connection,
  // and a place in the server's count of handlers out, so that the server outlives them (a score
  // waiting for its commit holds one).
  struct Pending {
    Pending(Impl& s, std::shared_ptr<Session> c) : server(s), session(std::move(c)), work(asio::make_work_guard(session->loop_)) {
      std::lock_guard lock(server.handlers_mutex);
      ++server.handlers_out;
    }
    ~Pending() {
      // The order matters. Dropping the session may destroy it, which touches the server, so the
      // count goes down last. The notification is sent under the lock, so the waiting destructor
      // cannot go on and destroy the condition variable in the middle of it.
      session.reset();
      work.reset();
      std::lock_guard lock(server.handlers_mutex);
      if (--server.handlers_out == 0) server.handlers_done.notify_all();
    }
    Impl& server;
    std::shared_ptr<Session> session;
    asio::executor_work_guard<asio::io_context::executor_type> work;  // keeps the loop running
    std::atomic<bool> answered{false};
  };

  template <class Body>
  void Prepare(http::response<Body>& res, const HttpReply& reply) {
    res.version(version_);
    res.result(static_cast<unsigned>(reply.status));
    res.set(http::field::server, "glintmask-server");
    res.set(http::field::content_type, reply.content_type);
    // set() replaces a field of the same name, so a handler's own header overrides the two
    // defaults above.
    for (const auto& [name, value] : reply.headers) res.set(name, value);
    // The connection stays open only if the client, the reply and the server agree. AfterWrite
    // reads the result back from the response, so what the client was told and what is done match.
    res.keep_alive(keep_alive_ && reply.keep_alive && !stop_);
  }

  void Write(HttpReply reply) {
    // An answer that comes after the connection has closed is dropped here, before it reaches the
    // observer.
    if (state_ == State::Closed) return;
    state_ = State::Writing;
    stream_.expires_after(server_.options.write_timeout);
    if (!reply.keep_alive) keep_alive_ = false;
    if (reply.file && !head_) {
      http::file_body::value_type body;
      beast::file file;
      beast::error_code ec;
      // Ownership of the descriptor passes to the Beast file, so the reply no longer closes it.
      // Its Size() remains usable below. If the reset fails, the replacement reply carries no
      // file, so the nested Write takes the string path and cannot come back here.
      file.native_handle(reply.file->Release());
      body.reset(std::move(file), ec);
      if (ec) return Write(FailureReply(500, "internal_error", "internal error"));
      auto res = std::make_shared<http::response<http::file_body>>();
      Prepare(*res, reply);
      res->body() = std::move(body);
      res->prepare_payload();
      Observe(reply.status, reply.file->Size());
      return Send(std::move(res));
    }
    auto res = std::make_shared<http::response<http::string_body>>();
    Prepare(*res, reply);
    if (head_) {
      // A HEAD answer states the length that the body would have had but sends none. For a file of
      // 5000 bytes the header says 5000 while the observer is told 0.
      res->content_length(reply.file ? reply.file->Size() : reply.body.size());
    } else {
      res->body() = std::move(reply.body);
      res->prepare_payload();
    }
    Observe(reply.status, head_ ? 0 : res->body().size());
    Send(std::move(res));
  }

  template <class Response>
  void Send(std::shared_ptr<Response> res) {
    if (head_) {
      // The serializer lets the header be written alone. Both it and the response are captured by
      // the callback, because the write refers to them until it completes.
      auto sr = std::make_shared<http::response_serializer<typename Response::body_type>>(*res);
      http::async_write_header(stream_, *sr, [self = shared_from_this(), res, sr](beast::error_code ec, std::size_t) {
        self->AfterWrite(ec, res->keep_alive());
      });
      return;
    }
    http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
      self->AfterWrite(ec, res->keep_alive());
    });
  }

  void AfterWrite(beast::error_code ec, bool keep_alive) {
    // The stop flag is tested again because it may have been set after the response header was
    // prepared.
    if (ec || !keep_alive || stop_) return Close();
    NextRequest();
  }

  Impl& server_;
  asio::io_context& loop_;  // run by one thread: the connection's handlers never run at once
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<RequestParser> parser_;
  std::string peer_;
  std::string local_;
  State state_ = State::Waiting;
  // Beast writes versions as major times ten plus minor, so 11 is HTTP/1.1 and 10 is HTTP/1.0.
  unsigned version_ = 11;
  bool keep_alive_ = true;
  bool head_ = false;
  bool stop_ = false;
  // The request being answered, for the observer.
  std::string method_;
  std::string path_;
  const Route* route_ = nullptr;
  std::chrono::steady_clock::time_point started_{};
};

bool HttpServer::Impl::Admit(const std::string& address) {
  std::lock_guard lock(sessions_mutex);
  // The lookup creates an entry with 0 for an unknown address. If the connection is refused that
  // entry is erased again, so refused addresses do not pile up in the map.
  std::size_t& mine = per_address[address];
  if (open >= options.max_connections || mine >= options.max_connections_per_address) {
    if (mine == 0) per_address.erase(address);
    return false;
  }
  ++mine;
  ++open;
  return true;
}

void HttpServer::Impl::Release(const std::string& address) {
  std::lock_guard lock(sessions_mutex);
  auto it = per_address.find(address);
  if (it != per_address.end() && --it->second == 0) per_address.erase(it);
  --open;
  // The timer belongs to the control strand, so the cancel is posted there. If StopOnControl saw
  // this connection as open, the cancel runs after it and finds the timer armed; otherwise it had
  // no need to arm it.
  if (open == 0 && stopping.load() && !closing.load()) asio::post(control, [this] { deadline.cancel(); });
}

void HttpServer::Impl::Forget(Session* s) {
  std::lock_guard lock(sessions_mutex);
  sessions.erase(s);
}

void HttpServer::Impl::Accept() {
  // Connections are dealt out in turn: with 4 loops they go to 0, 1, 2, 3, then 0 again. The
  // socket is created on the chosen loop and stays there for life.
  asio::io_context& loop = *loops[next_loop++ % loops.size()];
  acceptor.async_accept(loop, [this, &loop](beast::error_code ec, tcp::socket socket) {
    OnAccept(loop, ec, std::move(socket));
  });
}

void HttpServer::Impl::OnAccept(asio::io_context& loop, beast::error_code ec, tcp::socket socket) {
  if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
  if (!ec) {
    beast::error_code e;
    auto remote = socket.remote_endpoint(e);
    auto local = socket.local_endpoint(e);
    if (!e) {
      std::string peer = remote.address().to_string();
      if (stopping.load() || !Admit(peer)) {
        // Refused at once, with a short answer where the socket takes it without waiting.
        static const std::string kBusy = [] {
          std::string body = EnvelopeBody("too_many_connections", "too many connections; try again later");
          return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
                 "Connection: close\r\nRetry-After: 1\r\nContent-Length: " +
                 std::to_string(body.size()) + "\r\n\r\n" + body;
        }();
        // Non-blocking with a single write_some, so a client that does not read cannot hold up the
        // accept chain. Errors are ignored, since the socket is closed in either case.
        socket.non_blocking(true, e);
        socket.write_some(asio::buffer(kBusy), e);
        socket.shutdown(tcp::socket::shutdown_send, e);
        socket.close(e);
      } else {
        socket.set_option(tcp::no_delay(true), e);
        bool v6 = local.address().is_v6();
        // Brackets keep the port apart from an IPv6 address, as in "[::1]:8642".
        std::string here = (v6 ? "[" + local.address().to_string() + "]" : local.address().to_string()) + ":" +
                           std::to_string(local.port());
        auto session = std::make_shared<Session>(*this, loop, std::move(socket), peer, here);
        {
          // Registered before it starts. As this and the stop both run on the control strand, a
          // stop either finds the session here or comes first and closes the acceptor.
          std::lock_guard lock(sessions_mutex);
          sessions.emplace(session.get(), session);
        }
        session->Start();
      }
    }
  } else if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space) {
    // Out of descriptors: wait a little rather than spin.
    std::fprintf(stderr, "glintmask-server: accept failed: %s\n", ec.message().c_str());
    // The callback owns the timer, which would otherwise be cancelled when this function returns.
    // The return below leaves the timer as the one source of the next accept.
    auto timer = std::make_shared<asio::steady_timer>(control, std::chrono::milliseconds(50));
    timer->async_wait([this, timer](beast::error_code) {
      if (!stopping.load()) Accept();
    });
    return;
  }
  if (!stopping.load()) Accept();
}

void HttpServer::Impl::StopOnControl() {
  if (stop_started) return;
  stop_started = true;
  stopping.store(true);
  beast::error_code ignored;
  acceptor.close(ignored);
  // Each loop ends once its connections have (or at the deadline).
  keep.clear();
  // Declared outside the locked block on purpose: if one of these turns out to be the last
  // reference, the session's destructor locks the same mutex, so it must be released after the
  // lock.
  std::vector<std::shared_ptr<Session>> live;
  {
    std::lock_guard lock(sessions_mutex);
    for (auto& [ptr, weak] : sessions)
      if (auto s = weak.lock()) live.push_back(std::move(s));
    // With no connection left there is nothing to wait for, so no deadline is armed and the loops
    // run dry by themselves.
    if (open == 0) return;
  }
  for (auto& s : live) asio::post(s->Executor(), [s] { s->OnStop(false); });
  deadline.expires_after(options.stop_timeout);
  deadline.async_wait([this](beast::error_code ec) {
    if (ec) return;  // every connection closed in time
    std::vector<std::shared_ptr<Session>> left;
    {
      std::lock_guard lock(sessions_mutex);
      std::fprintf(stderr, "glintmask-server: closing %zu connection(s) still open at the stop deadline\n", open);
      for (auto& [ptr, weak] : sessions)
        if (auto s = weak.lock()) left.push_back(std::move(s));
    }
    for (auto& s : left) asio::post(s->Executor(), [s] { s->OnStop(true); });
    // Handlers still waiting elsewhere (the database) are not waited for. Each loop stops after
    // the closes posted to it above have run.
    for (auto& loop : loops) asio::post(*loop, [l = loop.get()] { l->stop(); });
  });
}

HttpServer::HttpServer(GameService& service, HttpOptions options)
    : HttpServer(MakeApiRouter(service, ApiOptions{options.public_url}), options) {}

HttpServer::HttpServer(Router router, HttpOptions options)
    : impl_(std::make_unique<Impl>(std::move(router), std::move(options))) {}

HttpServer::~HttpServer() {
  // Harmless if the server was never served: the posted stop is then simply discarded with its
  // loop. The background thread must be joined before waiting, as it is still using the server.
  Stop();
  if (impl_->background.joinable()) impl_->background.join();
  // Handlers still out (a score waiting for its commit) answer into this server: wait for them.
  std::unique_lock lock(impl_->handlers_mutex);
  impl_->handlers_done.wait(lock, [&] { return impl_->handlers_out == 0; });
}

int HttpServer::Bind() {
  Impl& s = *impl_;
  beast::error_code ec;
  tcp::endpoint endpoint;
  auto address = asio::ip::make_address(s.options.host, ec);
  // A literal address is used as it is. A name such as "localhost" is resolved, blocking the
  // caller, and its first result is taken.
  if (!ec) {
    endpoint = tcp::endpoint(address, static_cast<unsigned short>(s.options.port));
  } else {
    tcp::resolver resolver(*s.loops.front());
    auto found = resolver.resolve(s.options.host, std::to_string(s.options.port), ec);
    if (ec || found.empty()) throw std::runtime_error("cannot listen on " + s.options.host + ": unknown host");
    endpoint = found.begin()->endpoint();
  }
  auto fail = [&](const char* what) {
    throw std::runtime_error("cannot listen on " + s.options.host + ":" + std::to_string(s.options.port) + ": " +
                             what + ": " + ec.message());
  };
  s.acceptor.open(endpoint.protocol(), ec);
  if (ec) fail("socket");
  // SO_REUSEADDR: a restart while old connections linger. SO_REUSEPORT only when asked for: it
  // lets several server processes share the port (the kernel spreads connections over them), and
  // would otherwise let a second server share it silently.
  s.acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec && s.options.reuse_port) {
    int one = 1;
    if (setsockopt(s.acceptor.native_handle(), SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) != 0)
      ec = beast::error_code(errno, asio::error::get_system_category());
  }
  if (ec) fail("socket options");
  s.acceptor.bind(endpoint, ec);
  if (ec) fail("bind");
  s.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) fail("listen");
  // Read back from the socket, because the kernel picks the port when 0 was asked for.
  s.port = s.acceptor.local_endpoint().port();
  return s.port;
}

bool HttpServer::Serve() {
  Impl& s = *impl_;
  // Posted rather than called, since the acceptor is used on the control strand. If Stop() came
  // first, its own posted work runs and the loops end without accepting.
  asio::post(s.control, [&s] {
    if (!s.stopping.load()) s.Accept();
  });
  std::atomic<bool> ok{true};
  auto run = [&s, &ok](asio::io_context& loop) {
    try {
      loop.run();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "glintmask-server: event loop failed: %s\n", e.what());
      ok = false;
      // The other loops are stopped too, or the joins below could wait for loops that still have
      // connections.
      for (auto& l : s.loops) l->stop();
    }
  };
  std::vector<std::thread> extra;
  // The first loop runs on the calling thread, so 4 loops need 3 extra threads.
  for (std::size_t i = 1; i < s.loops.size(); ++i) extra.emplace_back(run, std::ref(*s.loops[i]));
  run(*s.loops.front());
  for (auto& t : extra) t.join();
  return ok;
}

void HttpServer::Stop() {
  Impl& s = *impl_;
  s.stopping.store(true);
  asio::post(s.control, [&s] { s.StopOnControl(); });
}

int HttpServer::StartInBackground() {
  // Bound on the caller's thread, so a failure is thrown to the caller and the port is known on
  // return.
  int port = Bind();
  impl_->background = std::thread([this] { Serve(); });
  return port;
}

int HttpServer::Port() const { return impl_->port; }

std::string HttpServer::Address() const {
  bool v6 = impl_->options.host.find(':') != std::string::npos;
  return (v6 ? "[" + impl_->options.host + "]" : impl_->options.host) + ":" + std::to_string(impl_->port);
}

std::size_t HttpServer::OpenConnections() const {
  std::lock_guard lock(impl_->sessions_mutex);
  return impl_->open;
}

bool ParseListenAddress(const std::string& text, std::string& host, int& port) {
  // The last colon separates the port: "[::1]:8642" gives "[::1]" and "8642", while "::1:80"
  // leaves "::1", refused for lack of brackets. The outputs may have been written even when the
  // result is false.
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
  // At most five digits, so stoi cannot overflow; a value such as 70000 is caught by the range
  // test that follows.
  if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  port = std::stoi(digits);
  return port <= 65535;
}

}  // namespace glintmask::server
