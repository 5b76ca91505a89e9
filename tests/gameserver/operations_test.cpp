// What operators watch and the rules a campaign sets: the metrics (checked against the Prometheus
// text format's rules, and read by Prometheus's own Python parser), the access log, the ceiling of
// scores per player, and the database pool's wait counts.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "access_log.hpp"
#include "connection_pool.hpp"
#include "test_support.hpp"

namespace glintmask::server::testing {
namespace {

// The samples of an exposition text, by series ("name{a=\"x\",b=\"y\"}" with the labels as
// written), after checking the rules of the text format; each broken rule is a test failure.
std::map<std::string, double> CheckExposition(const std::string& text) {
  // The patterns are static, so they are compiled once and not on each call.
  static const std::regex kName("[a-zA-Z_:][a-zA-Z0-9_:]*");
  // Group 1 is the name, group 3 the labels without braces, group 4 the value. Inside a label
  // value only \\, \" and \n count as escapes, and nothing may follow the value, so a line with a
  // timestamp is reported as a failure.
  static const std::regex kSample(
      R"(([a-zA-Z_:][a-zA-Z0-9_:]*)(\{((?:[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\\n]|\\[\\"n])*",?)*)\})? ([^ ]+))");
  // Looser than the pattern above, which is enough because it only splits labels that have already
  // matched there.
  static const std::regex kLabel(R"(([a-zA-Z_][a-zA-Z0-9_]*)="((?:[^"\\]|\\.)*)\")");
  static const std::regex kValue(R"([-+]?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?|[-+]?Inf|NaN)");
  std::map<std::string, double> samples;
  std::map<std::string, std::string> types;
  std::set<std::string> finished;  // families whose group of lines has ended
  std::string current;
  // Histogram series without `le`: their buckets in order, and their count.
  std::map<std::string, std::vector<std::pair<double, double>>> buckets;
  std::map<std::string, double> counts;

  EXPECT_TRUE(!text.empty() && text.back() == '\n') << "the text must end with a line break";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Comment lines have their name checked; of the keywords only TYPE is looked at further, so a
    // HELP text may say anything.
    if (line.rfind("# ", 0) == 0) {
      std::istringstream words(line.substr(2));
      std::string keyword, name, rest;
      words >> keyword >> name;
      std::getline(words >> std::ws, rest);
      EXPECT_TRUE(std::regex_match(name, kName)) << line;
      if (keyword == "TYPE") {
        EXPECT_TRUE(rest == "counter" || rest == "gauge" || rest == "histogram" || rest == "summary" || rest == "untyped") << line;
        EXPECT_FALSE(types.count(name)) << "second TYPE line: " << line;
        // The type must be known before the first sample of its family, so a TYPE line is wrong
        // both for a finished family and for the one being read.
        EXPECT_FALSE(finished.count(name) || (current == name && samples.size())) << "TYPE after samples: " << line;
        types[name] = rest;
      }
      continue;
    }
    std::smatch m;
    if (!std::regex_match(line, m, kSample)) {
      // The failure is recorded and reading goes on, so one run reports all broken lines. A fatal
      // ASSERT could not be used here anyway, since the function returns a value.
      ADD_FAILURE() << "not a sample line: " << line;
      continue;
    }
    std::string name = m[1], labels = m[3], value = m[4];
    if (!std::regex_match(value, kValue)) {
      ADD_FAILURE() << "not a value: " << line;
      continue;
    }
    // A histogram's samples belong to the family without the suffix:
    // glintmask_http_request_duration_seconds_count counts under
    // glintmask_http_request_duration_seconds. The suffix is cut only if that shorter name was
    // declared a histogram, so a gauge that happens to end in _count keeps its own name.
    std::string family = name;
    for (const char* suffix : {"_bucket", "_sum", "_count"}) {
      std::string s = suffix;
      if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0 &&
          types[name.substr(0, name.size() - s.size())] == "histogram")
        family = name.substr(0, name.size() - s.size());
    }
    EXPECT_TRUE(types.count(family)) << "sample without TYPE: " << line;
    // A change of family closes the previous one. If a closed family turns up again, its lines
    // were not kept together, which the format forbids.
    if (family != current) {
      EXPECT_FALSE(finished.count(family)) << "the lines of " << family << " are not one group";
      if (!current.empty()) finished.insert(current);
      current = family;
    }
    // The braces are added even without labels, which is why callers look such series up as
    // "name{}".
    std::string series = name + "{" + labels + "}";
    EXPECT_FALSE(samples.count(series)) << "repeated series: " << line;
    double v = value == "+Inf" ? INFINITY : std::stod(value);
    samples[series] = v;
    if (types[family] == "counter") {
      // NaN fails this comparison as well as a negative number does.
      EXPECT_GE(v, 0) << line;
    }
    if (types[family] == "histogram") {
      // The series' labels without `le`.
      std::string rest, le;
      // Taking `le` out leaves the same key for all buckets of a series and for its count line, so
      // they can be matched up.
      for (std::sregex_iterator it(labels.begin(), labels.end(), kLabel), end; it != end; ++it) {
        if ((*it)[1] == "le")
          le = (*it)[2];
        else
          rest += (*it)[0].str() + ",";
      }
      if (name == family + "_bucket") {
        EXPECT_FALSE(le.empty()) << line;
        buckets[rest].emplace_back(le == "+Inf" ? INFINITY : std::stod(le), v);
      } else if (name == family + "_count") {
        counts[family + rest] = v;
        // The count line is taken as the end of a series: its buckets must have come first and are
        // checked together here.
        auto& b = buckets[rest];
        if (b.empty()) {
          ADD_FAILURE() << "count before buckets: " << line;
          continue;
        }
        EXPECT_TRUE(std::isinf(b.back().first)) << "no +Inf bucket before " << line;
        // The +Inf bucket holds every observation, so it must equal the count.
        EXPECT_EQ(b.back().second, v) << "+Inf bucket differs from the count: " << line;
        // Bounds must rise strictly while the counts may stay level: buckets (0.1, 4), (0.5, 4),
        // (+Inf, 6) pass, but (0.1, 4), (0.5, 3) fail because each bucket includes the ones below
        // it.
        for (std::size_t i = 1; i < b.size(); ++i) {
          EXPECT_LT(b[i - 1].first, b[i].first) << "buckets out of order before " << line;
          EXPECT_LE(b[i - 1].second, b[i].second) << "buckets not cumulative before " << line;
        }
        // The key does not contain the family, so without this a second histogram with the same
        // labels would be checked against the buckets of the first.
        b.clear();
      }
    }
  }
  return samples;
}

class OperationsTest : public ::testing::TestWithParam<Backend> {};

// A known mix of requests is sent first, then /metrics is read once and compared with the numbers
// that mix must give.
TEST_P(OperationsTest, MetricsCountRequestsScoresAndBoardsInTheTextFormat) {
  GM_REQUIRE_BACKEND(GetParam());
  ServiceOptions o;
  // Two a minute, so the third valid score of the first player is the one refused.
  o.scores_per_minute_per_player = 2;
  TestServer s(GetParam(), o);
  std::string a = s.Register("Budi"), b = s.Register("Siti");
  ASSERT_EQ(s.Score(a, "13", "100").Status(), "true");
  ASSERT_EQ(s.Score(a, "13", "200").Status(), "true");
  ASSERT_EQ(s.Score(a, "13", "300").json["code"], "too_many_scores");
  ASSERT_EQ(s.Score(b, "13", "50").Status(), "true");
  // The second player has one accepted score and is below the ceiling, so the token is the reason
  // for the refusal.
  ASSERT_EQ(s.Post("/api/post_score/submit", {{"id_player", b}, {"id_game", "13"}, {"score", "5"}, {"token", "00"}}).json["code"],
            "invalid_token");
  ASSERT_EQ(s.Score(b, "13", "abc").json["code"], "invalid_score");
  // A made-up path is counted as "other", never under its own name; a quote in it breaks nothing.
  EXPECT_EQ(s.Get("/no/such/\"path\"").status, 404);
  EXPECT_EQ(s.Request("DELETE", "/api/health").status, 405);

  HttpResult r = s.Get("/metrics");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.content_type, "text/plain; version=0.0.4; charset=utf-8");
  auto m = CheckExposition(r.body);
  // The two registrations at the top.
  EXPECT_EQ(m[R"(glintmask_http_requests_total{endpoint="/api/register/register_post",status="200"})"], 2);
  // Three accepted and three refused scores. Refusals are answered with 200 too, so only the
  // counters by reason tell them apart.
  EXPECT_EQ(m[R"(glintmask_http_requests_total{endpoint="/api/post_score/submit",status="200"})"], 6);
  EXPECT_EQ(m[R"(glintmask_http_requests_total{endpoint="other",status="404"})"], 1);
  // A wrong method on a known path is counted under that path, not under "other".
  EXPECT_EQ(m[R"(glintmask_http_requests_total{endpoint="/api/health",status="405"})"], 1);
  EXPECT_EQ(r.body.find("no/such"), std::string::npos);
  EXPECT_EQ(m[R"(glintmask_http_request_duration_seconds_count{endpoint="/api/post_score/submit"})"], 6);
  EXPECT_GT(m[R"(glintmask_http_request_duration_seconds_sum{endpoint="/api/post_score/submit"})"], 0);
  EXPECT_EQ(m["glintmask_scores_accepted_total{}"], 3);
  EXPECT_EQ(m[R"(glintmask_scores_refused_total{reason="too_many_scores"})"], 1);
  EXPECT_EQ(m[R"(glintmask_scores_refused_total{reason="invalid_token"})"], 1);
  EXPECT_EQ(m[R"(glintmask_scores_refused_total{reason="invalid_score"})"], 1);
  // The boards count players and not scores: three scores were accepted, but from two players.
  EXPECT_EQ(m[R"(glintmask_rank_index_entries{board="all"})"], 2);
  EXPECT_EQ(m[R"(glintmask_rank_index_entries{board="monthly"})"], 2);
  // Looking up a missing series would yield 0 and pass here, but it would also add an entry to the
  // map, and the comparison with the size of `m` at the end would then fail.
  EXPECT_EQ(m["glintmask_rank_index_lag_seconds{}"], 0);
  // On PostgreSQL the boards also follow other processes' scores through the feed.
  if (GetParam() == Backend::Postgres) {
    EXPECT_EQ(m["glintmask_rank_feed_listening{}"], 1);
    EXPECT_TRUE(m.count("glintmask_rank_feed_delay_max_seconds{}"));
  } else {
    // Uses count() because a lookup with [] would create the very entry that must be absent.
    EXPECT_FALSE(m.count("glintmask_rank_feed_listening{}"));
  }
  EXPECT_GE(m["glintmask_db_pool_connections{}"], 1);
  EXPECT_TRUE(m.count("glintmask_db_pool_waits_total{}"));


  // Prometheus's own parser (python3-prometheus-client) reads the text as well.
  std::filesystem::path file = MakeTempDir("metrics") / "metrics.txt";
  // The temporary stream is destroyed at the end of this statement, which writes out and closes
  // the file before Python opens it.
  std::ofstream(file) << r.body;
  RunResult py = RunCommand({"/usr/bin/python3", "-c",
                             "import sys\n"
                             "from prometheus_client.parser import text_string_to_metric_families as parse\n"
                             "families = list(parse(open(sys.argv[1]).read()))\n"
                             "print(len(families), sum(len(f.samples) for f in families))\n",
                             file.string()});
  // On failure the error text shows whether Python, its module or the parsing was at fault.
  ASSERT_EQ(py.status, 0) << py.err;
  std::size_t families = 0;
  for (std::size_t at = 0; (at = r.body.find("# TYPE ", at)) != std::string::npos; ++at) ++families;
  // Both readers must agree: as many families as there are TYPE lines, and as many samples as
  // CheckExposition collected.
  EXPECT_EQ(py.out, std::to_string(families) + " " + std::to_string(m.size()) + "\n");
}

// The order matters: refused scores come first, then the allowance is used up exactly, and only
// then is the ceiling tested.
TEST_P(OperationsTest, ScoreCeilingIsPerPlayerAndChargesOnlyValidScores) {
  GM_REQUIRE_BACKEND(GetParam());
  ServiceOptions o;
  o.scores_per_minute_per_player = 3;
  TestServer s(GetParam(), o);
  std::string a = s.Register("Budi"), b = s.Register("Siti");
  // Refused scores (a wrong token, a bad value) use up nothing of the player's allowance.
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(s.Post("/api/post_score/submit", {{"id_player", a}, {"id_game", "13"}, {"score", "1"}, {"token", "ff"}}).json["code"],
              "invalid_token");
    ASSERT_EQ(s.Score(a, "13", "-1").json["code"], "invalid_score");
  }
  // Sends 10, 11 and 12, which uses up the allowance and makes 12 the player's best.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(s.Score(a, "13", std::to_string(10 + i)).Status(), "true") << i;
  HttpResult refused = s.Score(a, "13", "999");
  EXPECT_EQ(refused.status, 200);
  EXPECT_EQ(refused.Status(), "false");
  EXPECT_EQ(refused.json["code"], "too_many_scores");
  EXPECT_TRUE(refused.json["message"].is_string());
  // The same player written another way is the same player.
  EXPECT_EQ(s.Post("/api/post_score/submit", {{"id_player", "00" + a}, {"id_game", "13"}, {"score", "998"}, {"token", s.Token(a)}})
                .json["code"],
            "too_many_scores");
  // Nothing of the refused scores is stored or ranked; another player is not held back.
  EXPECT_EQ(s.Db().CountScores(), 3);
  // Still 12: neither 999 nor 998 reached the board.
  EXPECT_EQ(s.Board(a, "all").json["myranking"]["score"], "12");
  EXPECT_EQ(s.Score(b, "13", "5").Status(), "true");
}

// The server runs with default options, so this also guards the default: a ceiling of fewer than
// 200 a minute would make it fail.
TEST_P(OperationsTest, WithoutACeilingAPlayerMaySendScoresAsFastAsTheyCome) {
  GM_REQUIRE_BACKEND(GetParam());
  TestServer s(GetParam());
  std::string a = s.Register("Budi");
  // Starts at 0, so a score of zero has to be accepted as well.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(s.Score(a, "13", std::to_string(i)).Status(), "true") << i;
}

INSTANTIATE_TEST_SUITE_P(Backends, OperationsTest, kBackends, BackendName);

TEST(AccessLog, OneJsonLineARequestWithoutFormFieldsOrTokens) {
  std::filesystem::path file = MakeTempDir("access") / "access.log";
  // Held by pointer so that the log can be destroyed, and its file closed, before the file is read
  // back.
  auto log = std::make_unique<AccessLog>(file.string());
  HttpOptions http = TestServer::DefaultHttp();
  // The observer refers to `log` itself, so the log must outlive the server. The inner block below
  // sees to that by ending the server first.
  http.observer = [&log](const RequestRecord& r) { log->Write(r); };
  std::string token;
  {
    TestServer s(Backend::Sqlite, {}, http);
    std::string id = s.Register("Rahasia Nama", "Jawa Barat");
    token = s.Token(id);
    ASSERT_EQ(s.Score(id, "13", "987654").Status(), "true");
    EXPECT_EQ(s.Get("/board?filter=all&secret=tersembunyi").status, 200);
    // The byte \xff is not valid UTF-8 and the quote would end a JSON string early; both have to
    // come out as a line that still parses.
    EXPECT_EQ(s.Get(std::string("/x\xff\"y")).status, 404);
    // A request that breaks the framing is logged too, without a path.
    RawConnection raw(s.Port());
    // Two Host headers break the framing, so no route is ever chosen for this request.
    raw.Send("GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n");
    EXPECT_NE(raw.ReadAnswers(1, 10000).find(" 400 "), std::string::npos);
    log->Flush();
  }
  log.reset();
  std::string text = ReadFile(file);
  ASSERT_FALSE(token.empty());
  // Covers the token, the form fields and the query. Looking for "filter=" as well shows that the
  // whole query is left out, not only parameters the server does not know.
  for (const std::string& secret : {token, std::string("Rahasia"), std::string("Jawa"), std::string("987654"),
                                    std::string("tersembunyi"), std::string("filter=")})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << " is in the log:\n" << text;

  std::vector<nlohmann::json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Exceptions are switched off, so a broken line gives a value that is not an object and the
    // check below can print it.
    auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(j.is_object()) << line;
    lines.push_back(j);
  }
  // Returns the first line with that path, or null if there is none. The pointer leads into
  // `lines`, which must not change afterwards.
  auto find = [&](const std::string& path) -> const nlohmann::json* {
    for (const auto& j : lines)
      if (j["path"] == path) return &j;
    return nullptr;
  };
  const nlohmann::json* score = find("/api/post_score/submit");
  ASSERT_TRUE(score) << text;
  EXPECT_EQ((*score)["method"], "POST");
  EXPECT_EQ((*score)["status"], 200);
  EXPECT_EQ((*score)["peer"], "127.0.0.1");
  EXPECT_EQ((*score)["endpoint"], "/api/post_score/submit");
  EXPECT_GT((*score)["bytes"].get<int>(), 0);
  EXPECT_GE((*score)["ms"].get<double>(), 0);
  EXPECT_TRUE(std::regex_match((*score)["time"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
  const nlohmann::json* page = find("/board");
  ASSERT_TRUE(page) << text;
  EXPECT_EQ((*page)["endpoint"], "/board");
  // Searched over all lines, because the made-up path contains a replaced byte and the malformed
  // request has an empty one.
  bool made_up = false, malformed = false;
  for (const auto& j : lines) {
    made_up = made_up || (j["endpoint"] == "other" && j["status"] == 404);
    malformed = malformed || (j["endpoint"] == "malformed" && j["status"] == 400 && j["path"] == "");
  }
  EXPECT_TRUE(made_up) << text;
  EXPECT_TRUE(malformed) << text;
}

// Builds lines directly, without a server, so that paths can hold any bytes at all.
TEST(AccessLog, LinesAreValidJsonWhateverThePath) {
  struct Case {
    std::string path;
    std::string logged;  // as read back from the JSON
  };
  const std::string kReplaced = "\xef\xbf\xbd";  // U+FFFD
  // Valid text must come back unchanged, control characters included. Each byte of an invalid
  // sequence becomes one replacement character, so the three bytes \xed\xa0\x80 give three. A path
  // of 301 bytes is cut to 256: the slash and 255 letters.
  for (const Case& c : std::vector<Case>{{"/plain", "/plain"},
                                         {"/q\"b\\s", "/q\"b\\s"},
                                         {std::string("/c\x01\x1f\x7f"), std::string("/c\x01\x1f\x7f")},
                                         {"/\xc3\xa9\xe2\x82\xac\xf0\x9f\x90\xa2", "/\xc3\xa9\xe2\x82\xac\xf0\x9f\x90\xa2"},
                                         {"/x\xff", "/x" + kReplaced},
                                         {"/\xc0\xaf", "/" + kReplaced + kReplaced},          // overlong
                                         {"/\xed\xa0\x80", "/" + kReplaced + kReplaced + kReplaced},  // surrogate
                                         {"/\xe2\x82", "/" + kReplaced + kReplaced},          // cut short
                                         {"/" + std::string(300, 'a'), "/" + std::string(255, 'a')}}) {
    RequestRecord r;
    r.method = "GET";
    r.path = c.path;
    r.peer = "::1";
    r.status = 404;
    r.body_bytes = 12;
    // 1500 microseconds must appear as 1.5 in the "ms" field, so the fraction is kept.
    r.duration = std::chrono::microseconds(1500);
    // The time is passed in microseconds; 1710046800 seconds after the epoch is 05:00:00 UTC on 10
    // March 2024.
    std::string line = AccessLog::Line(r, 1710046800LL * kMicrosPerSecond);
    auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(j.is_object()) << line;
    EXPECT_EQ(j["path"], c.logged) << line;
    // The whole object is compared, so an extra field would fail as surely as a missing one. The
    // record names no endpoint, and the line then says "other".
    EXPECT_EQ(j, (nlohmann::json{{"time", "2024-03-10T05:00:00Z"}, {"peer", "::1"}, {"method", "GET"}, {"path", c.logged},
                                 {"endpoint", "other"}, {"status", 404}, {"bytes", 12}, {"ms", 1.5}}))
        << line;
  }
}

TEST(AccessLog, ReopenedByNameAfterARotation) {
  std::filesystem::path dir = MakeTempDir("access");
  AccessLog log((dir / "access.log").string());
  RequestRecord r;
  r.method = "GET";
  r.path = "/before";
  r.status = 200;
  log.Write(r);
  // Makes sure the first line is in the file before it is renamed.
  log.Flush();
  // An open file stays the same file when its name changes, so the log goes on writing to
  // access.log.1 until it is told to reopen.
  std::filesystem::rename(dir / "access.log", dir / "access.log.1");
  r.path = "/still-old";
  log.Write(r);
  // No flush comes between the write above and this call, so the line must still end up in the old
  // file and not be lost or moved to the new one.
  log.Reopen();
  log.Flush();
  r.path = "/after";
  log.Write(r);
  log.Flush();
  std::string old_file = ReadFile(dir / "access.log.1"), new_file = ReadFile(dir / "access.log");
  EXPECT_NE(old_file.find("\"/before\""), std::string::npos);
  EXPECT_NE(old_file.find("\"/still-old\""), std::string::npos);
  EXPECT_EQ(new_file.find("/before"), std::string::npos);
  EXPECT_NE(new_file.find("\"/after\""), std::string::npos);
  // Exactly one line: nothing written before the reopening may be repeated in the new file.
  EXPECT_EQ(std::count(new_file.begin(), new_file.end(), '\n'), 1);
}

// The pool holds a single connection, so a second borrower has to wait for the first to give it
// back.
TEST(ConnectionPool, CountsTheBorrowsThatWaited) {
  ConnectionPool<int> pool;
  pool.Add(1);
  int first = pool.Take();
  // A connection was free, so this borrow counts as no wait.
  EXPECT_EQ(pool.Stats().waits, 0u);
  // Blocks in Take until the main thread gives the connection back, then returns it at once.
  std::thread waiter([&] { pool.Give(pool.Take()); });
  while (pool.Stats().waiting == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Starts only after the pool reports a waiter, so the wait lasts at least these 50 ms and the
  // lower bound of 0.05 seconds further down holds.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  pool.Give(first);
  waiter.join();
  PoolStats stats = pool.Stats();
  EXPECT_EQ(stats.connections, 1u);
  // `waiting` is the number waiting now and falls back to zero, while `waits` is a running total
  // and keeps the one that happened.
  EXPECT_EQ(stats.waiting, 0u);
  EXPECT_EQ(stats.waits, 1u);
  EXPECT_GE(stats.wait_seconds, 0.05);
  // The connection is free again, so this borrow must leave the total at 1.
  pool.Give(pool.Take());
  EXPECT_EQ(pool.Stats().waits, 1u);
}

}  // namespace
}  // namespace glintmask::server::testing
