// `glintmask-server admin ...`: events, the published version, banners, seeding and migrations,
// done through the storage so that nobody edits the database by hand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "clock.hpp"
#include "storage.hpp"

namespace glintmask::server {

class AdminError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Each returns what it did as one line (or a listing) and throws AdminError for a refused request.
std::int64_t AdminAddEvent(Storage& s, const std::string& name, const std::string& start, const std::string& end);
void AdminListEvents(Storage& s, std::ostream& out);
void AdminRemoveEvent(Storage& s, std::int64_t id);

std::int64_t AdminSetVersion(Storage& s, const std::string& version, const std::string& detail, TimeUs now);
void AdminShowVersion(Storage& s, std::ostream& out, const std::string& builtin_version);

// The largest banner image accepted.
inline constexpr std::uintmax_t kMaxBannerBytes = 16u << 20;
// Adds a banner whose image must decode as a PNG, JPEG, GIF or WebP picture (whatever its file
// name says); it is stored as DATA_DIR/banners/<id>.<ext of its real format>.
std::int64_t AdminAddBanner(Storage& s, const std::filesystem::path& banner_dir, const std::string& name,
                            const std::filesystem::path& image, const std::string& details, std::int64_t position);
void AdminListBanners(Storage& s, std::ostream& out);
void AdminRemoveBanner(Storage& s, const std::filesystem::path& banner_dir, std::int64_t id);

struct SeedOptions {
  std::int64_t players = 1000;
  int scores_per_player = 1;
  std::uint64_t seed = 1;
  std::int64_t max_score = 100'000;
};
// Adds players "Pemain<ID>" (provinces in turn) with random scores in random games, dated within
// the last week of the current WIB month up to `now`. Returns the first new player ID.
std::int64_t AdminSeed(Storage& s, const SeedOptions& options, TimeUs now, std::ostream& progress);

}  // namespace glintmask::server
