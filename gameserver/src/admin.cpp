/*
 * Carries out the operator's commands on events, the published version, banners and seed data,
 * each as one function that works on a Storage handed in by the caller. A function checks its
 * arguments first and throws AdminError before it has changed anything; what passes goes to the
 * storage as a row, and the new ID comes back. Banners also have a picture on disk, named after
 * the row's ID, so adding and removing one must keep row and file in step. Seeding bypasses the
 * one-row calls and hands over players and scores in bulk.
 */
#include "admin.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <random>

#include "game_rules.hpp"
#include "picture_check.hpp"
#include "validation.hpp"

namespace glintmask::server {

namespace {
// Refuses what CheckName rejects and adds a length bound of its own, counted in bytes: UTF-8 takes
// at most four bytes a character, so a limit of 40 allows 160 bytes.
void CheckText(const std::string& what, const std::string& value, size_t max_chars) {
  auto checked = CheckName(value);
  if (std::holds_alternative<Rejection>(checked) || value.size() > max_chars * 4)
    throw AdminError(fmt::format("{} must be 1 to {} characters of UTF-8 without control characters", what, max_chars));
}
}  // namespace

std::int64_t AdminAddEvent(Storage& s, const std::string& name, const std::string& start, const std::string& end) {
  CheckText("the event name", name, 40);
  auto ds = ParseDate(start);
  auto de = ParseDate(end);
  if (!ds) throw AdminError("start date must be YYYY-MM-DD: " + start);
  if (!de) throw AdminError("end date must be YYYY-MM-DD: " + end);
  if (*de < *ds) throw AdminError("the end date is before the start date");
  // Both end dates belong to an event, so touching days count as an overlap: with an event from
  // the 10th to the 12th, a new one may start on the 13th but not on the 12th.
  for (const EventRow& e : s.ListEvents()) {
    if (!(e.date_end < *ds || *de < e.date_start))
      throw AdminError(fmt::format("the dates overlap event {} \"{}\" ({} to {})", e.id, e.name,
                                   FormatDate(e.date_start), FormatDate(e.date_end)));
  }
  return s.InsertEvent(EventRow{0, name, *ds, *de});
}

void AdminListEvents(Storage& s, std::ostream& out) {
  for (const EventRow& e : s.ListEvents())
    out << fmt::format("{}\t{}\t{}\t{}\n", e.id, FormatDate(e.date_start), FormatDate(e.date_end), e.name);
}

void AdminRemoveEvent(Storage& s, std::int64_t id) {
  if (!s.DeleteEvent(id)) throw AdminError(fmt::format("no event {}", id));
}

std::int64_t AdminSetVersion(Storage& s, const std::string& version, const std::string& detail, TimeUs now) {
  CheckText("the version", version, 40);
  // An empty detail is allowed and means no release note.
  if (!detail.empty() && !IsValidUtf8(detail)) throw AdminError("the detail must be valid UTF-8");
  return s.InsertVersion(version, detail, now);
}

void AdminShowVersion(Storage& s, std::ostream& out, const std::string& builtin_version) {
  if (auto v = s.LatestVersion())
    out << fmt::format("{}\t{}\t{}\n", v->version, FormatInstantUtc(v->created_at), v->detail);
  else
    out << fmt::format("{}\t(built in; none published)\n", builtin_version);
}

std::int64_t AdminAddBanner(Storage& s, const std::filesystem::path& banner_dir, const std::string& name,
                            const std::filesystem::path& image, const std::string& details, std::int64_t position) {
  CheckText("the banner name", name, 80);
  if (!details.empty() && !IsValidUtf8(details)) throw AdminError("the details must be valid UTF-8");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(image, ec)) throw AdminError("no image file " + image.string());
  // When the size cannot be read, file_size returns the largest possible value, so that case is
  // refused here too.
  if (std::filesystem::file_size(image, ec) > kMaxBannerBytes)
    throw AdminError(fmt::format("the image is larger than {} bytes", kMaxBannerBytes));
  std::ifstream in(image, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened leaves the stream failed but not at its end, which is what
  // this tests.
  if (!in && !in.eof()) throw AdminError("cannot read " + image.string());
  // The picture is judged by its content, and stored under a name of the server's own with the
  // extension of the format it really is.
  PictureCheck picture = CheckPicture(bytes);
  if (picture.ext.empty()) throw AdminError(image.string() + " is refused: " + picture.why);
  // A failure here is not reported at once; it shows when the file below cannot be created.
  std::filesystem::create_directories(banner_dir, ec);
  // The row goes in first because its ID names the file. From here on, each failure must go
  // through `fail`, which takes the row out again; otherwise the list would show a banner without
  // a picture.
  std::int64_t id = s.InsertBanner(BannerRow{0, name, details, picture.ext, position});
  std::filesystem::path target = banner_dir / fmt::format("{}.{}", id, picture.ext);
  std::filesystem::path partial = banner_dir / fmt::format(".{}.{}.partial", id, picture.ext);
  auto fail = [&](const std::string& what) {
    ::unlink(partial.c_str());
    s.DeleteBanner(id);
    throw AdminError("cannot write the image to " + target.string() + ": " + what);
  };
  // The bytes go to a hidden partial file, created new and never through a symbolic link. Only a
  // complete file gets the final name, so a reader of `target` cannot meet half a picture.
  int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  // The error text is copied into a string before `fail` runs, so its unlink cannot overwrite
  // errno first.
  if (fd < 0) fail(std::strerror(errno));
  std::size_t written = 0;
  while (written < bytes.size()) {
    // One write may take only part of the bytes, so the loop continues from where the last one
    // ended.
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // The data is forced to disk before the rename, so that after a crash the final name does not
  // stand for content that was never stored.
  bool ok = written == bytes.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) fail("write failed");
  if (::rename(partial.c_str(), target.c_str()) != 0) fail(std::strerror(errno));
  return id;
}

void AdminListBanners(Storage& s, std::ostream& out) {
  for (const BannerRow& b : s.ListBanners())
    out << fmt::format("{}\t{}\t{}.{}\t{}\t{}\n", b.id, b.position, b.id, b.image_ext, b.name, b.details);
}

void AdminRemoveBanner(Storage& s, const std::filesystem::path& banner_dir, std::int64_t id) {
  std::string ext;
  // The extension is known only from the row, so it is looked up before the row is deleted. An
  // empty one means that no banner has this ID.
  for (const BannerRow& b : s.ListBanners())
    if (b.id == id) ext = b.image_ext;
  if (ext.empty() || !s.DeleteBanner(id)) throw AdminError(fmt::format("no banner {}", id));
  std::error_code ec;
  // The row is already gone, so a picture that is missing or cannot be removed does not fail the
  // command.
  std::filesystem::remove(banner_dir / fmt::format("{}.{}", id, ext), ec);
}

std::int64_t AdminSeed(Storage& s, const SeedOptions& options, TimeUs now, std::ostream& progress) {
  if (options.players < 0 || options.scores_per_player < 0) throw AdminError("counts must not be negative");
  std::mt19937_64 rng(options.seed);
  const std::int64_t first_player = s.MaxPlayerId() + 1;
  std::int64_t next_score = s.MaxScoreId() + 1;
  auto [month_from, month_to] = WibMonthWindow(now);
  // Early in a month the window is shorter than a week: at noon on the 3rd it reaches back two and
  // a half days, to the month's start.
  const TimeUs from = std::max(month_from, now - 7 * kMicrosPerDay);
  // At least 1, because the random times below are taken modulo this span.
  const TimeUs span = std::max<TimeUs>(1, now - from);
  auto provinces = Provinces();
  auto games = Games();
  constexpr std::int64_t kChunk = 50'000;
  std::vector<PlayerRow> players;
  std::vector<ScoreRow> scores;
  for (std::int64_t done = 0; done < options.players;) {
    // Chunks bound the memory used: 120,000 players are inserted as 50,000, 50,000 and 20,000.
    const std::int64_t n = std::min(kChunk, options.players - done);
    players.clear();
    scores.clear();
    for (std::int64_t i = 0; i < n; ++i) {
      const std::int64_t id = first_player + done + i;
      players.push_back(PlayerRow{id, fmt::format("Pemain{}", id),
                                  std::string(provinces[static_cast<size_t>(id) % provinces.size()].name),
                                  from + static_cast<TimeUs>(rng() % static_cast<std::uint64_t>(span))});
      for (int k = 0; k < options.scores_per_player; ++k) {
        // The ID given here only reserves a number; the final one is set after the sort. The score
        // is taken modulo max_score + 1, so max_score itself can occur.
        scores.push_back(ScoreRow{next_score++, id, games[rng() % games.size()].id,
                                  static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(options.max_score + 1)),
                                  from + static_cast<TimeUs>(rng() % static_cast<std::uint64_t>(span))});
      }
    }
    // Score IDs follow time within the seed, as they do when scores arrive one by one.
    std::sort(scores.begin(), scores.end(), [](const ScoreRow& a, const ScoreRow& b) { return a.created_at < b.created_at; });
    // Goes back to the first ID this chunk reserved: if the chunk began at 101 and holds three
    // scores, next_score is 104 and numbering restarts at 101.
    std::int64_t id = next_score - static_cast<std::int64_t>(scores.size());
    for (ScoreRow& r : scores) r.id = id++;
    s.BulkInsert(players, scores);
    done += n;
    progress << fmt::format("seeded {} of {} players\n", done, options.players) << std::flush;
  }
  return first_player;
}

}  // namespace glintmask::server
