/*
 * Counts answered requests per endpoint in relaxed atomics and writes them, with figures read from
 * the game service, as Prometheus text. Observe turns a request into a label, finds or creates
 * that label's counters and adds to them. Render copies the table's pointers under the shared lock
 * and reads the counters without it, which works because entries are never removed. The two gauge
 * callbacks have no lock, so they have to be set before another thread can call Render.
 */
#include "metrics.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <mutex>
#include <vector>

#include "game_service.hpp"

namespace glintmask::server {

namespace {

// A status outside this range is clamped to its nearer end, so the table has 500 slots and status
// 404 lands in slot 304.
constexpr int kLowestStatus = 100;
constexpr int kHighestStatus = 599;

// A sample value as the format writes it: integers without a point, other values in full
// precision, and the format's spellings of infinity and NaN.
std::string Number(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  // Below 1e15 a whole double converts to an integer exactly, so 5.0 prints as 5. Fractions such
  // as 0.00025, and whole values from 1e15 up, take the nine-digit form.
  if (v == std::floor(v) && std::fabs(v) < 1e15) return fmt::format("{}", static_cast<std::int64_t>(v));
  return fmt::format("{:.9g}", v);
}

// The format wants one header per family, ahead of its samples, so callers write it before they
// loop over endpoints, reasons or boards.
void Family(std::string& out, std::string_view name, std::string_view type, std::string_view help) {
  out += fmt::format("# HELP {} {}\n# TYPE {} {}\n", name, help, name, type);
}

}  // namespace

// Going byte by byte is fine for UTF-8, since these three ASCII bytes never occur inside a longer
// character. The backslash is escaped too, or a value holding a backslash followed by n would read
// back as a newline.
std::string EscapeLabelValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '"')
      out += "\\\"";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

// The counts of one endpoint: answers by status, and a latency histogram.
struct ServerMetrics::Endpoint {
  std::array<std::atomic<std::uint64_t>, kHighestStatus - kLowestStatus + 1> by_status{};
  std::array<std::atomic<std::uint64_t>, kLatencyBuckets.size()> buckets{};  // not cumulative
  std::atomic<std::uint64_t> count{0};
  // Whole nanoseconds keep the sum an integer that one fetch_add can update; Render turns it into
  // seconds.
  std::atomic<std::uint64_t> sum_ns{0};
};

// Both sides are made doubles before the division, so the start time keeps its fraction of a
// second. The service is held by reference and has to outlive this object.
ServerMetrics::ServerMetrics(GameService& service, std::string version)
    : service_(service),
      version_(std::move(version)),
      started_at_(static_cast<double>(SystemClock().Now()) / static_cast<double>(kMicrosPerSecond)) {}
// Defined here because Endpoint is complete only in this file, and a unique_ptr cannot destroy a
// type that is merely declared.
ServerMetrics::~ServerMetrics() = default;

// An empty method marks a request that could not be read. The route is tested first, so a matched
// request goes by its path whatever its method.
std::string ServerMetrics::EndpointLabel(const RequestRecord& record) {
  if (record.route) return record.route->path;
  return record.method.empty() ? "malformed" : "other";
}

// The reference stays good after the lock is released: the map owns each entry through a pointer,
// so growing the table moves pointers and not counters. Known labels need only the shared lock.
ServerMetrics::Endpoint& ServerMetrics::EndpointFor(const std::string& label) {
  {
    std::shared_lock lock(endpoints_mutex_);
    auto it = endpoints_.find(label);
    if (it != endpoints_.end()) return *it->second;
  }
  // Labels are route paths and two fixed names, never a path a client made up: the table stays small.
  std::unique_lock lock(endpoints_mutex_);
  // Two threads can both miss under the shared lock. The lookup is repeated here under the
  // exclusive one, so the second finds the first one's entry instead of replacing it and losing
  // its counts.
  auto& slot = endpoints_[label];
  if (!slot) slot = std::make_unique<Endpoint>();
  return *slot;
}

void ServerMetrics::Observe(const RequestRecord& record) {
  Endpoint& e = EndpointFor(EndpointLabel(record));
  int status = std::clamp(record.status, kLowestStatus, kHighestStatus);
  e.by_status[static_cast<std::size_t>(status - kLowestStatus)].fetch_add(1, std::memory_order_relaxed);
  double seconds = std::chrono::duration<double>(record.duration).count();
  // Finds the first bound not below the time, so a time equal to a bound belongs to it. 0.003 s
  // passes five bounds and stops at index 5 (0.005); 7 s passes all fourteen, lands in no bucket
  // and shows only in the count, which is the +Inf bucket.
  std::size_t b = 0;
  while (b < kLatencyBuckets.size() && seconds > kLatencyBuckets[b]) ++b;
  if (b < kLatencyBuckets.size()) e.buckets[b].fetch_add(1, std::memory_order_relaxed);
  e.count.fetch_add(1, std::memory_order_relaxed);
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(record.duration).count();
  // A negative duration counts as 0, since the cast to unsigned would turn it into a huge number
  // and spoil the sum.
  e.sum_ns.fetch_add(static_cast<std::uint64_t>(std::max<std::int64_t>(0, ns)), std::memory_order_relaxed);
}

// Until a callback is set, its family is left out of the text rather than shown as 0. It runs
// inside Render, so whatever it captures must live as long as scrapes go on.
void ServerMetrics::SetConnectionGauge(std::function<std::size_t()> open_connections) {
  open_connections_ = std::move(open_connections);
}

void ServerMetrics::SetAccessLogDropGauge(std::function<std::uint64_t()> dropped) {
  access_log_dropped_ = std::move(dropped);
}

std::string ServerMetrics::Render() const {
  std::string out;
  std::vector<std::pair<std::string, const Endpoint*>> endpoints;
  {
    // Only the pointers are copied under the lock, so formatting the text does not hold up a
    // request that has to add a new label.
    std::shared_lock lock(endpoints_mutex_);
    for (const auto& [label, e] : endpoints_) endpoints.emplace_back(label, e.get());
  }
  // The map has no fixed order; sorting keeps the text in the same order from scrape to scrape.
  // Labels are unique, so the pointers are never compared.
  std::sort(endpoints.begin(), endpoints.end());

  Family(out, "glintmask_http_requests_total", "counter", "HTTP requests answered, by endpoint and status.");
  for (const auto& [label, e] : endpoints) {
    std::string endpoint = EscapeLabelValue(label);
    for (std::size_t i = 0; i < e->by_status.size(); ++i) {
      // Zero slots are skipped, or each endpoint would write 500 lines, nearly all for statuses it
      // has not answered with.
      std::uint64_t n = e->by_status[i].load(std::memory_order_relaxed);
      if (n) out += fmt::format("glintmask_http_requests_total{{endpoint=\"{}\",status=\"{}\"}} {}\n", endpoint, i + kLowestStatus, n);
    }
  }

  Family(out, "glintmask_http_request_duration_seconds", "histogram",
         "Time from a whole request read to its answer ready, by endpoint.");
  for (const auto& [label, e] : endpoints) {
    std::string endpoint = EscapeLabelValue(label);
    // The count is read first: buckets counted after it may only make the +Inf bucket (which is
    // the count) look smaller than a finite one, so the finite buckets are capped at it.
    std::uint64_t count = e->count.load(std::memory_order_relaxed);
    // The format's buckets include the ones below them. Stored counts 3, 2, 0 print as 3, 5, 5; if
    // the count read earlier was 4, they print as 3, 4, 4.
    std::uint64_t cumulative = 0;
    for (std::size_t b = 0; b < kLatencyBuckets.size(); ++b) {
      cumulative += e->buckets[b].load(std::memory_order_relaxed);
      out += fmt::format("glintmask_http_request_duration_seconds_bucket{{endpoint=\"{}\",le=\"{}\"}} {}\n", endpoint,
                         Number(kLatencyBuckets[b]), std::min(cumulative, count));
    }
    out += fmt::format("glintmask_http_request_duration_seconds_bucket{{endpoint=\"{}\",le=\"+Inf\"}} {}\n", endpoint, count);
    out += fmt::format("glintmask_http_request_duration_seconds_sum{{endpoint=\"{}\"}} {}\n", endpoint,
                       Number(static_cast<double>(e->sum_ns.load(std::memory_order_relaxed)) * 1e-9));
    out += fmt::format("glintmask_http_request_duration_seconds_count{{endpoint=\"{}\"}} {}\n", endpoint, count);
  }

  if (!version_.empty()) {
    Family(out, "glintmask_build_info", "gauge", "The server's version, as a label.");
    out += fmt::format("glintmask_build_info{{version=\"{}\"}} 1\n", EscapeLabelValue(version_));
  }
  Family(out, "glintmask_process_start_time_seconds", "gauge", "When this process started, in seconds since 1970 (UTC).");
  // Written with fixed decimals because the nine significant digits of Number would round a
  // ten-digit time to tens of seconds.
  out += fmt::format("glintmask_process_start_time_seconds {:.3f}\n", started_at_);

  if (open_connections_) {
    Family(out, "glintmask_http_open_connections", "gauge", "Connections open now.");
    out += fmt::format("glintmask_http_open_connections {}\n", open_connections_());
  }

  const ScoreCounters& scores = service_.ScoreOutcomes();
  Family(out, "glintmask_scores_accepted_total", "counter", "Score submissions stored and acknowledged.");
  out += fmt::format("glintmask_scores_accepted_total {}\n", scores.Accepted());
  Family(out, "glintmask_scores_refused_total", "counter", "Score submissions refused, by the answer's code.");
  for (const auto& [code, n] : scores.Refused())
    out += fmt::format("glintmask_scores_refused_total{{reason=\"{}\"}} {}\n", EscapeLabelValue(code), n);

  Leaderboards& boards = service_.Boards();
  Family(out, "glintmask_rank_index_entries", "gauge", "Players on each leaderboard held by this process.");
  for (const auto& [board, n] : boards.BoardSizes())
    out += fmt::format("glintmask_rank_index_entries{{board=\"{}\"}} {}\n", EscapeLabelValue(board), n);
  // A lone process ranks its own scores before it acknowledges them: it never lags. Beside other
  // processes, the lag is how long the feed of their scores has been lost.
  const RankSync* sync = service_.Sync();
  Family(out, "glintmask_rank_index_lag_seconds", "gauge", "How far this process's leaderboards trail the stored scores.");
  out += fmt::format("glintmask_rank_index_lag_seconds {}\n", Number(sync ? sync->LagSeconds() : 0.0));
  Family(out, "glintmask_rank_index_applied_total", "counter",
         "Scores stored by other processes and applied to this process's leaderboards.");
  out += fmt::format("glintmask_rank_index_applied_total {}\n", sync ? sync->Applied() : 0);
  // The lag and applied families are written either way, as 0 without a sync; these two describe
  // the feed itself, so they appear only when there is one.
  if (sync) {
    Family(out, "glintmask_rank_feed_listening", "gauge", "1 while the feed of other processes' scores is connected.");
    out += fmt::format("glintmask_rank_feed_listening {}\n", sync->Listening() ? 1 : 0);
    Family(out, "glintmask_rank_feed_delay_max_seconds", "gauge",
           "Longest delay so far from a score's commit in another process to this process's leaderboards.");
    out += fmt::format("glintmask_rank_feed_delay_max_seconds {}\n", Number(sync->MaxDelayMs() / 1000.0));
  }

  // One copy serves the four samples below, so they all come from the same call.
  PoolStats pool = service_.GetStorage().Pool();
  Family(out, "glintmask_db_pool_connections", "gauge", "Database connections in the pool.");
  out += fmt::format("glintmask_db_pool_connections {}\n", pool.connections);
  Family(out, "glintmask_db_pool_waiting", "gauge", "Borrowers waiting for a database connection now.");
  out += fmt::format("glintmask_db_pool_waiting {}\n", pool.waiting);
  Family(out, "glintmask_db_pool_waits_total", "counter", "Borrows of a database connection that found every one in use.");
  out += fmt::format("glintmask_db_pool_waits_total {}\n", pool.waits);
  Family(out, "glintmask_db_pool_wait_seconds_total", "counter", "Time spent waiting for a database connection.");
  out += fmt::format("glintmask_db_pool_wait_seconds_total {}\n", Number(pool.wait_seconds));

  if (access_log_dropped_) {
    Family(out, "glintmask_access_log_dropped_total", "counter", "Access-log lines dropped because the log could not keep up.");
    out += fmt::format("glintmask_access_log_dropped_total {}\n", access_log_dropped_());
  }
  return out;
}

// The handler keeps a reference to the metrics, which must outlive the route. It renders on the
// event loop, so a slow callback or counter read in Render would delay other requests there.
void InstallMetricsRoute(Router& router, const ServerMetrics& metrics) {
  router.Add(Route{"/metrics", false, {"GET", "HEAD"}, Execution::EventLoop, [&metrics](const HttpRequest&, Respond respond) {
                     HttpReply r;
                     r.content_type = "text/plain; version=0.0.4; charset=utf-8";
                     // A cached answer would make the counters seem to stand still between
                     // scrapes.
                     r.headers.emplace_back("Cache-Control", "no-store");
                     r.body = metrics.Render();
                     respond(std::move(r));
                   }});
}

}  // namespace glintmask::server
