/*
 * Drives the curl-backed transport over real sockets against an HTTP server on loopback. Each
 * fixture test starts requests on the test thread and then polls until the callbacks have filled a
 * vector, since answers are delivered from inside Poll and not from the call that starts a
 * request. The server answers on its own threads, so the state it shares with the tests sits
 * behind one mutex and one condition variable. Two routes block on purpose: one until the test
 * releases it, one until enough requests have arrived. These let a test fix what is in flight
 * before it cancels, destroys or counts.
 */
#include "platform/net/CurlHttpTransport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using rt::CurlHttpTransport;
using rt::HttpResponse;

// A small HTTP server on loopback, answering from its own threads.
class LoopbackServer {
 public:
  LoopbackServer() {
    // A blocked /hold or /gather handler occupies a pool thread for as long as it waits. The
    // concurrency test parks 32 at once, so a pool smaller than that could never gather them. The
    // server takes ownership of the returned pool.
    server_.new_task_queue = [] { return new httplib::ThreadPool(64); };
    server_.set_tcp_nodelay(true);
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello world", "text/plain");
    });
    // The number in the path becomes the status, so /status/404 answers 404. The body is the same
    // for every code, which lets a test check that it survives an error status.
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("failure body", "text/plain");
    });
    server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(AllBytes(), "image/png");
    });
    // Twelve bytes 0.4 s apart: slow, but never stalled for long.
    server_.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
      // `sent` is the number of bytes already written, and each call writes one. Calls with 0 to
      // 11 send a byte and the call with 12 ends the stream. Chunked encoding announces no length,
      // so the client can't know the size beforehand.
      res.set_chunked_content_provider("application/octet-stream", [](std::size_t sent, httplib::DataSink& sink) {
        if (sent >= 12) {
          sink.done();
          return true;
        }
        // No sleep before the first byte, so twelve bytes have eleven gaps: 11 x 0.4 s = 4.4 s.
        if (sent > 0) std::this_thread::sleep_for(400ms);
        return sink.write("x", 1);
      });
    });
    server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    // Keeps the form as the server library decoded it, so the test compares against a decoder
    // independent of the project's own. Each post replaces the previous one.
    server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      lastContentType_ = req.get_header_value("Content-Type");
      lastParams_.clear();
      for (const auto& [name, value] : req.params) lastParams_.emplace(name, value);
      res.set_content("echoed", "text/plain");
    });
    // Answers only once the test calls Release().
    server_.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      // The wait gives up the mutex while it blocks, which is what lets Holding() and Release()
      // get in. After 10 s the handler answers anyway, so a test that fails early can't hang the
      // server.
      std::unique_lock lock(mutex_);
      ++holding_;
      changed_.notify_all();
      changed_.wait_for(lock, 10s, [this] { return released_; });
      --holding_;
      ++heldDone_;
      changed_.notify_all();
      res.set_content("held", "text/plain");
    });
    // Answers once `n` requests have arrived, so it needs them in flight
    // together. The wait is long because the server library listens with a
    // backlog of 5: connections past it are retried by the kernel after 1 s,
    // 3 s, ...
    server_.Get(R"(/gather/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      const int n = std::stoi(req.matches[1]);
      std::unique_lock lock(mutex_);
      // The count is never reset, so it covers all /gather requests of this server's life. With n
      // = 2 the first handler sleeps at 1; the second raises it to 2 and wakes the first, and both
      // answer "gathered". A handler that times out says "alone", which makes missing concurrency
      // visible in the body.
      ++gathered_;
      changed_.notify_all();
      const bool all = changed_.wait_for(lock, 25s, [&] { return gathered_ >= n; });
      res.set_content(all ? "gathered" : "alone", "text/plain");
    });
    // Binding comes before the thread starts, so the port chosen by the system is known to Url()
    // as soon as the constructor is done. The constructor then waits for the server to run, so no
    // test can connect too early.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }

  ~LoopbackServer() {
    // Must come before the join: the server thread ends only after its workers do, and a worker
    // still parked in /hold would otherwise keep it waiting for the rest of its 10 s.
    Release();
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // One-way: once released, later /hold requests answer without waiting. All waiters are woken
  // because handlers and test threads share the condition variable with different predicates.
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  int Holding() {
    std::lock_guard lock(mutex_);
    return holding_;
  }
  // True once n handlers have left their wait, whether released or timed out. The count rises
  // before the answer is sent, so it says nothing about what the client has received.
  bool WaitUntilHeldDone(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return heldDone_ >= n; });
  }
  int Gathered() {
    std::lock_guard lock(mutex_);
    return gathered_;
  }
  std::string LastContentType() {
    std::lock_guard lock(mutex_);
    return lastContentType_;
  }
  std::multimap<std::string, std::string> LastParams() {
    std::lock_guard lock(mutex_);
    return lastParams_;
  }

  // Four rounds of all 256 byte values, 1024 bytes in all. Zero bytes, line endings and invalid
  // UTF-8 are included, so any text treatment of the body would change it.
  static std::string AllBytes() {
    std::string bytes;
    for (int round = 0; round < 4; ++round) {
      for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    }
    return bytes;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Guards the members below, which handlers write on server threads and tests read on theirs.
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  // Handlers waiting right now; it falls again, unlike the two running totals that follow.
  int holding_ = 0;
  int heldDone_ = 0;
  int gathered_ = 0;
  std::string lastContentType_;
  std::multimap<std::string, std::string> lastParams_;
};

// A loopback port with nothing listening on it.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system for a free port, and getsockname then tells which one it picked. The
  // socket is bound but never listens, so a connection to that port is refused.
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

class CurlHttpTransportTest : public ::testing::Test {
 protected:
  // Polls like a frame loop until `done` holds; false if it never does.
  bool PollUntil(const std::function<bool()>& done, std::chrono::seconds limit = 15s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      net.Poll();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  // The callback holds a reference to `out`, so the vector must outlive the request unless that is
  // cancelled or its transport destroyed first.
  rt::HttpCallback Into(std::vector<HttpResponse>& out) {
    return [&out](HttpResponse r) { out.push_back(std::move(r)); };
  }

  // Declared before the transport and therefore destroyed after it: running transfers are dropped
  // while the server still exists.
  LoopbackServer server;
  CurlHttpTransport net{rt::HttpTransportOptions{10s, 30s, 10}};

  // Both body caps default to 1 MiB, so a test that only cares about stalling never meets them.
  // Members not set here keep their defaults.
  static rt::HttpTransportOptions Options(std::chrono::seconds stall, std::size_t maxText = std::size_t(1) << 20,
                                          std::size_t maxBinary = std::size_t(1) << 20) {
    rt::HttpTransportOptions o;
    o.connectTimeout = 1s;
    o.stallTimeout = stall;
    o.maxTextBody = maxText;
    o.maxBinaryBody = maxBinary;
    return o;
  }
};

TEST_F(CurlHttpTransportTest, GetDeliversTheBodyOnce) {
  std::vector<HttpResponse> got;
  const auto handle = net.Get(server.Url("/hello"), Into(got));
  EXPECT_TRUE(handle.IsValid());
  // A request counts as pending from the moment it is started, before any Poll.
  EXPECT_EQ(net.PendingCount(), 1u);
  // Fatal on failure, so the test stops before it indexes an empty vector.
  ASSERT_TRUE(PollUntil([&] { return !got.empty(); }));
  // Extra polls after delivery would bring out a second report of the same request.
  for (int i = 0; i < 5; ++i) net.Poll();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].handle, handle);
  EXPECT_EQ(got[0].statusCode, 200);
  EXPECT_EQ(got[0].body, "hello world");
  EXPECT_EQ(got[0].error, "");
  EXPECT_EQ(net.PendingCount(), 0u);
}

// Pins the boundary: 399 leaves the error empty and 400 fills it. An error status still delivers
// its body.
TEST_F(CurlHttpTransportTest, StatusesOf400AndAboveCarryTheStatusLineAsError) {
  const std::pair<int, const char*> cases[] = {
      {404, "HTTP/1.1 404 Not Found"},
      {500, "HTTP/1.1 500 Internal Server Error"},
      {400, "HTTP/1.1 400 Bad Request"},
      {403, "HTTP/1.1 403 Forbidden"},
      {503, "HTTP/1.1 503 Service Unavailable"},
      {201, ""},
      {399, ""},
  };
  for (const auto& [code, error] : cases) {
    std::vector<HttpResponse> got;
    net.Get(server.Url("/status/" + std::to_string(code)), Into(got));
    ASSERT_TRUE(PollUntil([&] { return !got.empty(); })) << code;
    EXPECT_EQ(got[0].statusCode, code);
    EXPECT_EQ(got[0].error, error) << code;
    EXPECT_EQ(got[0].body, "failure body") << code;
  }
}

// The last row, 599, has no phrase of its own and falls back to "Unknown Error".
TEST(HttpStatusErrorText, ReasonPhrasesFromTheStandardTable) {
  const std::pair<long, const char*> cases[] = {{404, "HTTP/1.1 404 Not Found"},
                                                {401, "HTTP/1.1 401 Unauthorized"},
                                                {408, "HTTP/1.1 408 Request Timeout"},
                                                {418, "HTTP/1.1 418 I'm a teapot"},
                                                {429, "HTTP/1.1 429 Too Many Requests"},
                                                {502, "HTTP/1.1 502 Bad Gateway"},
                                                {504, "HTTP/1.1 504 Gateway Timeout"},
                                                {599, "HTTP/1.1 599 Unknown Error"}};
  for (const auto& [code, text] : cases) EXPECT_EQ(rt::HttpStatusErrorText(code), text);
}

TEST_F(CurlHttpTransportTest, PostedFormArrivesDecodedByTheServer) {
  // Values full of form syntax. Sent raw, the first would be split at its ampersand and its plus
  // sign would turn into a space.
  const rt::HttpForm form = {{"t_name", "Budi & Sari = ok+"},
                             {"t_prov", "Nusa Tenggara Barat \xC3\xB1 \xE6\x9D\xB1\xE4\xBA\xAC"},
                             {"t_tnc", "1"},
                             {"odd name?", "100%\r\n"}};
  std::vector<HttpResponse> got;
  net.PostForm(server.Url("/echo"), form, Into(got));
  ASSERT_TRUE(PollUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got[0].error, "");
  EXPECT_EQ(got[0].body, "echoed");
  EXPECT_EQ(server.LastContentType(), "application/x-www-form-urlencoded");
  // The server keeps parameters sorted by name, so the expected fields go into the same container
  // and their sending order plays no part.
  std::multimap<std::string, std::string> expected;
  for (const auto& f : form) expected.emplace(f.name, f.value);
  EXPECT_EQ(server.LastParams(), expected);
}

TEST_F(CurlHttpTransportTest, BinaryBodyIsKeptByteForByte) {
  std::vector<HttpResponse> got;
  net.GetBinary(server.Url("/bytes"), Into(got));
  ASSERT_TRUE(PollUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got[0].error, "");
  EXPECT_EQ(got[0].body, LoopbackServer::AllBytes());
}

TEST_F(CurlHttpTransportTest, RedirectsAreFollowed) {
  std::vector<HttpResponse> got;
  net.Get(server.Url("/redirect"), Into(got));
  ASSERT_TRUE(PollUntil([&] { return !got.empty(); }));
  // The status is that of the final answer, not of the redirect itself.
  EXPECT_EQ(got[0].statusCode, 200);
  EXPECT_EQ(got[0].body, "hello world");
}

TEST_F(CurlHttpTransportTest, RefusedConnectionGivesCurlsErrorText) {
  std::vector<HttpResponse> got;
  net.Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/api/", Into(got));
  ASSERT_TRUE(PollUntil([&] { return !got.empty(); }));
  // Zero stands for no HTTP answer at all; only the error text tells what happened.
  EXPECT_EQ(got[0].statusCode, 0);
  EXPECT_TRUE(got[0].body.empty());
  EXPECT_NE(got[0].error.find("Couldn't connect to server"), std::string::npos) << got[0].error;
}

// Refused schemes and malformed addresses fail through the callback like any other request. The
// check right after GetBinary makes sure the failure waits for a later Poll, so callers are never
// re-entered while they are starting a request.
TEST_F(CurlHttpTransportTest, OnlyWebAddressesAreFetched) {
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "dict://127.0.0.1/x", "", "not a url"}) {
    std::vector<HttpResponse> got;
    net.GetBinary(url, Into(got));
    EXPECT_TRUE(got.empty()) << "reported from inside Start: " << url;
    ASSERT_TRUE(PollUntil([&] { return !got.empty(); })) << url;
    EXPECT_FALSE(got[0].error.empty()) << url;
    EXPECT_TRUE(got[0].body.empty()) << url;
  }
}

TEST_F(CurlHttpTransportTest, PollReturnsWhileTheServerIsStillAnswering) {
  std::vector<HttpResponse> got;
  net.Get(server.Url("/hold"), Into(got));
  // Polls on this thread go on while the server holds the answer back; a
  // blocking Poll would stall here until the transfer timed out.
  int polls = 0;
  // The condition runs once before each Poll, so a count above 50 means at least 50 polls have
  // returned. Holding() == 1 adds that the request really is at the server, unanswered.
  ASSERT_TRUE(PollUntil([&] {
    ++polls;
    return polls > 50 && server.Holding() == 1;
  }));
  EXPECT_TRUE(got.empty());
  server.Release();
  ASSERT_TRUE(PollUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got[0].error, "");
  EXPECT_EQ(got[0].body, "held");
}

// Each request is answered "gathered" only when all 32 are at the server together. A transport
// that queued some of them would leave the others waiting until they answer "alone".
TEST_F(CurlHttpTransportTest, ManyConcurrentRequestsCompleteTogether) {
  constexpr int kRequests = 32;
  std::vector<HttpResponse> got;
  for (int i = 0; i < kRequests; ++i) net.Get(server.Url("/gather/" + std::to_string(kRequests)), Into(got));
  EXPECT_EQ(net.PendingCount(), static_cast<std::size_t>(kRequests));
  // The limit is longer than the server's 25 s wait, so lacking concurrency shows up as a wrong
  // body and not just as a timeout here.
  ASSERT_TRUE(PollUntil([&] { return got.size() == kRequests; }, 40s));
  for (const HttpResponse& r : got) {
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.body, "gathered");
  }
  EXPECT_EQ(net.PendingCount(), 0u);
}

TEST_F(CurlHttpTransportTest, CancelAbortsTheTransferAndDropsItsReport) {
  std::vector<HttpResponse> got;
  const auto handle = net.Get(server.Url("/hold"), Into(got));
  // Waits for the handler so that the cancel hits a transfer in flight, not one that is yet to
  // connect.
  ASSERT_TRUE(PollUntil([&] { return server.Holding() == 1; }));
  net.Cancel(handle);
  net.Cancel(handle);  // twice: ignored
  net.Cancel(rt::HttpRequestHandle{12345});
  // Cancelling takes the request off the count at once, without a Poll.
  EXPECT_EQ(net.PendingCount(), 0u);
  // Lets the held answer go out after the cancel, then polls for about 100 ms so that a late
  // report would have time to appear.
  server.Release();
  ASSERT_TRUE(server.WaitUntilHeldDone(1));
  for (int i = 0; i < 100; ++i) {
    net.Poll();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(got.empty());
}

TEST_F(CurlHttpTransportTest, ACallbackMayCancelAnotherFinishedRequest) {
  int reports = 0;
  // The callbacks capture these by reference because `b` has no value yet when the first request
  // is made. That works since callbacks run from Poll, after both are assigned.
  rt::HttpRequestHandle a, b;
  a = net.Get(server.Url("/gather/2"), [&](HttpResponse) { ++reports; net.Cancel(b); });
  b = net.Get(server.Url("/gather/2"), [&](HttpResponse) { ++reports; net.Cancel(a); });
  // Both answers are sent together; without polling in between they are read
  // by the same Poll, so the first callback cancels a finished request.
  ASSERT_TRUE(PollUntil([&] { return server.Gathered() == 2; }));
  std::this_thread::sleep_for(100ms);
  // Either request may be reported first. The other must then vanish from the pending count
  // without a callback, which leaves exactly one report.
  ASSERT_TRUE(PollUntil([&] { return reports > 0 && net.PendingCount() == 0; }));
  for (int i = 0; i < 20; ++i) net.Poll();
  EXPECT_EQ(reports, 1);
}

TEST_F(CurlHttpTransportTest, ACallbackMayStartTheNextRequest) {
  std::vector<HttpResponse> got;
  // Starts a request while Poll is still delivering, so the transport's bookkeeping must tolerate
  // an insertion at that point. The first answer is stored before the second request exists, which
  // fixes their order.
  net.Get(server.Url("/hello"), [&](HttpResponse r) {
    got.push_back(std::move(r));
    net.Get(server.Url("/status/404"), Into(got));
  });
  ASSERT_TRUE(PollUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(got[0].body, "hello world");
  EXPECT_EQ(got[1].error, "HTTP/1.1 404 Not Found");
}

TEST_F(CurlHttpTransportTest, AStalledTransferFailsAndASlowOneRunsToItsEnd) {
  // The stall time is generous against a loaded machine; the trickle takes well over it.
  net.SetOptions(Options(3s));
  std::vector<HttpResponse> stalled, slow;
  // Sends nothing for up to 10 s, so the 3 s stall limit is reached first. The trickle has gaps of
  // only 0.4 s, but its 4.4 s total would break a limit on the whole transfer.
  net.Get(server.Url("/hold"), Into(stalled));
  net.GetBinary(server.Url("/trickle"), Into(slow));  // 4.4 seconds in all
  ASSERT_TRUE(PollUntil([&] { return !stalled.empty() && !slow.empty(); }));
  EXPECT_EQ(stalled[0].statusCode, 0);
  EXPECT_NE(stalled[0].error.find("too slow"), std::string::npos) << stalled[0].error;
  EXPECT_TRUE(slow[0].Succeeded()) << slow[0].error;
  EXPECT_EQ(slow[0].body, "xxxxxxxxxxxx");
}

// Bodies over the cap of their kind fail, announced (Content-Length) or streamed (chunked).
TEST_F(CurlHttpTransportTest, AnswerBodiesOverTheirKindsCapFail) {
  struct Case {
    const char* label;
    rt::HttpRequestKind kind;
    const char* path;
    std::size_t maxText, maxBinary;
    bool fails;
  };
  // 1024 bytes. A cap of 1024 still passes and 1023 fails, so the cap is inclusive.
  const std::size_t bytes = LoopbackServer::AllBytes().size();
  // The other kind's cap is set to give the opposite result. Text at its cap has a binary cap of
  // 1, for example, so applying the wrong one would fail it. The streamed row has no announced
  // length: its third byte, about 0.8 s in, breaks the cap of 2.
  const Case cases[] = {
      {"text over its cap", rt::HttpRequestKind::Get, "/bytes", bytes - 1, bytes * 2, true},
      {"text at its cap", rt::HttpRequestKind::Get, "/bytes", bytes, 1, false},
      {"picture under its cap, text cap smaller", rt::HttpRequestKind::GetBinary, "/bytes", 1, bytes, false},
      {"picture over its cap", rt::HttpRequestKind::GetBinary, "/bytes", bytes * 2, bytes - 1, true},
      {"streamed picture over its cap", rt::HttpRequestKind::GetBinary, "/trickle", 100, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Options change between cases on the same transport, at a point where the previous request
    // has already been reported.
    net.SetOptions(Options(5s, c.maxText, c.maxBinary));
    std::vector<HttpResponse> got;
    net.Start({c.kind, server.Url(c.path), {}}, Into(got));
    ASSERT_TRUE(PollUntil([&] { return !got.empty(); }));
    if (c.fails) {
      EXPECT_NE(got[0].error.find("Answer larger than"), std::string::npos) << got[0].error;
      // The part received before the cap was hit is not handed out.
      EXPECT_TRUE(got[0].body.empty());
    } else {
      EXPECT_TRUE(got[0].Succeeded()) << got[0].error;
      EXPECT_EQ(got[0].body.size(), bytes);
    }
  }
}

TEST_F(CurlHttpTransportTest, DestroyingTheTransportDropsRunningTransfers) {
  std::vector<HttpResponse> got;
  {
    // A transport of its own, so that leaving the block destroys it with the transfer still
    // running. PollUntil polls the fixture's transport, hence the separate loop.
    CurlHttpTransport local;
    local.Get(server.Url("/hold"), Into(got));
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (server.Holding() == 0 && std::chrono::steady_clock::now() < end) {
      local.Poll();
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(server.Holding(), 1);
  }
  // The handler finishes only after the transport is gone; an empty vector shows that destruction
  // ran no callback.
  server.Release();
  EXPECT_TRUE(server.WaitUntilHeldDone(1));
  EXPECT_TRUE(got.empty());
}

}  // namespace
