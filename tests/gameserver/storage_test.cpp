// The storage interface, on both backends.
#include <gtest/gtest.h>

#include <sstream>

#include "admin.hpp"
#include "test_support.hpp"

namespace glintmask::server::testing {
namespace {

// Each test runs once per backend, on a database of its own that SetUp creates and migrates, so
// IDs and counts start afresh.
class StorageTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    GM_REQUIRE_BACKEND(GetParam());
    db_ = std::make_unique<TestDatabase>(GetParam());
    s_ = db_->Open();
  }
  // Members are destroyed in reverse order, so the storage declared below closes its connections
  // before the database under it is removed.
  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<Storage> s_;
};

TEST_P(StorageTest, MigrationsAreIdempotent) {
  // PostgreSQL has one more: the transaction of each score, for the other server processes.
  const int newest = GetParam() == Backend::Postgres ? 3 : 2;
  EXPECT_EQ(s_->SchemaVersion(), newest);
  // Open has already migrated, so this is a second run on the same storage. The next lines repeat
  // it through a second storage on the same database.
  s_->Migrate();
  auto again = db_->Open();
  again->Migrate();
  EXPECT_EQ(again->SchemaVersion(), newest);
}

TEST_P(StorageTest, PlayersAreUniquePerNameAndProvince) {
  auto a = s_->InsertPlayer("Budi", "Bali", 10);
  ASSERT_TRUE(a);
  // A name already taken in the same province gives an empty result, not an exception. The inserts
  // below show that another province or another letter case counts as a different player.
  EXPECT_FALSE(s_->InsertPlayer("Budi", "Bali", 11));
  auto b = s_->InsertPlayer("Budi", "Aceh", 12);
  auto c = s_->InsertPlayer("budi", "Bali", 13);
  ASSERT_TRUE(b && c);
  EXPECT_LT(*a, *b);
  EXPECT_LT(*b, *c);
  auto found = s_->FindPlayerByName("Budi", "Aceh");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, *b);
  EXPECT_EQ(found->created_at, 12);
  EXPECT_FALSE(s_->FindPlayerByName("Budi", "Papua"));
  EXPECT_EQ(s_->FindPlayer(*c)->name, "budi");
  EXPECT_FALSE(s_->FindPlayer(999));
  int n = 0;
  s_->ForEachPlayer([&](PlayerRow&&) { ++n; });
  EXPECT_EQ(n, 3);
}

TEST_P(StorageTest, NamesAreStoredExactly) {
  // The text mixes a quote that would end an SQL string, a four-byte UTF-8 character, a backslash
  // and a percent sign. It must come back byte for byte and also work as a search key.
  const std::string tricky = "Robert'); DROP TABLE players;-- \xF0\x9F\x98\x80 \\ \" %";
  auto id = s_->InsertPlayer(tricky, "DKI Jakarta", 1);
  ASSERT_TRUE(id);
  EXPECT_EQ(s_->FindPlayer(*id)->name, tricky);
  EXPECT_EQ(s_->FindPlayerByName(tricky, "DKI Jakarta")->id, *id);
}

TEST_P(StorageTest, ScoresGetIncreasingIdsAndScanByWindow) {
  auto p = *s_->InsertPlayer("A", "Bali", 0);
  // The rows go in with ID 0, and InsertScores writes the assigned IDs back into the same vector.
  std::vector<ScoreRow> rows{{0, p, 12, 10, 100}, {0, p, 13, 20, 200}, {0, p, 14, 30, 300}};
  s_->InsertScores(rows);
  EXPECT_LT(rows[0].id, rows[1].id);
  EXPECT_LT(rows[1].id, rows[2].id);
  std::vector<std::int64_t> seen;
  // The window includes its start and excludes its end: the score at 200 is seen, the one at 300
  // is not.
  s_->ForEachScore(200, 300, [&](const ScoreRow& r) { seen.push_back(r.score); });
  EXPECT_EQ(seen, std::vector<std::int64_t>{20});
  EXPECT_EQ(s_->CountScores(), 3);
}

TEST_P(StorageTest, FailedScoreBatchStoresNothing) {
  auto p = *s_->InsertPlayer("A", "Bali", 0);
  // The first row is valid by itself, so a count of 0 afterwards proves that the batch is undone
  // as a whole.
  std::vector<ScoreRow> rows{{0, p, 12, 10, 100}, {0, p + 1000, 12, 20, 200}};  // unknown player
  EXPECT_THROW(s_->InsertScores(rows), StorageError);
  EXPECT_EQ(s_->CountScores(), 0);
  std::vector<ScoreRow> ok{{0, p, 12, 10, 100}};
  s_->InsertScores(ok);  // the connection is usable afterwards
  EXPECT_EQ(s_->CountScores(), 1);
}

TEST_P(StorageTest, EventsVersionsBanners) {
  // The later event is inserted first, so a list in order of insertion would fail the check below.
  auto e2 = s_->InsertEvent({0, "Later", *ParseDate("2024-09-01"), *ParseDate("2024-09-10")});
  auto e1 = s_->InsertEvent({0, "Earlier", *ParseDate("2024-08-05"), *ParseDate("2024-08-20")});
  auto events = s_->ListEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].id, e1);
  EXPECT_EQ(events[0].date_end, *ParseDate("2024-08-20"));
  EXPECT_TRUE(s_->DeleteEvent(e2));
  // Deleting an event that is already gone reports false and does not throw.
  EXPECT_FALSE(s_->DeleteEvent(e2));

  EXPECT_FALSE(s_->LatestVersion());
  s_->InsertVersion("1.0.0", "first", 5);
  s_->InsertVersion("1.0.3", "fix", 6);
  EXPECT_EQ(s_->LatestVersion()->version, "1.0.3");

  // As with the events, insertion runs against the expected order of the list.
  auto b1 = s_->InsertBanner({0, "B", "second", "png", 2});
  auto b2 = s_->InsertBanner({0, "A", "first", "jpg", 1});
  auto banners = s_->ListBanners();
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_EQ(banners[0].id, b2);
  EXPECT_EQ(banners[1].id, b1);
  EXPECT_TRUE(s_->DeleteBanner(b1));
  EXPECT_EQ(s_->ListBanners().size(), 1u);
}

TEST_P(StorageTest, BulkInsertKeepsIdsGoingAfterwards) {
  std::vector<PlayerRow> players{{1, "P1", "Bali", 0}, {2, "P2", "Aceh", 0}};
  std::vector<ScoreRow> scores{{1, 1, 12, 5, 10}, {2, 2, 13, 6, 11}};
  // Bulk rows bring their own IDs, so the ID counters must be moved past them. Otherwise the next
  // ordinary insert could collide with ID 1 instead of getting 3.
  s_->BulkInsert(players, scores);
  EXPECT_EQ(s_->MaxPlayerId(), 2);
  EXPECT_EQ(s_->MaxScoreId(), 2);
  EXPECT_EQ(*s_->InsertPlayer("P3", "Bali", 0), 3);
  std::vector<ScoreRow> more{{0, 3, 12, 1, 12}};
  s_->InsertScores(more);
  EXPECT_EQ(more[0].id, 3);
}

TEST_P(StorageTest, SeedingTwiceKeepsIdsUnique) {
  SeedOptions o;
  o.players = 700;
  o.scores_per_player = 3;
  std::ostringstream progress;
  // The return value is the first player ID of the run. 700 players take 1 to 700, so the second
  // run starts at 701, and two runs of 700 players with 3 scores each make 4200 scores.
  EXPECT_EQ(AdminSeed(*s_, o, TestServer::kDefaultStart, progress), 1);
  o.seed = 2;
  EXPECT_EQ(AdminSeed(*s_, o, TestServer::kDefaultStart, progress), 701);
  EXPECT_EQ(s_->MaxPlayerId(), 1400);
  EXPECT_EQ(s_->CountScores(), 4200);
  EXPECT_EQ(s_->MaxScoreId(), 4200);
  auto [from, to] = WibMonthWindow(TestServer::kDefaultStart);
  std::int64_t in_month = 0;
  // Each comparison adds 1 or 0. The month window reaches beyond the current time, so the extra
  // condition rules out scores dated in the future.
  s_->ForEachScore(from, to, [&](const ScoreRow& r) { in_month += r.created_at <= TestServer::kDefaultStart; });
  EXPECT_EQ(in_month, 4200);  // dated within the month, up to now
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, kBackends, BackendName);

}  // namespace
}  // namespace glintmask::server::testing
