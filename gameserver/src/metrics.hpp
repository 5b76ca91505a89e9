// The server's metrics in the Prometheus text format (version 0.0.4), served at /metrics:
// requests by endpoint and status, their latency histograms, scores accepted and refused, the
// rank index's size and lag, and the database pool's waits. Counting a request takes a few
// relaxed atomic additions on the event loop; the text is rendered only when scraped.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "http_router.hpp"

namespace glintmask::server {

class GameService;

class ServerMetrics {
 public:
  // Upper bounds of the latency buckets, in seconds.
  static constexpr std::array<double, 14> kLatencyBuckets = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                             0.025,  0.05,    0.1,    0.25,  0.5,    1,     5};

  // `version` is told as glintmask_build_info (none when empty).
  explicit ServerMetrics(GameService& service, std::string version = "");
  ~ServerMetrics();
  ServerMetrics(const ServerMetrics&) = delete;
  ServerMetrics& operator=(const ServerMetrics&) = delete;

  // Counts one answered request (a RequestObserver).
  void Observe(const RequestRecord& record);
  // Open connections now, read at each scrape (the HTTP server is made after the metrics).
  void SetConnectionGauge(std::function<std::size_t()> open_connections);
  // Access-log lines dropped because the log could not keep up, read at each scrape.
  void SetAccessLogDropGauge(std::function<std::uint64_t()> dropped);
  // The whole exposition text.
  std::string Render() const;

  // The endpoint label of a request: its route's path; "other" for a path without a route,
  // "malformed" for a request refused before its path could be read.
  static std::string EndpointLabel(const RequestRecord& record);

 private:
  struct Endpoint;
  Endpoint& EndpointFor(const std::string& label);

  GameService& service_;
  const std::string version_;
  const double started_at_;  // UTC seconds since 1970
  std::function<std::size_t()> open_connections_;
  std::function<std::uint64_t()> access_log_dropped_;
  mutable std::shared_mutex endpoints_mutex_;
  std::unordered_map<std::string, std::unique_ptr<Endpoint>> endpoints_;
};

// GET /metrics.
void InstallMetricsRoute(Router& router, const ServerMetrics& metrics);

// One label value in the exposition format: backslash, double quote and newline escaped.
std::string EscapeLabelValue(std::string_view value);

}  // namespace glintmask::server
