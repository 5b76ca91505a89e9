// Runs glintmask_artgen into temporary folders and checks what it wrote:
// every picture named in the manifest has its size and real content, the
// sounds are well-formed, unclipped WAVs, the music loops without a seam,
// and two runs give the same bytes.

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Single-quoted for the shell (paths here never contain quotes).
std::string Quoted(const std::string& s) {
  // The two extra characters are the quotes.
  std::string q;
  q.reserve(s.size() + 2);
  q.append(1, '\'').append(s).append(1, '\'');
  return q;
}

// Arguments go to the shell as given, so callers quote paths themselves. The tool's output is
// discarded and only its exit code is kept; -1 means it did not exit normally, for example because
// a signal ended it.
int RunArtgen(const std::string& args) {
  std::string command = Quoted(GLINTMASK_ARTGEN_EXE);
  command.append(" ").append(args).append(" >/dev/null 2>&1");
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty string, not an error. ReadJson then throws while
// parsing, ReadWav reports a short header, and the README test asserts that the text is not empty.
std::string ReadFile(const fs::path& file) {
  std::ifstream f(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

nlohmann::json ReadJson(const fs::path& file) { return nlohmann::json::parse(ReadFile(file)); }

// Rows are packed without padding, so pixel (x, y) is argb[y * width + x].
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // premultiplied, as Cairo loads it
};

// Answers false and leaves `out` untouched when the file cannot be read as a PNG.
bool LoadPng(const fs::path& file, Pixels& out) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    // Cairo picks the surface format from the PNG, so a picture without alpha may not arrive as
    // ARGB32. Painting it onto an ARGB32 surface gives the callers one layout to read.
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s),
                                                       cairo_image_surface_get_height(s));
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, s, 0, 0);
    // SOURCE copies colour and alpha as they are instead of blending them with the surface below.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo requires a flush before the pixel memory is read directly, so that pending drawing is
    // complete.
    cairo_surface_flush(argb);
    out.width = cairo_image_surface_get_width(argb);
    out.height = cairo_image_surface_get_height(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    const unsigned char* data = cairo_image_surface_get_data(argb);
    out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
      // Rows are found by stride, counted in bytes, which may be larger than width * 4. Copying
      // row by row drops that padding.
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      std::copy(row, row + out.width, out.argb.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    cairo_surface_destroy(argb);
  }
  // Needed on failure too: Cairo returns an error surface, not null, and destroying it is allowed.
  cairo_surface_destroy(s);
  return ok;
}

// Mean saturation (max - min channel) of the visible pixels, 0..255.
double MeanSaturation(const Pixels& p) {
  double sum = 0;
  std::size_t n = 0;
  for (std::uint32_t v : p.argb) {
    const std::uint32_t a = v >> 24;
    // Mostly transparent pixels are left out. This also keeps alpha 0 away from the divisions
    // below.
    if (a < 128) continue;
    // Undoes the premultiplication, so a half-transparent colour counts as strongly as a solid
    // one: a stored 64 at alpha 128 becomes 64 * 255 / 128 = 127.
    const int r = static_cast<int>((v >> 16) & 0xFF) * 255 / static_cast<int>(a);
    const int g = static_cast<int>((v >> 8) & 0xFF) * 255 / static_cast<int>(a);
    const int b = static_cast<int>(v & 0xFF) * 255 / static_cast<int>(a);
    sum += std::max({r, g, b}) - std::min({r, g, b});
    ++n;
  }
  // A picture without visible pixels gives 0 and not a division by zero.
  return n ? sum / static_cast<double>(n) : 0;
}

struct Wav {
  std::string error;  // empty when the header is a valid mono 16-bit 44.1 kHz PCM file
  std::vector<std::int16_t> samples;
};

// Lowest byte first: the bytes 44 AC 00 00 (hex) give 0xAC44 = 44100. The casts through unsigned
// char stop a byte of 0x80 or more from being sign-extended over the others. The caller makes sure
// that four bytes exist from `at` on.
std::uint32_t Le32(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}
std::uint16_t Le16(const std::string& s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                    static_cast<unsigned char>(s[at + 1]) << 8);
}

// Accepts just one layout, a 44-byte header with a 16-byte fmt chunk directly followed by data.
// Files with further chunks are refused even where a player would take them. On a refusal the
// samples are empty, so tests check `error` first.
Wav ReadWav(const fs::path& file) {
  Wav w;
  const std::string s = ReadFile(file);
  // The reads at fixed offsets below depend on this length.
  if (s.size() < 44) return {"shorter than a header", {}};
  if (s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return {"not RIFF/WAVE", {}};
  // The RIFF size leaves out the first 8 bytes and the data size the whole header: with 1000 bytes
  // of samples the file has 1044 bytes, and the two fields hold 1036 and 1000.
  if (Le32(s, 4) != s.size() - 8) return {"RIFF size does not match the file", {}};
  if (s.compare(12, 4, "fmt ") != 0 || Le32(s, 16) != 16) return {"no 16-byte fmt chunk first", {}};
  if (Le16(s, 20) != 1) return {"not PCM", {}};
  if (Le16(s, 22) != 1) return {"not mono", {}};
  if (Le32(s, 24) != 44100) return {"not 44.1 kHz", {}};
  // One channel of two bytes gives a block of 2, and 44100 * 2 = 88200 bytes a second.
  if (Le32(s, 28) != 88200 || Le16(s, 32) != 2) return {"byte rate or block align wrong", {}};
  if (Le16(s, 34) != 16) return {"not 16-bit", {}};
  if (s.compare(36, 4, "data") != 0) return {"no data chunk after fmt", {}};
  if (Le32(s, 40) != s.size() - 44) return {"data size does not match the file", {}};
  for (std::size_t i = 44; i + 1 < s.size(); i += 2) w.samples.push_back(static_cast<std::int16_t>(Le16(s, i)));
  return w;
}

// The tool runs twice for the whole suite, into folders "a" and "b", and the tests only read the
// results. Most look at "a"; "b" serves the comparison of bytes.
class ArtgenOutput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes running at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("glintmask_artgen_test_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    firstRun_ = RunArtgen(Quoted((root_ / "a").string()));
    secondRun_ = RunArtgen(Quoted((root_ / "b").string()));
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }

  // The exit codes are kept by the suite set-up and asserted here, so after a failed run each test
  // stops before its body and does not report missing files.
  void SetUp() override {
    ASSERT_EQ(firstRun_, 0);
    ASSERT_EQ(secondRun_, 0);
  }

  static fs::path Art() { return root_ / "a" / "art"; }
  static fs::path Sound() { return root_ / "a" / "sound"; }

  static inline fs::path root_;
  // -1 until the runs have taken place, so a run that did not happen cannot pass for exit code 0.
  static inline int firstRun_ = -1;
  static inline int secondRun_ = -1;
};

TEST_F(ArtgenOutput, ScenesFindEveryPictureAndSoundTheyReferToByName) {
  const nlohmann::json art = ReadJson(Art() / "manifest.json");
  const nlohmann::json sound = ReadJson(Sound() / "manifest.json");
  const char* pictures[] = {
      "animal_bebek", "animal_gajah", "animal_ikan", "animal_kupukupu", "animal_kurakura", "pemo",
      "flavour_asin", "flavour_cokelat", "flavour_jagungmanis", "flavour_keju", "flavour_manis", "flavour_pizza",
      "flavour_sateayam", "flavour_stroberi", "flavour_susu", "biscuit_bebek", "biscuit_gajah", "biscuit_ikan",
      "biscuit_kupukupu", "biscuit_kurakura", "biscuit_pack", "coin", "coin_pemo", "obstacle", "paddle", "ball",
      "platform", "platform_broken", "balloon", "bee", "dirt", "water_drop", "life_on", "life_off", "icon_timer",
      "score_panel", "button", "button_pressed", "button_play", "button_home", "button_retry",
      "button_leaderboard", "button_back", "button_sound_on", "button_sound_off", "button_music_on",
      "button_music_off", "panel", "result_panel", "icon_energy", "status_online", "status_offline", "page_dot_on",
      "page_dot_off", "bg_loading", "loading_spinner", "bg_kurakura", "bg_menu", "bg_bebek", "bg_gajah", "bg_ikan",
      "bg_kupukupu"};
  for (const char* name : pictures) EXPECT_TRUE(art.contains(name)) << name;
  const char* sounds[] = {"SFX_Scan_Success", "sfx_coin", "sfx_hit", "sfx_jump", "sfx_win", "sfx_lose",
                          "sfx_button", "sfx_bounce", "sfx_pop", "bgm_main", "bgm_minigame"};
  for (const char* name : sounds) EXPECT_TRUE(sound.contains(name)) << name;
}

TEST_F(ArtgenOutput, EveryPictureHasItsManifestSizeAndRealContent) {
  const nlohmann::json art = ReadJson(Art() / "manifest.json");
  ASSERT_FALSE(art.empty());
  std::set<std::string> files;
  for (const auto& [name, entry] : art.items()) {
    SCOPED_TRACE(name);
    const std::string file = entry.at("file");
    EXPECT_EQ(file, name + ".png");
    files.insert(file);
    Pixels p;
    ASSERT_TRUE(LoadPng(Art() / file, p));
    EXPECT_EQ(p.width, entry.at("width").get<int>());
    EXPECT_EQ(p.height, entry.at("height").get<int>());
    std::set<std::uint32_t> colours;
    std::size_t opaque = 0, clear = 0;
    for (std::uint32_t v : p.argb) {
      const std::uint32_t a = v >> 24;
      opaque += a == 255;
      clear += a == 0;
      // Counting stops at 64 because 16 different colours are enough for the check below.
      if (colours.size() < 64) colours.insert(v);
    }
    const double total = static_cast<double>(p.argb.size());
    EXPECT_GE(colours.size(), 16u) << "looks like a flat fill";
    if (entry.at("opaque").get<bool>()) {
      // Opaque pictures need alpha 255 in each pixel; a single translucent one fails.
      EXPECT_EQ(opaque, p.argb.size()) << "a background must cover the screen";
    } else {
      // A sprite: a solid body and a see-through surround.
      EXPECT_GT(opaque / total, 0.01);
      EXPECT_GT(clear / total, 0.01);
    }
  }
  // Nothing in the folder that the manifest does not describe.
  for (const auto& e : fs::directory_iterator(Art())) {
    // The loop above proves that each listed picture exists; this one proves the reverse, so a
    // leftover file does not go unnoticed.
    const std::string f = e.path().filename().string();
    if (f != "manifest.json") {
      EXPECT_TRUE(files.count(f)) << "unlisted " << f;
    }
  }
}

// Mean difference (0..255 per channel) between two rows of a picture.
double RowDifference(const Pixels& p, int a, int b) {
  double sum = 0;
  for (int x = 0; x < p.width; ++x) {
    const std::uint32_t u = p.argb[static_cast<std::size_t>(a) * p.width + x];
    const std::uint32_t v = p.argb[static_cast<std::size_t>(b) * p.width + x];
    // Takes the three colour bytes and skips alpha. Rows that differ by 30 in one channel of each
    // pixel and agree in the others give 30 / 3 = 10.
    for (int shift : {0, 8, 16}) sum += std::abs(int((u >> shift) & 0xFF) - int((v >> shift) & 0xFF));
  }
  return sum / (3.0 * p.width);
}

// A background a game scene scrolls vertically repeats from bottom to top: its last row runs
// on into its first about as smoothly as neighbouring rows inside the picture do.
TEST_F(ArtgenOutput, VerticallyScrolledBackgroundsJoinBottomToTop) {
  const nlohmann::json art = ReadJson(Art() / "manifest.json");
  int checked = 0;
  // Reads the game settings from the source tree, so a game that starts to scroll its background
  // is covered without a change here.
  for (const auto& entry : fs::directory_iterator(fs::path(GLINTMASK_SOURCE_DIR) / "assets/minigame")) {
    const nlohmann::json scene = ReadJson(entry.path());
    // A background without a scroll speed, or with speed 0, does not show its seam and is passed
    // over.
    if (!scene.contains("background") || scene["background"].value("scrollSpeed", 0.0) == 0.0) continue;
    const std::string name = scene["background"].value("texture", std::string());
    SCOPED_TRACE(entry.path().filename().string() + ": " + name);
    ASSERT_TRUE(art.contains(name));
    Pixels p;
    ASSERT_TRUE(LoadPng(Art() / art.at(name).at("file").get<std::string>(), p));
    double meanStep = 0;
    // Averages the height - 1 steps between neighbouring rows, the yardstick for the seam.
    for (int y = 1; y < p.height; ++y) meanStep += RowDifference(p, y - 1, y) / (p.height - 1);
    const double seam = RowDifference(p, p.height - 1, 0);
    // A mean step of 1.5 allows a seam of up to 4 * 1.5 + 2 = 8. The added 2 leaves some room for
    // very smooth pictures, whose mean step is close to 0.
    EXPECT_LE(seam, 4 * meanStep + 2) << "the seam stands out (mean step inside " << meanStep << ")";
    // A single flat colour would have a perfect seam, so the top row must also differ from the row
    // a quarter of the way down.
    EXPECT_GT(RowDifference(p, 0, p.height / 4), 1.0) << "no plain colour";
    ++checked;
  }
  // Without this count the test would pass when no settings file matched.
  EXPECT_GE(checked, 2) << "the turtle and the duck fields scroll";
}

TEST_F(ArtgenOutput, OffVariantsAreGreyerThanTheirOnPictures) {
  const nlohmann::json art = ReadJson(Art() / "manifest.json");
  int pairs = 0;
  for (const auto& [name, entry] : art.items()) {
    // At least five characters means that something is left once the four of "_off" are removed.
    if (name.size() < 5 || name.compare(name.size() - 4, 4, "_off") != 0) continue;
    // The partner is the name without its suffix, so "x_off" is compared with "x"; where the
    // manifest has no such entry, the picture is skipped.
    const std::string on = name.substr(0, name.size() - 4);
    if (!art.contains(on)) continue;
    SCOPED_TRACE(name);
    Pixels offPixels, onPixels;
    ASSERT_TRUE(LoadPng(Art() / entry.at("file").get<std::string>(), offPixels));
    ASSERT_TRUE(LoadPng(Art() / art.at(on).at("file").get<std::string>(), onPixels));
    // With a mean saturation of 100 for the partner, the off picture must stay below 60.
    EXPECT_LT(MeanSaturation(offPixels), 0.6 * MeanSaturation(onPixels));
    ++pairs;
  }
  EXPECT_GT(pairs, 0);
}

TEST_F(ArtgenOutput, TwoRunsWriteTheSameBytes) {
  std::map<std::string, std::string> a, b;
  // Keyed by the path below each run's own folder, so the same file gets the same key in both
  // maps.
  for (const auto& e : fs::recursive_directory_iterator(root_ / "a")) {
    if (e.is_regular_file()) a[fs::relative(e.path(), root_ / "a").string()] = ReadFile(e.path());
  }
  for (const auto& e : fs::recursive_directory_iterator(root_ / "b")) {
    if (e.is_regular_file()) b[fs::relative(e.path(), root_ / "b").string()] = ReadFile(e.path());
  }
  ASSERT_FALSE(a.empty());
  // Equal counts, together with finding each file of "a" in "b", mean that neither run wrote a
  // file the other lacks.
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [file, bytes] : a) {
    ASSERT_TRUE(b.count(file)) << file;
    // Compared as a plain condition so that a mismatch does not print the binary contents of both
    // files.
    EXPECT_TRUE(bytes == b[file]) << file << " differs between runs";
  }
}

TEST_F(ArtgenOutput, SoundsAreNormalisedUnclippedWavsThatStartAndEndQuietly) {
  const nlohmann::json sound = ReadJson(Sound() / "manifest.json");
  ASSERT_FALSE(sound.empty());
  for (const auto& [name, entry] : sound.items()) {
    SCOPED_TRACE(name);
    const Wav w = ReadWav(Sound() / entry.at("file").get<std::string>());
    // Must come before the samples are used, because a refused file has none.
    ASSERT_EQ(w.error, "");
    ASSERT_EQ(w.samples.size(), entry.at("samples").get<std::size_t>());
    int peak = 0;
    // Widened to int before abs, since 32768, the size of the lowest sample, does not fit in 16
    // bits. A sample at either end of the range then counts as clipped.
    for (std::int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_GT(peak, 16000) << "not normalised";
    const double seconds = static_cast<double>(w.samples.size()) / 44100.0;
    // Loops are exempt from the quiet edges asked of effects, because a fade would be heard at
    // each repeat. Their join has its own test.
    if (entry.at("loop").get<bool>()) {
      EXPECT_GT(seconds, 12.0);
      EXPECT_LT(seconds, 20.0);
    } else {
      EXPECT_GT(seconds, 0.03);
      EXPECT_LT(seconds, 3.0);
      // Faded edges: no click when the effect starts or is cut off.
      EXPECT_LE(std::abs(w.samples.front()), 64);
      EXPECT_LE(std::abs(w.samples.back()), 64);
    }
  }
}

TEST_F(ArtgenOutput, MusicLoopsJoinWithoutASeam) {
  const nlohmann::json sound = ReadJson(Sound() / "manifest.json");
  int loops = 0;
  for (const auto& [name, entry] : sound.items()) {
    if (!entry.at("loop").get<bool>()) continue;
    SCOPED_TRACE(name);
    const Wav w = ReadWav(Sound() / entry.at("file").get<std::string>());
    ASSERT_EQ(w.error, "");
    const std::size_t n = w.samples.size();
    // The level check below reads one full second from each end, and n - second would wrap around
    // for a shorter file.
    ASSERT_GT(n, 44100u);
    // The step from the last sample back to the first must look like any
    // other step of the music, not like a cut.
    double stepEnergy = 0;
    for (std::size_t i = 1; i < n; ++i) {
      const double d = w.samples[i] - w.samples[i - 1];
      stepEnergy += d * d;
    }
    // The root mean square of the steps between neighbouring samples, n - 1 of them.
    const double typicalStep = std::sqrt(stepEnergy / static_cast<double>(n - 1));
    const double seam = std::abs(static_cast<double>(w.samples.front()) - w.samples.back());
    // A typical step of 500 allows a jump of 4 * 500 + 8 = 2008 at the join.
    EXPECT_LE(seam, 4 * typicalStep + 8);
    // And the level carries on across the join: the first and last second
    // play at about the loop's own level, no fade-in or fade-out.
    auto rms = [&](std::size_t from, std::size_t count) {
      double e = 0;
      for (std::size_t i = from; i < from + count; ++i) e += static_cast<double>(w.samples[i]) * w.samples[i];
      return std::sqrt(e / static_cast<double>(count));
    };
    const std::size_t second = 44100;
    const double whole = rms(0, n);
    // Each edge second must lie between 0.4 and 2.5 times the level of the whole loop. That leaves
    // room for quieter and louder bars but not for a fade.
    for (const double edge : {rms(0, second), rms(n - second, second)}) {
      EXPECT_GT(edge, 0.4 * whole);
      EXPECT_LT(edge, 2.5 * whole);
    }
    ++loops;
  }
  EXPECT_EQ(loops, 2);
}

TEST_F(ArtgenOutput, ReadmeListsEveryPictureAndSound) {
  const std::string readme = ReadFile(GLINTMASK_ARTGEN_README);
  ASSERT_FALSE(readme.empty());
  for (const char* manifest : {"art", "sound"}) {
    const nlohmann::json m = ReadJson(root_ / "a" / manifest / "manifest.json");
    for (const auto& [name, entry] : m.items()) {
      // The backquotes are part of the search, so "coin" is not taken as listed merely because
      // "coin_pemo" is.
      EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << name << " missing from README.md";
    }
  }
}

// Needs no generated folder, so it stands outside the fixture. The --help row shows that the tool
// does not answer 2 to whatever it is given.
TEST(ArtgenCommandLine, RefusesBadInvocationsWithExitCodeTwo) {
  const struct {
    const char* args;
    int exitCode;
  } cases[] = {
      {"", 2},                                     // nothing to do
      {"--no-such-option", 2},                     // unknown option
      {"--contact-sheet /dev/null --thumb 4", 2},  // thumbnail size out of range
      {"--help", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RunArtgen(c.args), c.exitCode) << c.args;
}

TEST(ArtgenCommandLine, ContactSheetShowsTheChosenPictures) {
  // Named by process id, like the suite's folder, so parallel runs do not overwrite each other's
  // sheet.
  const fs::path sheet = fs::temp_directory_path() / ("glintmask_sheet_" + std::to_string(::getpid()) + ".png");
  ASSERT_EQ(RunArtgen("--contact-sheet " + Quoted(sheet.string()) + " --only coin --thumb 64"), 0);
  Pixels p;
  ASSERT_TRUE(LoadPng(sheet, p));
  // The pixels have already been copied into `p`, so the file is no longer needed.
  fs::remove(sheet);
  // Two coins ("coin", "coin_pemo") in one row of 88-pixel cells.
  EXPECT_EQ(p.width, 22 * 88);
  // The sheet keeps the width of 22 columns, 1936 pixels, though only two cells are filled. One
  // row of 88 plus 28 makes it 116 high.
  EXPECT_EQ(p.height, 88 + 28);
}

}  // namespace
