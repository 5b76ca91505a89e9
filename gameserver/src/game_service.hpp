// What each endpoint does, apart from HTTP: takes the decoded form, checks every value, reads or
// writes through the storage and the leaderboards, and renders the JSON answer.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include "clock.hpp"
#include "leaderboards.hpp"
#include "player_directory.hpp"
#include "rank_sync.hpp"
#include "rate_limiter.hpp"
#include "score_counters.hpp"
#include "score_writer.hpp"
#include "sign_in.hpp"
#include "storage.hpp"
#include "validation.hpp"

namespace glintmask::server {

// Whether a score must carry the sign-in token of its player.
enum class ScoreAuth {
  Required,  // scores without the player's token are refused
  Optional,  // scores without a token are accepted (older games); a wrong token is still refused
};

struct ServiceOptions {
  std::size_t top_count = 100;
  // Highest accepted score per game ID; games not listed use default_max_score.
  std::map<int, std::int64_t> max_score;
  std::int64_t default_max_score = 1'000'000;
  // How long the event list read from the database is reused (admin changes show after this).
  TimeUs event_cache_us = kMicrosPerSecond;
  std::filesystem::path banner_dir;
  // Published version answered while none was set with `admin version set`.
  std::string builtin_version = "0.1.0";
  ScoreAuth score_auth = ScoreAuth::Required;
  // Registrations an hour from one client address (bursts of as many); <= 0: no limit.
  double registrations_per_hour = 20;
  // Failed logins a minute (bursts of as many) from one address and for one name; <= 0: no limit.
  double failed_logins_per_minute_per_address = 10;
  double failed_logins_per_minute_per_name = 5;
  // How long an ID that names no player is answered from memory before the database is asked
  // again (a player registered through another server on the same database shows after it).
  TimeUs unknown_player_cache_us = 5 * kMicrosPerSecond;
  // Score submissions a minute for one player (bursts of as many); <= 0: no limit.
  double scores_per_minute_per_player = 0;
};

struct Answer {
  int http_status = 200;
  std::string body;
  std::string content_type = "application/json; charset=utf-8";
  std::string code;  // the envelope's code of a refusal; empty on success
};

class GameService {
 public:
  GameService(std::unique_ptr<Storage> storage, std::shared_ptr<const Clock> clock, ServiceOptions options);
  ~GameService();

  // Loads the players and builds the leaderboards; call once before serving.
  void Start();
  // Finishes pending score commits; later score submissions fail.
  void Stop();

  // `peer` is the client's address, for the per-address limits.
  Answer Register(const Form& form, const std::string& peer);
  Answer Login(const Form& form, const std::string& peer);
  Answer ProvinceList();
  Answer Leaderboard(const Form& form);
  // Answers through `done`: at once when a value is refused, else from the score writer's thread
  // once the score is committed (or could not be).
  void SubmitScore(const Form& form, std::function<void(Answer)> done);
  Answer GameEvent();
  Answer Version();
  // `image_base` is the absolute address under which BannerImage files are served ("http://h/api/banners/").
  Answer BannerList(const std::string& image_base);
  Answer Profile(const Form& form);
  Answer GameMaster();
  // {"status":"true"}: the server is up and its storage answers.
  Answer Health();
  // The image file of a banner by its file name ("3.png"), opened for reading: only a regular file
  // of a listed banner, opened without following links. nullopt when there is none.
  struct BannerFile {
    int fd = -1;  // the caller closes it
    std::uint64_t size = 0;
    std::string content_type;
  };
  std::optional<BannerFile> OpenBannerImage(const std::string& file);

  // Failure answers of the HTTP layer, in the same envelope.
  static Answer Failure(int http_status, const std::string& code, const std::string& message);

  std::int64_t MaxScore(int game_id) const;
  Storage& GetStorage() { return *storage_; }
  Leaderboards& Boards() { return boards_; }
  const ScoreCounters& ScoreOutcomes() const { return score_outcomes_; }
  const PlayerDirectory& Players() const { return players_; }
  TimeUs Now() const { return clock_->Now(); }
  // What keeps the boards current with other processes' scores; null on a database of one process.
  const RankSync* Sync() const { return sync_.get(); }
  // Forget the cached event list (after an admin change in the same process).
  void InvalidateEvents();
  std::optional<EventRow> ActiveEvent(TimeUs now);

 private:
  std::optional<PlayerRow> KnownPlayer(std::int64_t id);
  // Scores committed by other processes: their players are learnt, then the boards take them.
  void ApplyScoresOfOthers(const std::vector<ScoreRow>& rows);
  // The profile of a player with a new sign-in token, as login and registration answer it.
  Answer SignedIn(const PlayerRow& player, const char* message);
  // The score of a valid form, or the answer that refuses it.
  std::variant<ScoreRow, Answer> CheckScoreForm(const Form& form);

  std::unique_ptr<Storage> storage_;
  std::shared_ptr<const Clock> clock_;
  ServiceOptions options_;
  PlayerDirectory players_;
  Leaderboards boards_;
  std::unique_ptr<RankSync> sync_;
  std::unique_ptr<ScoreWriter> writer_;
  SignInTokens tokens_;
  RateLimiter registrations_;
  RateLimiter failed_logins_by_address_;
  RateLimiter failed_logins_by_name_;
  RateLimiter scores_by_player_;
  ScoreCounters score_outcomes_;

  // IDs recently looked up and not found, with the (real) time of the lookup.
  std::mutex unknown_mutex_;
  std::unordered_map<std::int64_t, TimeUs> unknown_;

  std::mutex events_mutex_;
  std::vector<EventRow> events_;
  TimeUs events_read_at_ = 0;
  bool events_valid_ = false;
};

// The active event at `now`: the one whose WIB days hold now's date; if several do, the one that
// began last (then the highest ID).
std::optional<EventRow> PickActiveEvent(const std::vector<EventRow>& events, TimeUs now);

}  // namespace glintmask::server
