// The public leaderboard page: its JSON route and files over HTTP, and the page itself in a real
// browser (Debian's chromium, headless) loading it from a running server.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstdlib>
#include <httplib.h>
#include <regex>

#include "board_page.hpp"
#include "browser_support.hpp"
#include "test_support.hpp"

#ifndef GLINTMASK_TEST_ARTIFACTS_DIR
#define GLINTMASK_TEST_ARTIFACTS_DIR "test-artifacts"
#endif

namespace glintmask::server::testing {
namespace {

struct Expected {
  std::string name;
  std::int64_t score;
};

// A server with players whose names a page must show as text (markup, quotes, emoji), their
// best scores ranked by brute force, and an active event.
class BoardPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<TestServer>(Backend::Sqlite);
    server_->Db().InsertEvent({0, "Pekan Kura-Kura", *ParseDate("2024-03-01"), *ParseDate("2024-03-14")});
    const std::vector<std::string> names = {"Budi Santoso", "<img src=x onerror=\"document.title='x'\">", "Siti & \"Rahma\"",
                                            "Ayu 🐢", "Dewi Lestari"};
    for (int i = 0; i < 24; ++i) {
      std::string name = i < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(i)] : "Pemain " + std::to_string(i);
      std::string id = server_->Register(name);
      ids_.push_back(id);
      // Two scores each; the better one counts.
      std::int64_t a = 1000 + (i * 7919) % 50000, b = 500 + (i * 104729) % 60000;
      for (std::int64_t s : {a, b}) ASSERT_EQ(server_->Score(id, "13", std::to_string(s)).Status(), "true");
      expected_.push_back({name, std::max(a, b)});
    }
    std::sort(expected_.begin(), expected_.end(), [](const Expected& x, const Expected& y) { return x.score > y.score; });
  }

  std::unique_ptr<TestServer> server_;
  std::vector<std::string> ids_;
  std::vector<Expected> expected_;
};

TEST_F(BoardPageTest, JsonHoldsEachBoardWithNamesAndScoresOnly) {
  HttpResult r = server_->Get("/board.json");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.content_type, "application/json; charset=utf-8");
  ASSERT_TRUE(r.json.is_object()) << r.body;
  EXPECT_EQ(r.json["month"], "2024-03");
  EXPECT_EQ(r.json["event"], (nlohmann::json{{"name", "Pekan Kura-Kura"}, {"date_start", "2024-03-01"}, {"date_end", "2024-03-14"}}));
  for (const char* board : {"monthly", "all", "event"}) {
    const auto& rows = r.json["boards"][board];
    ASSERT_EQ(rows.size(), expected_.size()) << board;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Nothing of a player but the name and the score: no ID, code or province.
      EXPECT_EQ(rows[i], (nlohmann::json{{"rank", i + 1}, {"name", expected_[i].name}, {"score", expected_[i].score}}))
          << board << " row " << i;
    }
  }
  EXPECT_EQ(r.body.find("Bali"), std::string::npos);
  EXPECT_EQ(r.body.find("id_player"), std::string::npos);
}

TEST_F(BoardPageTest, JsonHoldsTheTopHundredAndNoEventBoardWithoutAnEvent) {
  TestServer s(Backend::Sqlite);
  for (int i = 0; i < 105; ++i) ASSERT_EQ(s.Score(s.Register("P" + std::to_string(i)), "12", std::to_string(i + 1)).Status(), "true");
  HttpResult r = s.Get("/board.json");
  ASSERT_TRUE(r.json.is_object()) << r.body;
  EXPECT_TRUE(r.json["event"].is_null());
  EXPECT_TRUE(r.json["boards"]["event"].empty());
  ASSERT_EQ(r.json["boards"]["all"].size(), kBoardPageTop);
  EXPECT_EQ(r.json["boards"]["all"][0]["name"], "P104");
  EXPECT_EQ(r.json["boards"]["all"][99]["score"], 6);
}

// A storage whose event list can be made to fail, as a database that went away.
class FlakyEventsStorage : public ForwardingStorage {
 public:
  using ForwardingStorage::ForwardingStorage;
  std::vector<EventRow> ListEvents() override {
    if (fail) throw StorageError("connection lost");
    return ForwardingStorage::ListEvents();
  }
  std::atomic<bool> fail{false};
};

TEST(BoardPage, KeepsShowingTheBoardsWhileTheDatabaseIsAway) {
  TestDatabase db(Backend::Sqlite);
  auto storage = std::make_unique<FlakyEventsStorage>(db.Open());
  FlakyEventsStorage* flaky = storage.get();
  TestServer s(std::move(storage), db.Dir());
  flaky->fail = true;
  EXPECT_EQ(s.Get("/board.json").status, 500);  // nothing shown yet: nothing to fall back on
  flaky->fail = false;
  ASSERT_EQ(s.Score(s.Register("Budi"), "13", "70").Status(), "true");
  HttpResult before = s.Get("/board.json");
  ASSERT_EQ(before.status, 200);
  flaky->fail = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // past the one-second rendering
  HttpResult during = s.Get("/board.json");
  EXPECT_EQ(during.status, 200);
  EXPECT_EQ(during.json["boards"], before.json["boards"]);
}

TEST_F(BoardPageTest, PageAndItsFilesAreServedWithoutInlineCode) {
  struct Case {
    std::string path;
    std::string type;
    std::string marker;
  };
  for (const Case& c : std::vector<Case>{{"/", "text/html; charset=utf-8", "<ol class=\"rows\""},
                                         {"/board?filter=event", "text/html; charset=utf-8", "<ol class=\"rows\""},
                                         {"/board.css", "text/css; charset=utf-8", ".row"},
                                         {"/board.js", "text/javascript; charset=utf-8", "/board.json"}}) {
    httplib::Client c2("127.0.0.1", server_->Port());
    auto r = c2.Get(c.path);
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(r->status, 200) << c.path;
    EXPECT_EQ(r->get_header_value("Content-Type"), c.type) << c.path;
    EXPECT_NE(r->body.find(c.marker), std::string::npos) << c.path;
    EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff") << c.path;
    if (c.type.rfind("text/html", 0) == 0) {
      EXPECT_NE(r->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);
      // Scripts come only from /board.js: the policy forbids inline code.
      EXPECT_FALSE(std::regex_search(r->body, std::regex("<script>|<script [^>]*>[^<]")));
    }
  }
  EXPECT_EQ(server_->Request("POST", "/board", "x=1", "application/x-www-form-urlencoded").status, 405);
}

// ---- in a real browser ----

std::string RowsScript() {
  return "JSON.stringify([...document.querySelectorAll('#rows .row')].map(r => [r.querySelector('.rank').textContent, "
         "r.querySelector('.name').textContent, r.querySelector('.score').textContent.replaceAll('.', '')]))";
}

std::vector<Expected> Rendered(HeadlessBrowser& browser) {
  auto rows = nlohmann::json::parse(browser.Evaluate(RowsScript()).get<std::string>());
  std::vector<Expected> out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0], std::to_string(i + 1));
    out.push_back({rows[i][1].get<std::string>(), std::stoll(rows[i][2].get<std::string>())});
  }
  return out;
}

bool operator==(const Expected& a, const Expected& b) { return a.name == b.name && a.score == b.score; }
void PrintTo(const Expected& e, std::ostream* os) { *os << e.name << "=" << e.score; }

TEST_F(BoardPageTest, BrowserShowsTheBoardsAndRefreshesWithoutReloading) {
  auto chromium = FindChromium();
  if (!chromium) {
    if (const char* skip = std::getenv("GLINTMASK_SKIP_BROWSER"); skip && std::string(skip) == "1")
      GTEST_SKIP() << "GLINTMASK_SKIP_BROWSER=1: no browser test";
    FAIL() << "chromium is not installed (scripts/setup installs it); GLINTMASK_SKIP_BROWSER=1 skips this test";
  }
  const std::filesystem::path artifacts = GLINTMASK_TEST_ARTIFACTS_DIR;
  const std::string base = "http://127.0.0.1:" + std::to_string(server_->Port());
  HeadlessBrowser browser(*chromium);
  const int kWait = 60000;  // a loaded machine may start the browser slowly

  // A phone: the all-time board, refreshing every second.
  browser.SetViewport(390, 844, true);
  browser.Navigate(base + "/board?filter=all&refresh=1");
  ASSERT_TRUE(browser.WaitFor("document.body.dataset.state === 'ready'", kWait)) << browser.Evaluate("document.body.outerHTML");
  EXPECT_EQ(Rendered(browser), expected_);
  // Names are text: the markup in a name made no element and ran nothing.
  EXPECT_EQ(browser.Evaluate("document.querySelectorAll('#rows img').length"), 0);
  EXPECT_NE(browser.Evaluate("document.title"), "x");
  EXPECT_EQ(browser.Evaluate("document.querySelector('[aria-current=page]')?.dataset.filter"), "all")
      << browser.Evaluate("location.href + ' ' + document.querySelector('nav').outerHTML");
  EXPECT_EQ(browser.Evaluate("document.getElementById('event').textContent"), "Event Pekan Kura-Kura: 1–14 Maret 2024");
  browser.Screenshot(artifacts / "board-phone.png");

  // A new best score shows by itself: the page is not reloaded (the mark set on it stays).
  browser.Evaluate("window.stillTheSamePage = true");
  ASSERT_EQ(server_->Score(ids_[3], "14", "999999").Status(), "true");
  ASSERT_TRUE(browser.WaitFor("document.querySelector('#rows .row .name').textContent === 'Ayu 🐢'", kWait));
  EXPECT_EQ(browser.Evaluate("window.stillTheSamePage"), true);
  expected_.erase(std::find_if(expected_.begin(), expected_.end(), [](const Expected& e) { return e.name == "Ayu 🐢"; }));
  expected_.insert(expected_.begin(), Expected{"Ayu 🐢", 999999});
  EXPECT_EQ(Rendered(browser), expected_);

  // The event tab, on a big screen; the address follows the tab without a reload.
  browser.SetViewport(1920, 1080, false);
  browser.Evaluate("document.querySelector('.tab[data-filter=event]').click()");
  ASSERT_TRUE(browser.WaitFor("location.search.includes('filter=event')", kWait));
  EXPECT_EQ(browser.Evaluate("window.stillTheSamePage"), true);
  EXPECT_EQ(Rendered(browser), expected_);
  EXPECT_EQ(browser.Evaluate("getComputedStyle(document.getElementById('rows')).columnCount"), "4");
  browser.Screenshot(artifacts / "board-desktop.png");
  EXPECT_GT(std::filesystem::file_size(artifacts / "board-desktop.png"), 10000u);

  // No event and no score yet, on a phone: a message instead of rows, and no empty event line.
  TestServer empty(Backend::Sqlite);
  browser.SetViewport(390, 844, true);
  browser.Navigate("http://127.0.0.1:" + std::to_string(empty.Port()) + "/board?filter=event");
  ASSERT_TRUE(browser.WaitFor("document.body.dataset.state === 'ready'", kWait));
  EXPECT_EQ(browser.Evaluate("document.querySelectorAll('#rows .row').length"), 0);
  EXPECT_EQ(browser.Evaluate("document.getElementById('note').textContent"), "Tidak ada event yang sedang berlangsung");
  EXPECT_EQ(browser.Evaluate("getComputedStyle(document.getElementById('event')).display"), "none");
  browser.Evaluate("document.querySelector('.tab[data-filter=all]').click()");
  EXPECT_EQ(browser.Evaluate("document.getElementById('note').textContent"), "Belum ada skor di sini");
  browser.Screenshot(artifacts / "board-phone-empty.png");
}

}  // namespace
}  // namespace glintmask::server::testing
