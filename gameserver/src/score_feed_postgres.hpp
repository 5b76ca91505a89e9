// The score feed over PostgreSQL: LISTEN/NOTIFY pushes each committed batch to every listening
// server process, and a catch-up compares the transaction that stored each score with a snapshot
// to name exactly the scores committed since an earlier snapshot. Included only by the PostgreSQL
// .cpp files.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "score_feed.hpp"
#include "storage.hpp"

namespace glintmask::server {

// A random tag naming one storage object (one server process) in its notices.
std::string NewInstanceTag();
// The notification channel of the scores of the connection's database and schema.
std::string ScoreChannelOf(PGconn* c);
// The notices that announce `rows` (committed by the process tagged `instance`, sent at
// `sent_at`, just before the commit), each within the size PostgreSQL takes:
// "TAG,SENT_AT;ID,PLAYER,GAME,SCORE,TIME;ID,...".
std::vector<std::string> EncodeScoreNotices(const std::string& instance, TimeUs sent_at, const std::vector<ScoreRow>& rows);
// The sender's tag, the time of sending and the rows of one notice; nullopt when it is not one.
struct ScoreNotice {
  std::string instance;
  TimeUs sent_at = 0;
  std::vector<ScoreRow> rows;
};
std::optional<ScoreNotice> DecodeScoreNotice(std::string_view payload);

// `instance`: the tag of this process's own notices, which the feed leaves out.
std::unique_ptr<ScoreFeed> OpenPostgresScoreFeed(const std::string& url, const std::string& instance);

}  // namespace glintmask::server
