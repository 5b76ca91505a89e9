/*
 * Turns decoded forms into JSON answers about players, scores, leaderboards, events, versions and
 * banners. A handler that takes a form unwraps its fields through GM_TRY and returns at the first
 * rejection; values that pass go to the storage, the player directory or the boards, and the
 * result is rendered in a common envelope. Scores take a longer path: checked at once, handed to
 * the writer and answered from its callback. Start creates that writer, so it must run before a
 * score is submitted.
 */
#include "game_service.hpp"

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "game_rules.hpp"

namespace glintmask::server {

namespace {
using Json = nlohmann::ordered_json;

// The status is the text "true" or "false", not a JSON boolean. Json keeps insertion order, so
// members added by a caller follow these three.
Json Envelope(bool ok, const std::string& code, const std::string& message) {
  Json j;
  j["status"] = ok ? "true" : "false";
  j["code"] = code;
  j["message"] = message;
  return j;
}

Answer JsonAnswer(std::string body) {
  Answer a;
  a.body = std::move(body);
  return a;
}

// Invalid UTF-8 in a stored name is replaced rather than making dump throw, so one bad row cannot
// fail a whole answer.
Answer Render(const Json& j) { return JsonAnswer(j.dump(-1, ' ', false, Json::error_handler_t::replace)); }

// A refusal by the rules keeps HTTP status 200; the client tells it by the envelope. The code is
// repeated in the Answer so that SubmitScore can count it without parsing the body.
Answer Rejected(const Rejection& r) {
  Answer a = Render(Envelope(false, r.code, r.message));
  a.code = r.code;
  return a;
}

Json ProfileJson(const PlayerRow& p) {
  Json j;
  j["id_player"] = std::to_string(p.id);
  j["name"] = p.name;
  j["kode"] = PlayerKode(p.id);
  j["prov"] = p.province;
  j["tnc"] = "1";
  return j;
}

// Ranks count from 0 inside and from 1 in the answer: rank 0 is sent as "1". A player without a
// standing gets "-" for both rank and score.
Json RankJson(const PlayerRow& p, const std::optional<RankIndex::Standing>& standing) {
  Json j;
  j["ranking"] = standing ? std::to_string(standing->rank + 1) : "-";
  j["id_player"] = std::to_string(p.id);
  j["name"] = p.name;
  j["score"] = standing ? std::to_string(standing->key.score) : "-";
  return j;
}

// Unwraps a Checked value or returns its rejection from the enclosing function.
#define GM_TRY(var, expr)                                              \
  auto var##_checked = (expr);                                          \
  if (auto* r = std::get_if<Rejection>(&var##_checked)) return Rejected(*r); \
  auto var = std::move(std::get<0>(var##_checked))

const char* ContentTypeOf(const std::string& ext) {
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "gif") return "image/gif";
  if (ext == "webp") return "image/webp";
  return nullptr;
}
}  // namespace

Answer GameService::Failure(int http_status, const std::string& code, const std::string& message) {
  Answer a = Render(Envelope(false, code, message));
  a.http_status = http_status;
  a.code = code;
  return a;
}

// Members are initialised in the order the class declares them, so storage_, options_ and players_
// must stay ahead of boards_, which is built from them. The limiters take a rate per second and a
// burst: 20 registrations an hour become 20 / 3600, about 0.0056 a second, with a burst of 20.
GameService::GameService(std::unique_ptr<Storage> storage, std::shared_ptr<const Clock> clock, ServiceOptions options)
    : storage_(std::move(storage)),
      clock_(std::move(clock)),
      options_(std::move(options)),
      boards_(*storage_, players_, options_.top_count),
      tokens_(*storage_),
      registrations_(options_.registrations_per_hour / 3600.0, options_.registrations_per_hour),
      failed_logins_by_address_(options_.failed_logins_per_minute_per_address / 60.0,
                                options_.failed_logins_per_minute_per_address),
      failed_logins_by_name_(options_.failed_logins_per_minute_per_name / 60.0, options_.failed_logins_per_minute_per_name),
      scores_by_player_(options_.scores_per_minute_per_player / 60.0, options_.scores_per_minute_per_player) {}

// Stops the writer and the feed while the members their callbacks use still exist.
GameService::~GameService() { Stop(); }

// Players are loaded before the boards, and the writer is made last, when the boards it is given
// are filled.
void GameService::Start() {
  storage_->ForEachPlayer([&](PlayerRow&& p) { players_.Put(p); });
  tokens_.Load();
  if (options_.score_auth == ScoreAuth::Optional)
    std::fprintf(stderr, "glintmask-server: scores without a sign-in token are accepted (--score-auth optional)\n");
  if (std::unique_ptr<ScoreFeed> feed = storage_->OpenScoreFeed()) {
    // Other server processes share the database: the boards load through the feed, so that the
    // feed knows what they hold and pushes or catches up everything after it.
    sync_ = std::make_unique<RankSync>(std::move(feed), storage_->OpenScoreFeed(),
                                       [this](const std::vector<ScoreRow>& rows) { ApplyScoresOfOthers(rows); });
    boards_.Load(clock_->Now(), [&](const std::function<void(const ScoreRow&)>& fn) { sync_->Load(fn); });
    sync_->Start();
  } else {
    boards_.Load(clock_->Now());
  }
  writer_ = std::make_unique<ScoreWriter>(*storage_, boards_);
#if defined(__GLIBC__)
  // Loading sorted every score once; give the memory of that back rather than hold it for good.
  malloc_trim(0);
#endif
}

// Either pointer may be null: both before Start, sync_ also on a database of one process. The
// destructor calls this again after an explicit Stop, so both calls have to bear repetition.
void GameService::Stop() {
  if (writer_) writer_->Stop();
  if (sync_) sync_->Stop();
}

// Players are learnt first and scores ranked second. A failed lookup is only logged and does not
// hold the scores back.
void GameService::ApplyScoresOfOthers(const std::vector<ScoreRow>& rows) {
  // Players registered through other processes, looked up together.
  std::vector<std::int64_t> unknown;
  for (const ScoreRow& s : rows)
    if (!players_.Get(s.player_id)) unknown.push_back(s.player_id);
  // unique drops only neighbouring repeats, hence the sort: 7, 3, 7 becomes 3, 7, 7 and then 3, 7.
  std::sort(unknown.begin(), unknown.end());
  unknown.erase(std::unique(unknown.begin(), unknown.end()), unknown.end());
  try {
    for (const PlayerRow& p : storage_->FindPlayers(unknown)) players_.Put(p);
  } catch (const StorageError& e) {
    // Ranked all the same; their rows show the names once the players are next looked up.
    std::fprintf(stderr, "glintmask-server: %zu player(s) of other processes' scores are unknown for now: %s\n",
                 unknown.size(), e.what());
  }
  boards_.OnScoresCommitted(rows);
}

std::int64_t GameService::MaxScore(int game_id) const {
  auto it = options_.max_score.find(game_id);
  return it == options_.max_score.end() ? options_.default_max_score : it->second;
}

// Asks the directory first, then the memory of recent misses, and the database last. The lock
// covers only the map, so a slow query does not hold up other threads.
std::optional<PlayerRow> GameService::KnownPlayer(std::int64_t id) {
  if (auto p = players_.Get(id)) return p;
  TimeUs now = SystemClock().Now();
  {
    std::lock_guard lock(unknown_mutex_);
    auto it = unknown_.find(id);
    // With the default of 5 seconds, a miss noted at second 10 still answers at 14 and is looked
    // up again at 15. A clock set back also leads to a new lookup.
    if (it != unknown_.end() && now - it->second < options_.unknown_player_cache_us && now >= it->second) return std::nullopt;
  }
  // Registered by another process on the same database.
  if (auto p = storage_->FindPlayer(id)) {
    players_.Put(*p);
    return p;
  }
  std::lock_guard lock(unknown_mutex_);
  // Bounded: a flood of made-up IDs starts the cache afresh rather than growing it.
  if (unknown_.size() >= 65536) unknown_.clear();
  unknown_[id] = now;
  return std::nullopt;
}

Answer GameService::SignedIn(const PlayerRow& player, const char* message) {
  Json profile = ProfileJson(player);
  profile["token"] = tokens_.Issue(player.id, clock_->Now());
  Json j = Envelope(true, "200", message);
  j["data"] = Json::array({std::move(profile)});
  return Render(j);
}

// The limit is charged after the form checks, so a malformed form costs nothing, while an attempt
// at a taken name does.
Answer GameService::Register(const Form& form, const std::string& peer) {
  GM_TRY(name_raw, RequireField(form, "t_name"));
  GM_TRY(prov_raw, RequireField(form, "t_prov"));
  GM_TRY(tnc_raw, RequireField(form, "t_tnc"));
  GM_TRY(name, CheckName(std::move(name_raw)));
  GM_TRY(prov, CheckProvince(std::move(prov_raw)));
  GM_TRY(tnc, CheckTnc(tnc_raw));
  (void)tnc;
  if (!registrations_.Allow(peer)) {
    std::fprintf(stderr, "glintmask-server: registrations from %s limited\n", peer.c_str());
    return Rejected({"too_many_registrations", "too many registrations from this address; try again later"});
  }
  TimeUs now = clock_->Now();
  // No lookup comes first: an empty result of the insert itself means that the name is taken.
  auto id = storage_->InsertPlayer(name, prov, now);
  if (!id) return Rejected({"name_taken", "this name is already registered in this province"});
  PlayerRow row{*id, name, prov, now};
  players_.Put(row);
  {
    // KnownPlayer may have noted this ID as missing before it was assigned; the note is dropped.
    std::lock_guard lock(unknown_mutex_);
    unknown_.erase(*id);
  }
  return SignedIn(row, "registered");
}

Answer GameService::Login(const Form& form, const std::string& peer) {
  GM_TRY(name_raw, RequireField(form, "t_name"));
  GM_TRY(prov_raw, RequireField(form, "t_prov"));
  GM_TRY(name, CheckName(std::move(name_raw)));
  GM_TRY(prov, CheckProvince(std::move(prov_raw)));
  // Failed logins are limited per address and per name, so that guessing the province of a
  // known name is slow; the limit is checked before the lookup and charged only on failure.
  if (!failed_logins_by_address_.HasToken(peer) || !failed_logins_by_name_.HasToken(name)) {
    std::fprintf(stderr, "glintmask-server: failed logins limited (address %s)\n", peer.c_str());
    return Rejected({"too_many_attempts", "too many failed logins; try again in a minute"});
  }
  auto player = storage_->FindPlayerByName(name, prov);
  if (!player) {
    // Called for the charge alone; the results do not matter, as the login is refused anyway.
    failed_logins_by_address_.Allow(peer);
    failed_logins_by_name_.Allow(name);
    return Rejected({"unknown_player", "no player of this name in this province"});
  }
  players_.Put(*player);
  return SignedIn(*player, "logged in");
}

Answer GameService::ProvinceList() {
  Json j = Envelope(true, "200", "OK");
  Json data = Json::array();
  for (const auto& p : Provinces()) data.push_back(Json{{"id_city", p.id_city}, {"name", p.name}});
  j["data"] = std::move(data);
  return Render(j);
}

// A single now picks both the event and the board, so that the two cannot disagree across
// midnight.
Answer GameService::Leaderboard(const Form& form) {
  GM_TRY(id_raw, RequireField(form, "id_player"));
  GM_TRY(filter_raw, RequireField(form, "filter"));
  GM_TRY(id, CheckPlayerIdSyntax(id_raw));
  GM_TRY(window, CheckFilter(filter_raw));
  auto player = KnownPlayer(id);
  if (!player) return Rejected({"unknown_player", "unknown player"});
  TimeUs now = clock_->Now();
  std::optional<EventRow> event;
  if (window == Window::Event) {
    event = ActiveEvent(now);
    if (!event) return Rejected({"no_event", "no event is running"});
  }
  std::shared_ptr<Board> board = boards_.BoardFor(window, now, event);
  std::shared_ptr<const std::string> top = board->TopJson(players_);
  // The top list is ready-made JSON text, so the body is joined from strings instead of parsing
  // and dumping it again. Text appended here is not escaped; the player's own row goes through
  // dump because it holds a name.
  std::string body;
  body.reserve(top->size() + 256);
  body += R"({"status":"true","code":"200","message":"OK","filter":")";
  body += WindowName(window);
  body += R"(","highscore":)";
  body += *top;
  body += R"(,"myranking":)";
  body += RankJson(*player, board->Find(id)).dump(-1, ' ', false, Json::error_handler_t::replace);
  body += '}';
  return JsonAnswer(std::move(body));
}

// done is called once on either path. The callback holds this, so the service must live until the
// writer has finished with the score; the destructor calls Stop for that.
void GameService::SubmitScore(const Form& form, std::function<void(Answer)> done) {
  auto checked = CheckScoreForm(form);
  if (auto* refused = std::get_if<Answer>(&checked)) {
    score_outcomes_.CountRefused(refused->code);
    return done(std::move(*refused));
  }
  writer_->SubmitAsync(std::get<ScoreRow>(checked), [this, done = std::move(done)](const ScoreRow& stored, std::exception_ptr error) {
    if (error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "glintmask-server: score refused: %s\n", e.what());
      }
      // Nothing of the score was stored: the player may send it again.
      score_outcomes_.CountRefused("storage_unavailable");
      return done(Failure(503, "storage_unavailable", "the score was not stored: the database is unavailable; send it again"));
    }
    score_outcomes_.CountAccepted();
    Json j = Envelope(true, "200", "score saved");
    // CheckScoreForm leaves the ID at 0; the stored row carries the one it was saved under.
    j["id_score"] = std::to_string(stored.id);
    done(Render(j));
  });
}

// An Answer converts to the variant, so GM_TRY works here as in the handlers. The game is checked
// before the score because MaxScore depends on it.
std::variant<ScoreRow, Answer> GameService::CheckScoreForm(const Form& form) {
  GM_TRY(id_raw, RequireField(form, "id_player"));
  GM_TRY(game_raw, RequireField(form, "id_game"));
  GM_TRY(score_raw, RequireField(form, "score"));
  GM_TRY(id, CheckPlayerIdSyntax(id_raw));
  GM_TRY(game, CheckGameId(game_raw));
  GM_TRY(score, CheckScore(score_raw, MaxScore(game)));
  if (!KnownPlayer(id)) return Rejected({"unknown_player", "unknown player"});
  // The sign-in token of the player: a score for someone else is refused.
  std::optional<std::string> token;
  // The token may be absent, so the fields are searched directly instead of through RequireField.
  // A second token is refused rather than one of the two being picked.
  for (const auto& [k, v] : form.fields)
    if (k == "token") {
      if (token) return Rejected({"invalid_token", "the sign-in token is repeated"});
      token = v;
    }
  // A token that was sent must match in either mode; a missing one is refused only under Required.
  if (token ? !tokens_.Matches(id, *token) : options_.score_auth == ScoreAuth::Required)
    return Rejected({"invalid_token", "sign in again to send scores"});
  // Charged only for a score that passed every other check, so that nobody can use up another
  // player's allowance with made-up submissions.
  if (scores_by_player_.Enabled() && !scores_by_player_.Allow(std::to_string(id)))
    return Rejected({"too_many_scores", "too many scores in a minute; wait a moment and send it again"});
  return ScoreRow{0, id, game, score, clock_->Now()};
}

void GameService::InvalidateEvents() {
  std::lock_guard lock(events_mutex_);
  events_valid_ = false;
}

// Both end dates count as active. With event 1 from the 1st to the 10th and event 2 from the 5th
// to the 7th, the 6th gives event 2 and the 8th gives event 1 again.
std::optional<EventRow> PickActiveEvent(const std::vector<EventRow>& events, TimeUs now) {
  CivilDate today = WibDate(now);
  std::optional<EventRow> best;
  for (const EventRow& e : events) {
    if (e.date_start <= today && today <= e.date_end) {
      if (!best || e.date_start > best->date_start || (e.date_start == best->date_start && e.id > best->id)) best = e;
    }
  }
  return best;
}

// Caches the list and not the choice, so an event starts and ends by now even between reads. The
// lock is held during the read, so callers arriving together share one query.
std::optional<EventRow> GameService::ActiveEvent(TimeUs now) {
  std::lock_guard lock(events_mutex_);
  // The cache runs on the real clock: a fake clock may stand still.
  TimeUs real_now = SystemClock().Now();
  if (!events_valid_ || real_now - events_read_at_ >= options_.event_cache_us || real_now < events_read_at_) {
    events_ = storage_->ListEvents();
    events_read_at_ = real_now;
    events_valid_ = true;
  }
  return PickActiveEvent(events_, now);
}

// Having no event still goes through Render and not Rejected, so Answer::code stays empty.
// active_status is a string at the top but a number in the entry.
Answer GameService::GameEvent() {
  auto event = ActiveEvent(clock_->Now());
  Json j = Envelope(event.has_value(), event ? "200" : "no_event", event ? "OK" : "no event is running");
  j["active_status"] = event ? "1" : "0";
  Json list = Json::array();
  if (event) {
    Json e;
    e["id_event"] = event->id;
    e["nama"] = event->name;
    e["date_start"] = FormatWibMidnight(event->date_start);
    e["date_end"] = FormatWibMidnight(event->date_end);
    e["active_status"] = 1;
    list.push_back(std::move(e));
  }
  j["all_master_event"] = std::move(list);
  return Render(j);
}

// Without a published version the answer keeps the same members: the ID "0", the built-in version
// and empty texts.
Answer GameService::Version() {
  auto v = storage_->LatestVersion();
  Json j = Envelope(true, "200", "OK");
  Json data;
  data["id_version"] = v ? std::to_string(v->id) : "0";
  data["version"] = v ? v->version : options_.builtin_version;
  data["detail"] = v ? v->detail : "";
  data["date_update"] = v ? FormatInstantUtc(v->created_at) : "";
  j["data"] = std::move(data);
  return Render(j);
}

// image_base has to end in a slash, as the file name is appended directly: banner 3 with extension
// png gives "3.png", the form that OpenBannerImage takes apart.
Answer GameService::BannerList(const std::string& image_base) {
  Json j = Envelope(true, "200", "OK");
  Json data = Json::array();
  for (const BannerRow& b : storage_->ListBanners()) {
    Json e;
    e["id_adv"] = std::to_string(b.id);
    e["name_adv"] = b.name;
    e["link_adv"] = image_base + std::to_string(b.id) + "." + b.image_ext;
    e["details"] = b.details;
    data.push_back(std::move(e));
  }
  j["data"] = std::move(data);
  return Render(j);
}

// Checks the syntax of the name, then the banner list, then the file itself. The digits and the
// fixed extensions leave no room for a slash or "..", so the name cannot lead out of banner_dir.
std::optional<GameService::BannerFile> GameService::OpenBannerImage(const std::string& file) {
  size_t dot = file.find('.');
  // One to 18 digits before the dot: the largest signed 64-bit integer has 19, so stoll below
  // cannot overflow.
  if (dot == 0 || dot == std::string::npos || dot > 18) return std::nullopt;
  for (size_t i = 0; i < dot; ++i)
    if (file[i] < '0' || file[i] > '9') return std::nullopt;
  std::string ext = file.substr(dot + 1);
  const char* type = ContentTypeOf(ext);
  if (!type || options_.banner_dir.empty()) return std::nullopt;
  // Only the file of a banner in the list, under the name the server gave it.
  std::int64_t id = std::stoll(file.substr(0, dot));
  bool listed = false;
  for (const BannerRow& b : storage_->ListBanners()) listed = listed || (b.id == id && b.image_ext == ext);
  if (!listed) return std::nullopt;
  int dir = ::open(options_.banner_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return std::nullopt;
  // No link is followed, and a FIFO or device does not block the open; only a regular file is
  // served.
  int fd = ::openat(dir, file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  ::close(dir);
  if (fd < 0) return std::nullopt;
  // fstat examines the descriptor already open, so the file checked is the file served even if the
  // name is replaced meanwhile.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return BannerFile{fd, static_cast<std::uint64_t>(st.st_size), type};
}

// The rank comes from the Window::All board, which is asked for without an event.
Answer GameService::Profile(const Form& form) {
  GM_TRY(id_raw, RequireField(form, "t_id_player"));
  GM_TRY(id, CheckPlayerIdSyntax(id_raw));
  auto player = KnownPlayer(id);
  if (!player) return Rejected({"unknown_player", "unknown player"});
  auto board = boards_.BoardFor(Window::All, clock_->Now(), std::nullopt);
  Json j = Envelope(true, "200", "OK");
  j["data"]["profile"] = ProfileJson(*player);
  j["data"]["my_rank"] = RankJson(*player, board->Find(id));
  return Render(j);
}

// max_score comes from the same MaxScore that CheckScoreForm applies, so clients see the limit in
// force.
Answer GameService::GameMaster() {
  Json j = Envelope(true, "200", "OK");
  Json data = Json::array();
  for (const auto& g : Games())
    data.push_back(Json{{"id_game", std::to_string(g.id)}, {"name", g.name}, {"max_score", std::to_string(MaxScore(g.id))}});
  j["data"] = std::move(data);
  return Render(j);
}

}  // namespace glintmask::server

namespace glintmask::server {

// An exception from Probe becomes a 503 instead of leaving the handler, so a monitor can go by the
// HTTP status alone.
Answer GameService::Health() {
  // The database's real ability to commit, not only to answer.
  try {
    storage_->Probe();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glintmask-server: health probe failed: %s\n", e.what());
    return Failure(503, "storage_unavailable", "the database cannot commit");
  }
  return Render(Envelope(true, "200", "OK"));
}

}  // namespace glintmask::server
