// Several server processes over one PostgreSQL database: every process answers the boards and own
// ranks of a brute-force ranking of the stored scores, whichever process took each score; a
// process started late catches up; a process killed under load loses no acknowledged score and
// the others keep serving; PostgreSQL stopped and started again under load loses nothing
// acknowledged and counts nothing refused.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <httplib.h>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "leaderboards.hpp"
#include "rank_sync.hpp"
#include "score_feed_postgres.hpp"
#include "test_support.hpp"

namespace glintmask::server::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One instant in two forms: the text each server is started with, and the microseconds the test
// derives its windows from. 12:00 at +07:00 is 05:00 UTC, or 1710046800 seconds after the epoch,
// so the two must change together.
constexpr const char* kFakeNow = "2024-03-10T12:00:00+07:00";
constexpr TimeUs kFakeNowUs = 1710046800LL * kMicrosPerSecond;

// One glintmask-server process; its stderr goes to a file (a pipe nobody reads would fill and
// stall it).
class Node {
 public:
  // Blocks until the child prints a line or 60 seconds pass. The port is read after the last colon
  // of the listening line, which turns a request for port 0 into a usable number; any other
  // outcome leaves Port() at 0.
  Node(const std::string& db_url, const fs::path& dir, const std::string& name, std::vector<std::string> extra = {},
       const std::string& listen = "127.0.0.1:0")
      : log_(dir / (name + ".log")) {
    // The shell takes the binary as $0 and the flags as $@, then replaces itself through exec, so
    // the child's process id becomes the server's and a SIGKILL hits the server, not a shell in
    // front of it.
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>>\"$GM_LOG\"", GLINTMASK_SERVER_BINARY,
                                     "--listen", listen, "--database", db_url, "--data-dir", (dir / name).string(),
                                     "--rate-limit", "0", "--score-auth", "optional", "--fake-now", kFakeNow,
                                     "--default-max-score", "1000000000", "--threads", "2"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    // The variable belongs to the whole test process and the child inherits it at launch, so it is
    // set before each start, and nodes have to be constructed one at a time.
    setenv("GM_LOG", log_.c_str(), 1);
    proc_ = std::make_unique<ChildProcess>(argv, false);
    auto line = proc_->ReadLine(60000);
    if (line && line->find("listening on") != std::string::npos) port_ = std::stoi(line->substr(line->rfind(':') + 1));
  }
  int Port() const { return port_; }
  ChildProcess& Proc() { return *proc_; }
  std::string Log() const { return ReadFile(log_); }

 private:
  fs::path log_;
  std::unique_ptr<ChildProcess> proc_;
  int port_ = 0;
};

// Opens a new connection for each request. A transport failure returns the HttpResult as
// constructed, and a body that isn't JSON gives a discarded value instead of an exception, so
// polling callers can just try again.
HttpResult Call(int port, const std::string& path, const std::string& body) {
  httplib::Client c("127.0.0.1", port);
  c.set_read_timeout(60);
  c.set_connection_timeout(10);
  HttpResult out;
  auto r = c.Post(path, body, "application/x-www-form-urlencoded");
  if (!r) return out;
  out.status = r->status;
  out.body = r->body;
  out.json = nlohmann::json::parse(r->body, nullptr, false);
  return out;
}

std::vector<ScoreRow> StoredScores(Storage& s) {
  std::vector<ScoreRow> out;
  s.ForEachScore(std::numeric_limits<TimeUs>::min(), std::numeric_limits<TimeUs>::max(),
                 [&](const ScoreRow& r) { out.push_back(r); });
  return out;
}

// The board of a window worked out the slow way: each player's best score (the higher, then the
// earlier, then the one stored first), all of them sorted.
struct Ranking {
  std::vector<ScoreRow> order;
  std::map<std::int64_t, std::size_t> place;  // player -> 0-based place
};
// Takes rows with from <= created_at < to, keeps one best row per player and sorts those by the
// same comparison. Unique ids settle the last tie, so places are never shared: for three players
// with 40 points each, at time 5 (id 9), time 5 (id 7) and time 3 (id 12), the order is 12, 7, 9.
Ranking BruteForce(const std::vector<ScoreRow>& rows, TimeUs from, TimeUs to) {
  auto before = [](const ScoreRow& a, const ScoreRow& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.created_at != b.created_at) return a.created_at < b.created_at;
    return a.id < b.id;
  };
  std::map<std::int64_t, ScoreRow> best;
  for (const ScoreRow& r : rows) {
    if (r.created_at < from || r.created_at >= to) continue;
    auto [it, fresh] = best.try_emplace(r.player_id, r);
    if (!fresh && before(r, it->second)) it->second = r;
  }
  Ranking out;
  for (auto& [p, r] : best) out.order.push_back(r);
  std::sort(out.order.begin(), out.order.end(), before);
  for (std::size_t i = 0; i < out.order.size(); ++i) out.place[out.order[i].player_id] = i;
  return out;
}

struct Windows {
  std::vector<std::pair<std::string, std::pair<TimeUs, TimeUs>>> list;
};
// For the fake day the monthly window runs from 1 March to 1 April in WIB. The event window comes
// from Leaderboards itself, so its bounds are taken as given here.
Windows BoardWindows(const EventRow& event) {
  return Windows{{{"all", {std::numeric_limits<TimeUs>::min(), std::numeric_limits<TimeUs>::max()}},
                  {"monthly", WibMonthWindow(kFakeNowUs)},
                  {"event", Leaderboards::EventWindow(event)}}};
}

// Where a process's boards differ from the brute-force ranking of `rows` ("" when they agree):
// the top entries and every player's own rank on each board.
std::string Differences(int port, const std::vector<std::int64_t>& players, const std::vector<ScoreRow>& rows,
                        const Windows& windows, const std::map<std::int64_t, std::string>& names) {
  std::ostringstream out;
  for (const auto& [filter, window] : windows.list) {
    Ranking want = BruteForce(rows, window.first, window.second);
    for (std::int64_t p : players) {
      HttpResult r = Call(port, "/api/get_leaderboard/highscore",
                          "id_player=" + std::to_string(p) + "&filter=" + filter);
      if (r.Status() != "true") return "port " + std::to_string(port) + ": " + filter + " board answered " + r.body;
      const auto& top = r.json["highscore"];
      // The tests here have at most 31 players, so the limit of 100 cuts nobody off. After a wrong
      // length the loop covers only the shorter of the two lists, to stay within both.
      std::size_t n = std::min<std::size_t>(100, want.order.size());
      if (top.size() != n) out << filter << ": " << top.size() << " entries, want " << n << "; ";
      for (std::size_t i = 0; i < std::min(n, top.size()); ++i) {
        const ScoreRow& w = want.order[i];
        if (top[i]["id_player"] != std::to_string(w.player_id) || top[i]["score"] != std::to_string(w.score) ||
            top[i]["ranking"] != std::to_string(i + 1) || top[i]["name"] != names.at(w.player_id)) {
          out << filter << " place " << i + 1 << ": " << top[i].dump() << ", want player " << w.player_id << " score "
              << w.score << "; ";
          break;
        }
      }
      // A player without a score in the window is expected to get a dash for rank and score alike.
      // Otherwise the 0-based place gains one: place 0 is rank 1.
      auto it = want.place.find(p);
      std::string rank = it == want.place.end() ? "-" : std::to_string(it->second + 1);
      std::string score = it == want.place.end() ? "-" : std::to_string(want.order[it->second].score);
      const auto& mine = r.json["myranking"];
      if (mine["ranking"] != rank || mine["score"] != score)
        out << filter << " own rank of " << p << ": " << mine.dump() << ", want " << rank << "/" << score << "; ";
      if (out.tellp() > 0) return "port " + std::to_string(port) + ": " + out.str();
    }
  }
  return "";
}

std::map<std::int64_t, std::string> Names(Storage& db) {
  std::map<std::int64_t, std::string> out;
  db.ForEachPlayer([&](PlayerRow&& p) { out[p.id] = p.name; });
  return out;
}

// Waits (generously) until every process agrees with the stored scores; the last differences.
std::string AwaitAgreement(const std::vector<int>& ports, const std::vector<std::int64_t>& players, Storage& db,
                           const Windows& windows, int timeout_ms = 30000) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string diff;
  do {
    // Both are read again in each round, so scores stored during the wait count too. Names come
    // second because a player is stored before its scores, so each ranked player has a name to
    // look up.
    std::vector<ScoreRow> rows = StoredScores(db);
    std::map<std::int64_t, std::string> names = Names(db);
    diff.clear();
    for (int port : ports) {
      diff = Differences(port, players, rows, windows, names);
      // Leaving at the first port that differs keeps its text in diff; a later port that agrees
      // would overwrite it with an empty string.
      if (!diff.empty()) break;
    }
    if (diff.empty()) return diff;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (Clock::now() < deadline);
  return diff;
}

std::string ScoreBody(std::int64_t player, int game, std::int64_t score) {
  return "id_player=" + std::to_string(player) + "&id_game=" + std::to_string(game) +
         "&score=" + std::to_string(score);
}

// A campaign database: players (a few with February scores, outside the month's board) and an
// event around the fake day.
struct Campaign {
  // Times are offsets from noon on 10 March: players date from 30 January, and the first six score
  // 900 to 905 on 9 February, which only the board over all time counts. The event's id is filled
  // in after the insert returns it.
  explicit Campaign(std::unique_ptr<Storage> s) : storage(std::move(s)) {
    for (int i = 0; i < 24; ++i)
      players.push_back(*storage->InsertPlayer("Pemain" + std::to_string(i), "Bali", kFakeNowUs - 40 * 86400 * kMicrosPerSecond));
    std::vector<ScoreRow> february;
    for (int i = 0; i < 6; ++i)
      february.push_back(ScoreRow{0, players[static_cast<size_t>(i)], 12, 900 + i, kFakeNowUs - 30LL * 86400 * kMicrosPerSecond});
    storage->InsertScores(february);
    event = EventRow{0, "Pesta", CivilDate{2024, 3, 9}, CivilDate{2024, 3, 11}};
    event.id = storage->InsertEvent(event);
  }
  std::unique_ptr<Storage> storage;
  std::vector<std::int64_t> players;
  EventRow event;
};

// Clients that send scores to the given ports until stopped, each score unique, and keep what
// was acknowledged and what was refused.
class Load {
 public:
  // Client t keeps to one port and one player, both by remainder: twelve clients over three ports
  // make four per process. The lists are copied into each thread because the constructor's
  // parameters end before the threads do.
  Load(std::vector<int> ports, std::vector<std::int64_t> players, int clients) {
    for (int t = 0; t < clients; ++t) {
      threads_.emplace_back([this, ports, players, t] {
        int port = ports[static_cast<size_t>(t) % ports.size()];
        std::int64_t player = players[static_cast<size_t>(t) % players.size()];
        httplib::Client c("127.0.0.1", port);
        c.set_keep_alive(true);
        c.set_tcp_nodelay(true);
        c.set_read_timeout(60);
        for (std::int64_t n = 0; !stop_.load(); ++n) {
          // Client 2 sends 3000000, 3000001 and so on, which stays distinct from client 3 for a
          // million sends. n also grows after a refusal, so a refused score isn't sent again, and
          // finding one in the database means it was counted in spite of the refusal.
          std::int64_t score = (t + 1) * 1'000'000 + n;
          auto r = c.Post("/api/post_score/submit", ScoreBody(player, 13, score), "application/x-www-form-urlencoded");
          if (!r) {
            ++lost_;
            break;  // the process is gone: nothing after this from this client
          }
          std::lock_guard lock(mu_);
          if (r->status == 200 && r->body.find("\"status\":\"true\"") != std::string::npos) {
            acknowledged_.emplace(player, score);
            ++acked_by_port_[port];
          } else {
            refusals_.push_back(r->body);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }
      });
    }
  }
  ~Load() { Stop(); }
  // Each client finishes the request it has under way, so its answer is recorded before the join
  // returns. Calling this twice is fine, as joined threads are skipped, and the destructor relies
  // on that when a failed ASSERT ends a test early.
  void Stop() {
    stop_ = true;
    for (auto& t : threads_)
      if (t.joinable()) t.join();
  }
  std::size_t AckedBy(int port) {
    std::lock_guard lock(mu_);
    return acked_by_port_[port];
  }
  std::size_t Acked() {
    std::lock_guard lock(mu_);
    return acknowledged_.size();
  }
  std::vector<std::string> Refusals() {
    std::lock_guard lock(mu_);
    return refusals_;
  }
  // The tests read these two containers directly only after Stop, when no client writes them;
  // during a run the locking accessors are needed.
  std::set<std::pair<std::int64_t, std::int64_t>> acknowledged_;
  std::vector<std::string> refusals_;
  std::atomic<int> lost_{0};

 private:
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::map<int, std::size_t> acked_by_port_;
  std::vector<std::thread> threads_;
};

// Tries the condition before looking at the deadline, so it runs at least once and again after the
// last sleep. A slow condition, such as an HTTP call, can carry the wait past timeout_ms.
bool WaitFor(const std::function<bool()>& cond, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!cond()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Recognizes rows sent by Load by size: its smallest score is 1000000, while the campaign's own
// stop at 905. The pairs have the form kept in acknowledged_.
std::set<std::pair<std::int64_t, std::int64_t>> LoadScoresIn(const std::vector<ScoreRow>& rows) {
  std::set<std::pair<std::int64_t, std::int64_t>> out;
  for (const ScoreRow& r : rows)
    if (r.score >= 1'000'000) out.emplace(r.player_id, r.score);
  return out;
}

class Cluster : public ::testing::Test {
 protected:
  void SetUp() override { GM_REQUIRE_BACKEND(Backend::Postgres); }
};

TEST_F(Cluster, EveryProcessAnswersTheBruteForceRankingAndALateOneCatchesUp) {
  TestDatabase db(Backend::Postgres);
  Campaign campaign(db.Open());
  std::vector<std::unique_ptr<Node>> nodes;
  for (int i = 0; i < 3; ++i) {
    nodes.push_back(std::make_unique<Node>(db.Url(), db.Dir(), "n" + std::to_string(i)));
    ASSERT_GT(nodes.back()->Port(), 0) << nodes.back()->Log();
  }
  std::vector<int> ports;
  for (auto& n : nodes) ports.push_back(n->Port());

  // Players registered on one process score on the others.
  std::vector<std::int64_t> players = campaign.players;
  for (int i = 0; i < 6; ++i) {
    HttpResult r = Call(ports[static_cast<size_t>(i) % 3], "/api/register/register_post",
                        "t_name=Baru" + std::to_string(i) + "&t_prov=Aceh&t_tnc=1");
    ASSERT_EQ(r.Status(), "true") << r.body;
    players.push_back(std::stoll(r.json["data"][0]["id_player"].get<std::string>()));
  }
  // Scores to each process in turn, from a small range so that ties are common.
  std::mt19937 rng(19);
  for (int i = 0; i < 300; ++i) {
    std::int64_t p = players[rng() % players.size()];
    HttpResult r = Call(ports[static_cast<size_t>(i) % 3], "/api/post_score/submit",
                        ScoreBody(p, 12 + static_cast<int>(rng() % 6), static_cast<std::int64_t>(rng() % 40)));
    ASSERT_EQ(r.Status(), "true") << r.body;
  }
  Windows windows = BoardWindows(campaign.event);
  EXPECT_EQ(AwaitAgreement(ports, players, *campaign.storage, windows), "");

  // A new best on one process shows on the others.
  auto t0 = Clock::now();
  ASSERT_EQ(Call(ports[0], "/api/post_score/submit", ScoreBody(players[3], 14, 5000)).Status(), "true");
  for (int port : {ports[1], ports[2]}) {
    EXPECT_TRUE(WaitFor(
        [&] {
          HttpResult r = Call(port, "/api/get_leaderboard/highscore", "id_player=" + std::to_string(players[3]) + "&filter=all");
          return r.json.is_object() && r.json["highscore"][0]["score"] == "5000";
        },
        10000));
  }
  // Printed, not asserted: the time includes the submit itself and the polling of both processes
  // in turn, with sleeps of 20 ms between tries.
  std::printf("[cluster] a new best showed on the other two processes after %.1f ms\n",
              std::chrono::duration<double, std::milli>(Clock::now() - t0).count());

  // Registered on one process, scoring on a second: the third, never asked about the player,
  // shows the name.
  HttpResult fresh = Call(ports[0], "/api/register/register_post", "t_name=Sendiri&t_prov=Papua&t_tnc=1");
  ASSERT_EQ(fresh.Status(), "true") << fresh.body;
  std::string fresh_id = fresh.json["data"][0]["id_player"].get<std::string>();
  ASSERT_EQ(Call(ports[1], "/api/post_score/submit", ScoreBody(std::stoll(fresh_id), 13, 9999)).Status(), "true");
  EXPECT_TRUE(WaitFor(
      [&] {
        // Asks as players[0], since a request naming the new player could itself lead the process
        // to look that player up and so hide a name that never arrived.
        HttpResult r = Call(ports[2], "/api/get_leaderboard/highscore", "id_player=" + std::to_string(players[0]) + "&filter=all");
        return r.json.is_object() && r.json["highscore"][0]["id_player"] == fresh_id && r.json["highscore"][0]["name"] == "Sendiri";
      },
      10000));

  // A process started after all this knows every score and takes new ones that the others rank.
  nodes.push_back(std::make_unique<Node>(db.Url(), db.Dir(), "late"));
  ASSERT_GT(nodes.back()->Port(), 0) << nodes.back()->Log();
  ports.push_back(nodes.back()->Port());
  // Compared once, without waiting: a process that reports it is listening must already hold the
  // earlier scores.
  EXPECT_EQ(Differences(ports[3], players, StoredScores(*campaign.storage), windows, Names(*campaign.storage)), "");
  // Gives 30 to 49: the last ten beat any random score, which ended at 39, while players[3] keeps
  // its 5000.
  for (int i = 0; i < 20; ++i)
    ASSERT_EQ(Call(ports[3], "/api/post_score/submit", ScoreBody(players[static_cast<size_t>(i)], 15, 30 + i)).Status(), "true");
  EXPECT_EQ(AwaitAgreement(ports, players, *campaign.storage, windows), "");

  // Rows written without a notice (a bulk load) reach every board by the periodic catch-up.
  std::int64_t next_id = campaign.storage->MaxScoreId() + 1;
  std::vector<ScoreRow> bulk;
  for (int i = 0; i < 5; ++i)
    bulk.push_back(ScoreRow{next_id + i, players[static_cast<size_t>(i)], 16, 6000 + i, kFakeNowUs + i});
  campaign.storage->BulkInsert({}, bulk);
  EXPECT_EQ(AwaitAgreement(ports, players, *campaign.storage, windows, 60000), "");
}

TEST_F(Cluster, KillNineOfThreeUnderLoadLosesNoAcknowledgedScoreAndTheOthersServe) {
  TestDatabase db(Backend::Postgres);
  Campaign campaign(db.Open());
  std::vector<std::unique_ptr<Node>> nodes;
  std::vector<int> ports;
  for (int i = 0; i < 3; ++i) {
    nodes.push_back(std::make_unique<Node>(db.Url(), db.Dir(), "n" + std::to_string(i)));
    ASSERT_GT(nodes.back()->Port(), 0) << nodes.back()->Log();
    ports.push_back(nodes.back()->Port());
  }
  Load load(ports, campaign.players, 12);
  ASSERT_TRUE(WaitFor([&] { return load.AckedBy(ports[0]) > 1000; }, 60000));
  nodes[0]->Proc().Signal(SIGKILL);
  // 128 + 9 = 137 stands for death by the signal, not an exit. The survivors' counts are read
  // after this, so their next 500 acknowledgements come with the process gone.
  EXPECT_EQ(nodes[0]->Proc().Wait(10000), 128 + SIGKILL);
  std::size_t acked_1 = load.AckedBy(ports[1]), acked_2 = load.AckedBy(ports[2]);
  // The other two go on taking scores.
  EXPECT_TRUE(WaitFor([&] { return load.AckedBy(ports[1]) > acked_1 + 500 && load.AckedBy(ports[2]) > acked_2 + 500; }, 60000));
  load.Stop();

  std::vector<ScoreRow> rows = StoredScores(*campaign.storage);
  auto stored = LoadScoresIn(rows);
  std::size_t missing = 0;
  // Only acknowledged scores have to be found. A score may be stored without an acknowledgement if
  // the kill fell between its commit and the answer.
  for (const auto& a : load.acknowledged_) missing += stored.count(a) ? 0 : 1;
  std::printf("[cluster] kill -9 of one of three: %zu acknowledged, %zu stored, %zu acknowledged but missing\n",
              load.acknowledged_.size(), stored.size(), missing);
  EXPECT_EQ(missing, 0u);
  // The streamed message is evaluated only on failure, when the list has an entry, so front()
  // isn't called on an empty vector.
  EXPECT_TRUE(load.refusals_.empty()) << load.refusals_.front();
  EXPECT_EQ(AwaitAgreement({ports[1], ports[2]}, campaign.players, *campaign.storage, BoardWindows(campaign.event)), "")
      << nodes[1]->Log();
}

TEST_F(Cluster, ReusePortLetsProcessesShareOneAddress) {
  TestDatabase db(Backend::Postgres);
  Campaign campaign(db.Open());
  // A free port: bound once by a process of its own, then shared.
  Node first(db.Url(), db.Dir(), "a", {"--reuse-port"});
  ASSERT_GT(first.Port(), 0) << first.Log();
  std::string listen = "127.0.0.1:" + std::to_string(first.Port());
  Node second(db.Url(), db.Dir(), "b", {"--reuse-port"}, listen);
  EXPECT_EQ(second.Port(), first.Port()) << second.Log();
  // Without the option the address stays taken.
  Node third(db.Url(), db.Dir(), "c", {}, listen);
  EXPECT_EQ(third.Port(), 0);
  EXPECT_EQ(third.Proc().Wait(30000), 1);
  EXPECT_NE(third.Log().find("cannot listen"), std::string::npos) << third.Log();

  // Scores through the shared address land on both processes' boards whichever took them; with
  // one process gone, the other serves the address alone.
  for (int i = 0; i < 40; ++i)
    ASSERT_EQ(Call(first.Port(), "/api/post_score/submit", ScoreBody(campaign.players[static_cast<size_t>(i) % 24], 16, i)).Status(),
              "true");
  // SIGKILL leaves no orderly shutdown in which scores could be handed over, so the second process
  // must get them from what was already committed.
  first.Proc().Signal(SIGKILL);
  first.Proc().Wait(10000);
  EXPECT_EQ(AwaitAgreement({second.Port()}, campaign.players, *campaign.storage, BoardWindows(campaign.event)), "");
}

// A PostgreSQL cluster of the test's own, which it may stop and start again (the shared test
// cluster must stay up for the other tests).
class PrivatePostgres {
 public:
  PrivatePostgres() : dir_(MakeTempDir("pg")) {
    port_ = UnusedPort();
    Start();
  }
  // PostgreSQL is stopped before its directory is removed, and the error_code overload keeps a
  // failed removal from throwing out of the destructor.
  ~PrivatePostgres() {
    Stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Start() {
    RunResult r = Script({});
    auto at = r.out.find("GLINTMASK_TEST_POSTGRES_URL=");
    if (r.status != 0 || at == std::string::npos) throw std::runtime_error("start-postgres failed: " + r.err);
    std::string url = r.out.substr(at + 28);
    url = url.substr(0, url.find('\n'));
    // url_ is empty only before the first start. Later the address may not change, because running
    // servers keep the URL they were launched with.
    if (!url_.empty() && url != url_) throw std::runtime_error("the cluster came back on another port: " + url);
    url_ = url;
    port_ = std::stoi(url.substr(url.rfind(':') + 1, url.rfind('/') - url.rfind(':') - 1));
  }
  void Stop() { Script({"--stop"}); }
  const std::string& Url() const { return url_; }

 private:
  // env sets the variables for this run only. The same directory goes into each call, so a stop or
  // restart reaches this cluster and not the shared one.
  RunResult Script(std::vector<std::string> args) {
    std::vector<std::string> argv = {"/usr/bin/env", "GLINTMASK_PG_DIR=" + dir_.string(),
                                     "GLINTMASK_PG_PORT=" + std::to_string(port_), "GLINTMASK_PG_DB=outage",
                                     GLINTMASK_SOURCE_DIR "/scripts/start-postgres"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv, 120000);
  }
  // A port no one listens on now: the kernel's pick for a socket bound to port 0, let go again
  // for PostgreSQL to take (a fixed guess from the process id collided with other listeners).
  static int UnusedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    // The zeroed address asks for port 0, and getsockname reads back the kernel's choice in
    // network byte order. If any step fails, port stays 0, and the socket is closed before the
    // exception.
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      port = ntohs(addr.sin_port);
    if (fd >= 0) close(fd);
    if (port == 0) throw std::runtime_error("no free port for the private PostgreSQL");
    return port;
  }
  fs::path dir_;
  int port_;
  std::string url_;
};

TEST_F(Cluster, PostgresStoppedAndStartedAgainUnderLoadLosesNothingAndCountsNoRefusal) {
  PrivatePostgres pg;
  auto dir = MakeTempDir("outage");
  auto storage = OpenStorage(pg.Url(), 2);
  storage->Migrate();
  Campaign campaign(std::move(storage));
  std::vector<std::unique_ptr<Node>> nodes;
  std::vector<int> ports;
  for (int i = 0; i < 3; ++i) {
    nodes.push_back(std::make_unique<Node>(pg.Url(), dir, "n" + std::to_string(i)));
    ASSERT_GT(nodes.back()->Port(), 0) << nodes.back()->Log();
    ports.push_back(nodes.back()->Port());
  }
  Load load(ports, campaign.players, 12);
  ASSERT_TRUE(WaitFor([&] { return load.Acked() > 2000; }, 60000));
  pg.Stop();
  // While the database is away, scores are refused with a reason.
  EXPECT_TRUE(WaitFor([&] { return load.Refusals().size() > 30; }, 30000));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  pg.Start();
  // Read after the restart, so earlier acknowledgements can't satisfy the wait. The 500 more are
  // asked of each process, since a total would hide one that never recovers.
  std::vector<std::size_t> before;
  for (int port : ports) before.push_back(load.AckedBy(port));
  // Every process takes scores again, without a restart.
  EXPECT_TRUE(WaitFor(
      [&] {
        for (size_t i = 0; i < ports.size(); ++i)
          if (load.AckedBy(ports[i]) < before[i] + 500) return false;
        return true;
      },
      60000))
      << nodes[0]->Log();
  load.Stop();

  auto stored = LoadScoresIn(StoredScores(*campaign.storage));
  std::size_t missing = 0, unacknowledged = 0;
  for (const auto& a : load.acknowledged_) missing += stored.count(a) ? 0 : 1;
  // With lost_ at 0, each score was either acknowledged or refused, so a stored one without an
  // acknowledgement is one whose client was told it failed.
  for (const auto& s : stored) unacknowledged += load.acknowledged_.count(s) ? 0 : 1;
  std::vector<std::string> refusals = load.Refusals();
  std::size_t clear = static_cast<std::size_t>(std::count_if(refusals.begin(), refusals.end(), [](const std::string& b) {
    return b.find("\"code\":\"storage_unavailable\"") != std::string::npos && b.find("\"status\":\"false\"") != std::string::npos;
  }));
  std::printf("[cluster] database stopped and started: %zu acknowledged, %zu refused (%zu with the reason), %zu stored, "
              "%zu acknowledged but missing, %zu stored but refused\n",
              load.acknowledged_.size(), refusals.size(), clear, stored.size(), missing, unacknowledged);
  EXPECT_EQ(missing, 0u);
  EXPECT_EQ(unacknowledged, 0u);
  EXPECT_EQ(clear, refusals.size()) << (refusals.empty() ? "" : refusals.front());
  EXPECT_EQ(load.lost_.load(), 0);
  EXPECT_EQ(AwaitAgreement(ports, campaign.players, *campaign.storage, BoardWindows(campaign.event)), "")
      << nodes[1]->Log();
  // The servers keep their data and logs under dir, so their Node objects go before it is removed.
  nodes.clear();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// A feed whose connection the test breaks: what RankSync does after a loss, without a database.
class ScriptedFeed : public ScoreFeed {
 public:
  // Held through a shared_ptr because RankSync owns the feed while the test goes on steering it
  // from another thread; mu guards the fields for both.
  struct Shared {
    std::mutex mu;
    std::vector<ScoreRow> stored;   // the database
    std::vector<ScoreRow> pushed;   // notices waiting for the listener
    bool down = false;              // the database is away
    int connects = 0;
  };
  explicit ScriptedFeed(std::shared_ptr<Shared> s) : s_(std::move(s)) {}
  void Connect(bool) override {
    std::lock_guard lock(s_->mu);
    if (s_->down) throw StorageError("down");
    ++s_->connects;
  }
  // Marks are the count of stored rows seen.
  std::string CatchUp(const std::string& since, const std::function<void(const ScoreRow&)>& fn) override {
    // With three rows stored, the mark "2" replays only the third and returns "3", while an empty
    // mark starts at the first. fn runs with mu held, so it must not lock that mutex.
    std::lock_guard lock(s_->mu);
    if (s_->down) throw StorageError("down");
    std::size_t from = since.empty() ? 0 : std::stoul(since);
    for (std::size_t i = from; i < s_->stored.size(); ++i) fn(s_->stored[i]);
    return std::to_string(s_->stored.size());
  }
  // Ignores its timeout and polls about every 2 ms. The loss is checked first, so notices still
  // queued when down is set stay undelivered. The batch is swapped out under the lock but passed
  // on after its release, leaving fn free to block.
  void Wait(std::chrono::milliseconds, const Batch& fn) override {
    std::vector<ScoreRow> batch;
    {
      std::lock_guard lock(s_->mu);
      if (s_->down) throw StorageError("lost");
      batch.swap(s_->pushed);
    }
    if (!batch.empty()) fn(std::move(batch), SystemClock().Now());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

 private:
  std::shared_ptr<Shared> s_;
};

TEST(RankSyncWithAScriptedFeed, ScoresCommittedWhileTheFeedWasLostArriveOnceItIsBack) {
  auto shared = std::make_shared<ScriptedFeed::Shared>();
  auto row = [](std::int64_t id) { return ScoreRow{id, id % 7, 12, id * 10, id}; };
  shared->stored = {row(1), row(2)};
  // Rows are applied while the test thread looks on, hence the mutex. Both this and the set are
  // declared before sync, whose callback refers to them, so they outlive it.
  std::mutex mu;
  std::set<std::int64_t> applied;
  RankSync sync(std::make_unique<ScriptedFeed>(shared), nullptr, [&](const std::vector<ScoreRow>& rows) {
    std::lock_guard lock(mu);
    for (const ScoreRow& r : rows) applied.insert(r.id);
  }, std::chrono::hours(1));
  std::set<std::int64_t> loaded;
  sync.Load([&](const ScoreRow& r) { loaded.insert(r.id); });
  EXPECT_EQ(loaded, (std::set<std::int64_t>{1, 2}));
  sync.Start();
  auto has = [&](std::int64_t id) {
    std::lock_guard lock(mu);
    return applied.count(id) > 0;
  };
  {
    std::lock_guard lock(shared->mu);
    shared->stored.push_back(row(3));
    shared->pushed.push_back(row(3));
  }
  EXPECT_TRUE(WaitFor([&] { return has(3); }, 10000));
  EXPECT_TRUE(sync.Listening());
  // The feed is lost; scores committed meanwhile are never pushed to this process.
  {
    // The loss and the two new rows come under one lock, so no catch-up can see 4 or 5 before the
    // feed is down. That makes the later check that 4 is absent independent of timing.
    std::lock_guard lock(shared->mu);
    shared->down = true;
    shared->stored.push_back(row(4));
    shared->stored.push_back(row(5));
  }
  EXPECT_TRUE(WaitFor([&] { return !sync.Listening(); }, 10000));
  EXPECT_GT(sync.LagSeconds(), 0.0);
  EXPECT_FALSE(has(4));
  {
    std::lock_guard lock(shared->mu);
    shared->down = false;
  }
  // 4 and 5 were never put in pushed, so only CatchUp after a reconnect can deliver them.
  EXPECT_TRUE(WaitFor([&] { return has(4) && has(5) && sync.Listening(); }, 10000));
  EXPECT_EQ(sync.LagSeconds(), 0.0);
  // The sync still runs, so connects is read under the lock, which is released before sync is
  // destroyed because it was declared later.
  std::lock_guard lock(shared->mu);
  EXPECT_GE(shared->connects, 2);
}

// The notices that carry committed scores between processes.
TEST(ScoreNotices, RoundTripInPiecesPostgresTakesAndRefuseGarbage) {
  std::vector<ScoreRow> rows;
  for (int i = 0; i < 1000; ++i) rows.push_back(ScoreRow{1000000 + i, 7 * i, 12 + i % 6, 999999 - i, 1710046800123456LL + i});
  // By default PostgreSQL takes only notify payloads shorter than 8000 bytes, so the rows must be
  // split. Each piece repeats the instance and sending time and decodes alone; joined in order,
  // the pieces give the rows in their first sequence.
  std::vector<std::string> notices = EncodeScoreNotices("abc", 1710046800999999LL, rows);
  EXPECT_GT(notices.size(), 1u);
  std::vector<ScoreRow> back;
  for (const std::string& n : notices) {
    EXPECT_LT(n.size(), 8000u);
    auto d = DecodeScoreNotice(n);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->instance, "abc");
    EXPECT_EQ(d->sent_at, 1710046800999999LL);
    back.insert(back.end(), d->rows.begin(), d->rows.end());
  }
  ASSERT_EQ(back.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_TRUE(back[i].id == rows[i].id && back[i].player_id == rows[i].player_id && back[i].game_id == rows[i].game_id &&
                back[i].score == rows[i].score && back[i].created_at == rows[i].created_at);
  // Measured against abc,5;1,2,3,4,5, each of these breaks the shape: a header that is missing or
  // incomplete, text where a number belongs, a row of four or six fields, or a trailing separator,
  // which is not taken for an empty row.
  for (const char* bad : {"", ";1,2,3,4,5", "abc;1,2,3,4,5", ",5;1,2,3,4,5", "abc,x;1,2,3,4,5", "abc,5;1,2,3,4",
                          "abc,5;1,2,3,4,5,6", "abc,5;1,2,x,4,5", "abc,5;1,2,3,4,5;"})
    EXPECT_FALSE(DecodeScoreNotice(bad)) << bad;
}

}  // namespace
}  // namespace glintmask::server::testing
