#include "board_page.hpp"

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "game_service.hpp"

namespace glintmask::server {

namespace {

using Json = nlohmann::ordered_json;

Json Entries(const Board* board, const PlayerDirectory& players) {
  Json rows = Json::array();
  if (!board) return rows;
  std::size_t rank = 0;
  for (const RankKey& k : board->Top(kBoardPageTop))
    rows.push_back(Json{{"rank", ++rank}, {"name", players.NameOf(k.player)}, {"score", k.score}});
  return rows;
}

// Headers of every answer of the page: nothing is taken from elsewhere, nothing runs inline, and
// the browser does not guess types.
void PageHeaders(HttpReply& r) {
  r.headers.emplace_back("X-Content-Type-Options", "nosniff");
  r.headers.emplace_back("Referrer-Policy", "no-referrer");
}

Route StaticFile(std::string path, std::string_view body, std::string content_type) {
  return Route{std::move(path), false, {"GET", "HEAD"}, Execution::EventLoop,
               [body, content_type = std::move(content_type)](const HttpRequest&, Respond respond) {
                 HttpReply r;
                 r.content_type = content_type;
                 r.body = std::string(body);
                 PageHeaders(r);
                 // Short: a new server version shows within minutes.
                 r.headers.emplace_back("Cache-Control", "public, max-age=300");
                 if (content_type.rfind("text/html", 0) == 0)
                   r.headers.emplace_back("Content-Security-Policy",
                                          "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
                                          "img-src 'self'; base-uri 'none'; form-action 'none'");
                 respond(std::move(r));
               }};
}

}  // namespace

std::string BoardPageJson(GameService& service) {
  TimeUs now = service.Now();
  std::optional<EventRow> event = service.ActiveEvent(now);
  Leaderboards& boards = service.Boards();
  const PlayerDirectory& players = service.Players();
  CivilDate today = WibDate(now);

  Json j;
  j["updated"] = FormatInstantUtc(now);
  j["month"] = FormatDate(today).substr(0, 7);
  if (event)
    j["event"] = Json{{"name", event->name}, {"date_start", FormatDate(event->date_start)}, {"date_end", FormatDate(event->date_end)}};
  else
    j["event"] = nullptr;
  Json b;
  b["monthly"] = Entries(boards.BoardFor(Window::Monthly, now, std::nullopt).get(), players);
  b["all"] = Entries(boards.BoardFor(Window::All, now, std::nullopt).get(), players);
  b["event"] = Entries(event ? boards.BoardFor(Window::Event, now, event).get() : nullptr, players);
  j["boards"] = std::move(b);
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// The JSON of the page, rendered at most once a second however many pages poll: a page refreshes
// every few seconds, so a second more changes nothing for a viewer, and a crowd of viewers costs
// one rendering a second.
class RenderedBoards {
 public:
  explicit RenderedBoards(GameService& service) : service_(service) {}
  std::shared_ptr<const std::string> Get() {
    auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    if (!json_ || now - rendered_at_ >= kMaxAge) {
      try {
        json_ = std::make_shared<const std::string>(BoardPageJson(service_));
      } catch (const std::exception& e) {
        // The boards live in memory; only the event list comes from the database. While it is
        // away the page keeps showing what it last showed, and the next try is a second later.
        if (!json_) throw;
        std::fprintf(stderr, "glintmask-server: the board page shows its last rendering: %s\n", e.what());
      }
      rendered_at_ = now;
    }
    return json_;
  }

 private:
  static constexpr std::chrono::milliseconds kMaxAge{1000};
  GameService& service_;
  std::mutex mutex_;
  std::shared_ptr<const std::string> json_;
  std::chrono::steady_clock::time_point rendered_at_{};
};

}  // namespace

void InstallBoardPage(Router& router, GameService& service) {
  router.Add(StaticFile("/", kBoardHtml, "text/html; charset=utf-8"));
  router.Add(StaticFile("/board", kBoardHtml, "text/html; charset=utf-8"));
  router.Add(StaticFile("/board.css", kBoardCss, "text/css; charset=utf-8"));
  router.Add(StaticFile("/board.js", kBoardJs, "text/javascript; charset=utf-8"));
  auto rendered = std::make_shared<RenderedBoards>(service);
  router.Add(Route{"/board.json", false, {"GET", "HEAD"}, Execution::EventLoop, [rendered](const HttpRequest&, Respond respond) {
                     HttpReply r;
                     r.body = *rendered->Get();
                     PageHeaders(r);
                     r.headers.emplace_back("Cache-Control", "no-store");
                     respond(std::move(r));
                   }});
}

}  // namespace glintmask::server
