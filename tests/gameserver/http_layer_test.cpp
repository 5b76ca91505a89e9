// The HTTP layer under traffic no honest client sends: floods, slow and many connections,
// pipelining, malformed framing, and a stop while clients misbehave. Attackers and honest clients
// use different loopback source addresses (127.0.0.2 and up) where the caps count per address.
#include <gtest/gtest.h>
#include <signal.h>

#include <future>
#include <regex>
#include <thread>

#include "http_framing.hpp"
#include "test_support.hpp"

namespace glintmask::server::testing {
namespace {

using namespace std::chrono_literals;

// The declared length is taken from the body itself, so the framing always agrees: a body of "k=v"
// is sent with Content-Length 3. `extra` holds whole header lines, each with its own line break,
// and goes in before the empty line that ends the header.
std::string Post(const std::string& path, const std::string& body, const std::string& extra = "") {
  return "POST " + path + " HTTP/1.1\r\nHost: t\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body;
}

// No body and no length, so the empty line ends the request. That lets the result be appended
// straight to other requests in one buffer, as the pipelining and framing tests do.
std::string Get(const std::string& path, const std::string& extra = "") {
  return "GET " + path + " HTTP/1.1\r\nHost: t\r\n" + extra + "\r\n";
}

// Two threads are far fewer than the connections some tests open, so a server that gave each
// connection a thread would stall there. Tests adjust the returned copy before they start the
// server.
HttpOptions Options() {
  HttpOptions h = TestServer::DefaultHttp();
  h.threads = 2;
  return h;
}

// The answer to a plain GET serves as the reference; the same path is then asked for with Range
// headers and the bodies are compared.
TEST(HttpLayer, RangeIsIgnoredAndTheWholeAnswerSent) {
  TestServer s(Backend::Sqlite, {}, Options());
  HttpResult plain = s.Get("/api/get_master_city/datacity");
  ASSERT_EQ(plain.status, 200);
  std::string parts;
  for (int i = 0; i < 2000; ++i) parts += i ? ",0-" : "0-";
  for (const std::string& range : {std::string("bytes=0-9"), "bytes=" + parts}) {
    RawConnection c(s.Port());
    ASSERT_TRUE(c.Send(Get("/api/get_master_city/datacity", "Range: " + range + "\r\n")));
    auto answers = SplitAnswers(c.ReadAnswers(1, 10000));
    ASSERT_EQ(answers.size(), 1u) << range.size();
    // A header of 2000 parts is over the header limit: refused, never expanded.
    if (range.size() > 8192) {
      EXPECT_EQ(answers[0].status, 431);
      continue;
    }
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[0].body, plain.body);
    // A partial answer would show itself by status 206 and a Content-Range header, so status, body
    // and header are each checked.
    EXPECT_EQ(answers[0].head.find("Content-Range"), std::string::npos);
  }
  // Within the header limit, many overlapping parts still give one whole answer.
  std::string some;
  // The first part takes 2 characters and the 999 others 3 each, so the list is 2999 characters
  // long, or 3005 with "bytes=" in front.
  for (int i = 0; i < 1000; ++i) some += i ? ",0-" : "0-";
  RawConnection c(s.Port());
  ASSERT_TRUE(c.Send(Get("/api/get_master_city/datacity", "Range: bytes=" + some + "\r\n")));
  auto answers = SplitAnswers(c.ReadAnswers(1, 10000));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, 200);
  EXPECT_EQ(answers[0].body, plain.body);
}

TEST(HttpLayer, BodiesOverTheLimitAreRefusedWhileTheyArrive) {
  TestServer s(Backend::Sqlite, {}, Options());
  // A chunked body: refused after the first chunk that passes the limit, long before its end.
  {
    RawConnection c(s.Port());
    ASSERT_TRUE(c.Send("POST /api/login/login_post HTTP/1.1\r\nHost: t\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                       "Transfer-Encoding: chunked\r\n\r\n"));
    // Chunk sizes are hexadecimal: 1000 means the 4096 bytes that follow. Two such chunks carry
    // 8192 bytes, and the chunk of size zero that would end the body is never sent, so an answer
    // can only come from a refusal in the middle of the body.
    std::string chunk = "1000\r\n" + std::string(4096, 'a') + "\r\n";
    ASSERT_TRUE(c.Send(chunk));
    ASSERT_TRUE(c.Send(chunk));
    auto answers = SplitAnswers(c.ReadAnswers(1, 10000));
    ASSERT_EQ(answers.size(), 1u) << c.Received();
    EXPECT_EQ(answers[0].status, 413);
    // The refusal carries the API's own JSON, where status is the text "false" and not a boolean.
    EXPECT_NE(answers[0].body.find("\"status\":\"false\""), std::string::npos);
    // The rest of the body would still be on its way, so the connection cannot be reused for
    // another request.
    EXPECT_TRUE(c.ClosedWithin(5000));
  }
  // A declared length over the limit: refused on the header alone.
  {
    RawConnection c(s.Port());
    // Not one byte of the body follows. A server that waited for the body before judging its
    // length would leave the read below without an answer.
    ASSERT_TRUE(c.Send("POST /api/login/login_post HTTP/1.1\r\nHost: t\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                       "Content-Length: 600000000\r\n\r\n"));
    auto answers = SplitAnswers(c.ReadAnswers(1, 10000));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 413);
    EXPECT_TRUE(c.ClosedWithin(5000));
  }
  // Several chunked floods at once do not stop an honest request.
  std::vector<RawConnection> floods;
  // The floods share one source address, so they count together under the cap per address and take
  // nothing from the address of the honest client.
  for (int i = 0; i < 6; ++i) {
    floods.emplace_back(s.Port(), "127.0.0.2");
    floods.back().Send("POST /api/login/login_post HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n");
  }
  // Hexadecimal 10000 is 65536, the length of the data behind it: here a single chunk is enough to
  // pass the limit.
  std::string big = "10000\r\n" + std::string(65536, 'b') + "\r\n";
  // The result of Send is not checked, because the server may refuse and close while these bytes
  // are still being written.
  for (auto& f : floods) f.Send(big);
  // Asked before any flood's answer is read, so the six connections are still open on the client's
  // side.
  EXPECT_EQ(s.Get("/api/get_master_city/datacity").status, 200);
  for (auto& f : floods) {
    auto answers = SplitAnswers(f.ReadAnswers(1, 10000));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 413);
  }
}

TEST(HttpLayer, SlowConnectionsDoNotHoldUpOthers) {
  HttpOptions h = Options();
  // Far longer than the test runs. With a short header timeout the slow connections would be
  // closed, and the rounds below would measure an idle server.
  h.header_timeout = 60s;
  TestServer s(Backend::Sqlite, {}, h);
  std::vector<RawConnection> slow;
  // 64 unfinished headers against two server threads: each connection has sent its request line,
  // but the empty line that would complete the request never comes.
  for (int i = 0; i < 64; ++i) {
    slow.emplace_back(s.Port(), "127.0.0.2");
    ASSERT_TRUE(slow.back().Send("GET /api/health HTTP/1.1\r\n"));
  }
  for (int round = 0; round < 3; ++round) {
    // One more header line on each slow connection gives the server 64 small reads to handle just
    // as the honest client arrives.
    for (auto& c : slow) c.Send("X-Slow: 1\r\n");
    auto start = std::chrono::steady_clock::now();
    // A new connection each round, so the time limit covers accepting it as well as answering.
    RawConnection honest(s.Port(), "127.0.0.3");
    ASSERT_TRUE(honest.Send(Get("/api/get_master_city/datacity")));
    auto answers = SplitAnswers(honest.ReadAnswers(1, 5000));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  }
  // Shows that the slow connections were really held through all rounds. It is a lower bound
  // because the server may still count an honest connection that has just been closed.
  EXPECT_GE(s.Http().OpenConnections(), 64u);
}

// Two ways of never finishing a request are tried side by side: `trickle` keeps adding header
// lines, while `idle` connects and sends nothing.
TEST(HttpLayer, HeaderAndIdleTimeoutsCloseConnections) {
  HttpOptions h = Options();
  h.header_timeout = 300ms;
  h.idle_timeout = 300ms;
  TestServer s(Backend::Sqlite, {}, h);
  RawConnection trickle(s.Port());
  ASSERT_TRUE(trickle.Send("GET /api/health HTTP/1.1\r\n"));
  RawConnection idle(s.Port());
  auto start = std::chrono::steady_clock::now();
  // At most ten lines over about a second, well past the 300 ms limit. The loop ends early once
  // Send fails on the closed connection.
  for (int i = 0; i < 10 && trickle.Send("X-A: 1\r\n"); ++i) std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(trickle.ClosedWithin(5000));
  EXPECT_TRUE(idle.ClosedWithin(5000));
  // An unfinished request is dropped without any answer.
  EXPECT_EQ(SplitAnswers(trickle.Received()).size(), 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// Twelve requests go out in one write: ten scores, the version, then the leaderboard. The answers
// carry no request number, so their order is the only link back to the requests.
TEST(HttpLayer, PipelinedRequestsAreAllAnsweredInOrder) {
  TestServer s(Backend::Sqlite, {}, Options());
  std::string id = s.Register("Pipa");
  std::string batch;
  for (int i = 1; i <= 10; ++i) batch += Post("/api/post_score/submit", "id_player=" + id + "&id_game=12&score=" + std::to_string(i) + "&token=" + s.Token(id));
  batch += Get("/api/get_version/get");  // a blocking route among them
  // Placed last so that its answer depends on the ten scores before it: if requests of one
  // connection ran side by side, the board could be read before the best score was stored.
  batch += Post("/api/get_leaderboard/highscore", "id_player=" + id + "&filter=all");
  RawConnection c(s.Port());
  ASSERT_TRUE(c.Send(batch));
  auto answers = SplitAnswers(c.ReadAnswers(12, 20000));
  ASSERT_EQ(answers.size(), 12u) << c.Received();
  std::int64_t last_id = 0;
  for (int i = 0; i < 10; ++i) {
    auto j = nlohmann::json::parse(answers[i].body);
    ASSERT_EQ(j["status"], "true") << answers[i].body;
    std::int64_t score_id = std::stoll(j["id_score"].get<std::string>());
    // Ids must rise strictly from one answer to the next, which ties the order of the answers to
    // the order in which the scores were stored.
    EXPECT_GT(score_id, last_id);
    last_id = score_id;
  }
  EXPECT_NE(answers[10].body.find("\"version\""), std::string::npos);
  auto board = nlohmann::json::parse(answers[11].body);
  // The scores were 1 to 10, so the best is 10. Compared as text, "9" would rank above "10", so
  // this also shows that scores are compared as numbers.
  EXPECT_EQ(board["myranking"]["score"], "10");
  EXPECT_EQ(s.Db().CountScores(), 10);
}

TEST(HttpLayer, MalformedFramingIsRefusedAndTheConnectionClosed) {
  TestServer s(Backend::Sqlite, {}, Options());
  const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
  // Most of these leave the end of the body open to two readings. With lengths 3 and 5 before
  // "a=bcd", a reader using the first would take "cd" for the start of the next request, while one
  // using the second would not.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"two equal Content-Lengths", "POST /api/login/login_post HTTP/1.1\r\nHost: t\r\n" + form +
                                        "Content-Length: 3\r\nContent-Length: 3\r\n\r\na=b"},
      {"two different Content-Lengths", "POST /api/login/login_post HTTP/1.1\r\nHost: t\r\n" + form +
                                            "Content-Length: 3\r\nContent-Length: 5\r\n\r\na=bcd"},
      {"Content-Length and chunked", "POST /api/login/login_post HTTP/1.1\r\nHost: t\r\n" + form +
                                         "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
      {"chunked and Content-Length", "POST /api/login/login_post HTTP/1.1\r\nHost: t\r\n" + form +
                                         "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n0\r\n\r\n"},
      {"a coding other than chunked", "POST /api/login/login_post HTTP/1.1\r\nHost: t\r\n" + form +
                                          "Transfer-Encoding: gzip\r\n\r\nabc"},
      {"HTTP/1.1 without Host", "GET /api/health HTTP/1.1\r\n\r\n"},
      {"two Hosts", "GET /api/health HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n"},
      {"absolute target", "GET http://evil/api/health HTTP/1.1\r\nHost: t\r\n\r\n"},
      {"bad chunk size", "POST /api/login/login_post HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"},
      {"garbage", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 not http\r\n\r\n"},
  };
  for (const auto& [what, bytes] : cases) {
    RawConnection c(s.Port());
    // The valid request appended to each case is a probe: a server that read on after the refusal
    // would answer it too.
    ASSERT_TRUE(c.Send(bytes + Get("/api/health")));
    // Two answers are asked for so that a second one would be seen; exactly one may come.
    auto answers = SplitAnswers(c.ReadAnswers(2, 10000));
    ASSERT_EQ(answers.size(), 1u) << what << ": " << c.Received();
    EXPECT_EQ(answers[0].status, 400) << what;
    // After broken framing there is no telling where the next request starts, so closing is the
    // only way to go on.
    EXPECT_TRUE(c.ClosedWithin(5000)) << what;
  }
  // HTTP/1.0 needs no Host; a POST without a length has an empty body and is answered at once.
  RawConnection old(s.Port());
  ASSERT_TRUE(old.Send("GET /api/health HTTP/1.0\r\n\r\n"));
  auto answers = SplitAnswers(old.ReadAnswers(1, 10000));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, 200);
  RawConnection nolength(s.Port());
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(nolength.Send("POST /api/login/login_post HTTP/1.1\r\nHost: t\r\n" + form + "\r\n"));
  answers = SplitAnswers(nolength.ReadAnswers(1, 10000));
  ASSERT_EQ(answers.size(), 1u);
  // The login itself fails for lack of fields, but that is reported in the JSON body; the HTTP
  // status stays 200 because the framing was valid.
  EXPECT_EQ(answers[0].status, 200);
  EXPECT_NE(answers[0].body.find("\"status\":\"false\""), std::string::npos);
  // A server waiting for a body that was never announced would answer only after some timeout; two
  // seconds rules out a long one.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST(HttpLayer, ConnectionsOverTheCapsAreRefusedAtOnce) {
  HttpOptions h = Options();
  h.max_connections = 6;
  h.max_connections_per_address = 3;
  TestServer s(Backend::Sqlite, {}, h);
  // A full answer proves that the server has accepted and counted the connection, which a
  // successful connect alone does not. The connection stays open afterwards and keeps its place
  // under the caps.
  auto served = [&](RawConnection& c) {
    if (!c.Send(Get("/api/get_master_city/datacity"))) return false;
    auto answers = SplitAnswers(c.ReadAnswers(1, 5000));
    return answers.size() == 1 && answers[0].status == 200;
  };
  // The fixture's own client may hold a connection from 127.0.0.1; the caps are filled from
  // other addresses.
  std::vector<RawConnection> held;
  for (int i = 0; i < 3; ++i) held.emplace_back(s.Port(), "127.0.0.2");
  // Each is served before the fourth connects; otherwise the server might not have counted all
  // three yet, and the fourth could take one of their places.
  for (auto& c : held) ASSERT_TRUE(served(c));
  auto start = std::chrono::steady_clock::now();
  // Connecting may well succeed, since the kernel completes the handshake before the server sees
  // the connection. The refusal therefore shows as a prompt close.
  RawConnection fourth(s.Port(), "127.0.0.2");
  EXPECT_TRUE(fourth.ClosedWithin(5000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  auto refused = SplitAnswers(fourth.Received());
  // The close can reach the client without a readable answer, so none is accepted as well; if one
  // arrived, it must be 503.
  if (!refused.empty()) {
    EXPECT_EQ(refused[0].status, 503);
  }
  // Another address still gets in, up to the total.
  RawConnection other(s.Port(), "127.0.0.3");
  EXPECT_TRUE(served(other));
  std::size_t open = s.Http().OpenConnections();
  ASSERT_LE(open, 6u);
  std::vector<RawConnection> fill;
  // Three held connections and `other` make four, so at most two more are needed, which stays
  // under the cap of 127.0.0.4. Serving each one makes sure it is counted before the loop looks
  // again.
  while (s.Http().OpenConnections() < 6) {
    fill.emplace_back(s.Port(), "127.0.0.4");
    ASSERT_TRUE(served(fill.back()));
  }
  // This address holds no connection yet, so only the total can be the reason for the refusal.
  RawConnection over(s.Port(), "127.0.0.5");
  EXPECT_TRUE(over.ClosedWithin(5000));
  // A place freed is a place taken again.
  held.pop_back();
  // The server learns of the client's close a little later, so the count is polled for up to about
  // a second before the next connection is tried.
  for (int i = 0; i < 100 && s.Http().OpenConnections() >= 6; ++i) std::this_thread::sleep_for(10ms);
  RawConnection again(s.Port(), "127.0.0.5");
  EXPECT_TRUE(served(again));
}

// Holds score commits until released, so that a request is surely in flight.
class GatedStorage : public ForwardingStorage {
 public:
  using ForwardingStorage::ForwardingStorage;
  // Runs on the server's side: it first tells the test that the commit has been reached, then
  // blocks until the test lets it go on. A promise can be set only once, so a test may submit just
  // one score through this storage.
  void InsertScores(std::vector<ScoreRow>& rows) override {
    entered.set_value();
    release.get_future().wait();
    ForwardingStorage::InsertScores(rows);
  }
  // `entered` is set by the storage and awaited by the test, `release` the other way round. Each
  // future may be fetched only once.
  std::promise<void> entered, release;
};

TEST(HttpLayer, StopClosesWaitingConnectionsAndFinishesRequestsInFlight) {
  HttpOptions h = Options();
  // Both limits lie far above the five seconds checked below, so neither a header timeout nor the
  // stop deadline can be what closes the waiting connections.
  h.header_timeout = 60s;
  h.stop_timeout = 30s;
  TestDatabase db(Backend::Sqlite);
  auto storage = std::make_unique<GatedStorage>(db.Open());
  // The pointer is taken before ownership moves into the server, and may be used only while that
  // server lives.
  GatedStorage* gate = storage.get();
  TestServer s(std::move(storage), db.Dir(), {}, h);
  std::string id = s.Register("Stop");
  RawConnection trickle(s.Port(), "127.0.0.2");
  ASSERT_TRUE(trickle.Send("GET /api/health HTTP/1.1\r\nHost: t\r\n"));
  RawConnection idle(s.Port(), "127.0.0.2");
  ASSERT_TRUE(idle.Send(Get("/api/health")));
  ASSERT_EQ(SplitAnswers(idle.ReadAnswers(1, 5000)).size(), 1u);
  RawConnection scoring(s.Port(), "127.0.0.3");
  ASSERT_TRUE(scoring.Send(Post("/api/post_score/submit", "id_player=" + id + "&id_game=12&score=7&token=" + s.Token(id))));
  // Without this wait the stop could arrive before the score request was even read, and nothing
  // would be in flight.
  ASSERT_EQ(gate->entered.get_future().wait_for(10s), std::future_status::ready);
  auto start = std::chrono::steady_clock::now();
  // Must return while the score is still blocked: this same thread releases the gate further down.
  s.Http().Stop();
  EXPECT_TRUE(trickle.ClosedWithin(5000));
  EXPECT_TRUE(idle.ClosedWithin(5000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  // The request in flight is answered once its commit is done, then its connection is closed.
  EXPECT_EQ(SplitAnswers(scoring.Received()).size(), 0u);
  gate->release.set_value();
  auto answers = SplitAnswers(scoring.ReadAnswers(1, 10000));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, 200);
  // The header tells the client not to send another request on a connection that is about to
  // close.
  EXPECT_NE(answers[0].head.find("Connection: close"), std::string::npos) << answers[0].head;
  EXPECT_TRUE(scoring.ClosedWithin(5000));
  EXPECT_EQ(s.Db().CountScores(), 1);
  // New connections are no longer taken.
  RawConnection late(s.Port(), "127.0.0.4");
  // Either outcome is fine: the connect fails outright, or the kernel takes the connection and it
  // is then closed.
  EXPECT_TRUE(!late.Connected() || late.ClosedWithin(5000));
}

TEST(HttpLayer, StopGivesUpOnARequestStillRunningAtTheDeadline) {
  HttpOptions h = Options();
  // The gate stays shut past this deadline, so the request cannot finish in time.
  h.stop_timeout = 500ms;
  TestDatabase db(Backend::Sqlite);
  auto storage = std::make_unique<GatedStorage>(db.Open());
  GatedStorage* gate = storage.get();
  TestServer s(std::move(storage), db.Dir(), {}, h);
  std::string id = s.Register("Lama");
  RawConnection scoring(s.Port(), "127.0.0.3");
  ASSERT_TRUE(scoring.Send(Post("/api/post_score/submit", "id_player=" + id + "&id_game=12&score=7&token=" + s.Token(id))));
  ASSERT_EQ(gate->entered.get_future().wait_for(10s), std::future_status::ready);
  auto start = std::chrono::steady_clock::now();
  s.Http().Stop();
  EXPECT_TRUE(scoring.ClosedWithin(5000));
  auto took = std::chrono::steady_clock::now() - start;
  // The lower bound shows that the request was given its time before being cut off; 400 ms leaves
  // some slack below the 500 ms set.
  EXPECT_GE(took, 400ms);
  EXPECT_LT(took, 3s);
  EXPECT_EQ(SplitAnswers(scoring.Received()).size(), 0u);
  // The storage call is still blocked here. It must be let go before the server is destroyed at
  // the end of the test, or the teardown could wait for it forever.
  gate->release.set_value();
}

TEST(HttpLayer, SigtermEndsWithinTheDeadlineWhileAClientTrickles) {
  auto dir = MakeTempDir("stop");
  // Port 0 lets the system pick a free port; the real one is read from the end of the first line
  // the server prints.
  ChildProcess p({GLINTMASK_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data-dir", dir.string(), "--stop-timeout", "3"});
  auto line = p.ReadLine(20000);
  ASSERT_TRUE(line) << p.Stderr();
  std::smatch m;
  ASSERT_TRUE(std::regex_search(*line, m, std::regex(R"(:(\d+)$)"))) << *line;
  int port = std::stoi(m[1]);
  RawConnection trickle(port, "127.0.0.2");
  ASSERT_TRUE(trickle.Send("GET /api/health HTTP/1.1\r\n"));
  std::atomic<bool> stop{false};
  // Keeps the header growing but never complete, until the flag is set or the server closes the
  // connection and Send fails.
  std::thread feeder([&] {
    while (!stop && trickle.Send("X: 1\r\n")) std::this_thread::sleep_for(200ms);
  });
  std::this_thread::sleep_for(500ms);
  auto start = std::chrono::steady_clock::now();
  p.Signal(SIGTERM);
  // Waits longer than the limit checked below, so a slow exit is reported as too slow and not
  // merely cut off.
  int status = p.Wait(15000);
  stop = true;
  // The thread uses `trickle` and `stop` by reference, so it must end before they go out of scope.
  feeder.join();
  EXPECT_EQ(status, 0) << p.Stderr();
  // Three seconds are the deadline given on the command line, two are slack for a busy machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s + 2s);
  std::filesystem::remove_all(dir);
}

// The parser of the connection code on raw bytes, as the fuzzer drives it.
TEST(HttpLayer, RequestStreamParserSplitsPipelinedRequestsAndStopsAtARefusal) {
  FramingLimits limits;
  // Two complete requests and a third cut off inside its Host header. The cut one is reported as
  // incomplete, not as a refusal, since more bytes could still complete it.
  StreamParse two = ParseRequestStream(Get("/a?x=1") + Post("/b", "k=v") + "GET /c HTTP/1.1\r\nHo", limits);
  ASSERT_EQ(two.requests.size(), 2u);
  EXPECT_EQ(two.requests[0].path, "/a");
  EXPECT_EQ(two.requests[0].query, "x=1");
  EXPECT_EQ(two.requests[1].body, "k=v");
  EXPECT_TRUE(two.incomplete);
  EXPECT_FALSE(two.refusal);
  StreamParse chunked = ParseRequestStream(
      "POST /b HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nk=v\r\n2\r\n&a\r\n0\r\n\r\n", limits);
  ASSERT_EQ(chunked.requests.size(), 1u);
  // The chunks of 3 and 2 bytes are joined without their sizes and line breaks: "k=v" and "&a"
  // give "k=v&a".
  EXPECT_EQ(chunked.requests[0].body, "k=v&a");
  StreamParse refused = ParseRequestStream(Get("/a") + "GET /b HTTP/1.1\r\n\r\n" + Get("/c"), limits);
  // The middle request has no Host. The one before it is kept, and the valid one after it is not
  // parsed.
  EXPECT_EQ(refused.requests.size(), 1u);
  ASSERT_TRUE(refused.refusal);
  EXPECT_EQ(refused.refusal->status, 400);
  StreamParse closes = ParseRequestStream("GET /a HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n" + Get("/b"), limits);
  // After "Connection: close" the bytes that follow are not read as a request, although they form
  // a valid one.
  EXPECT_EQ(closes.requests.size(), 1u);
}

}  // namespace
}  // namespace glintmask::server::testing
