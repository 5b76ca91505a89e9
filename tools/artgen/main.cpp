// glintmask_artgen: draws every picture and synthesises every sound of the
// game into an asset folder, the same bytes on every run.
//
//   glintmask_artgen OUT_DIR               writes OUT_DIR/art/*.png, art/manifest.json,
//                                          OUT_DIR/sound/*.wav, sound/manifest.json,
//                                          OUT_DIR/models/*.gltf, models/manifest.json,
//                                          OUT_DIR/targets/*.png, targets.json, cards.pdf
//   glintmask_artgen --contact-sheet X.png one sheet with every picture, for review
//                    [--only a,b] [--thumb N] only names containing a or b, N-pixel thumbnails
//   glintmask_artgen --list                the picture and sound tables, in Markdown

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "canvas.hpp"
#include "cards.hpp"
#include "contact_sheet.hpp"
#include "models.hpp"
#include "pictures.hpp"
#include "sounds.hpp"
#include "wav.hpp"

namespace fs = std::filesystem;

namespace {

// A failed open leaves the stream in its failed state and the insertion then does nothing, so the
// one test after the write reports that case too.
void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f << text;
  if (!f) throw std::runtime_error("cannot write " + file.string());
}

// Names become file names and manifest keys, so a second recipe with the same name would replace
// the first one's output. The set is cleared between the two loops because a picture and a sound
// may share a name: they go to different folders.
void CheckNames(const std::vector<artgen::PictureRecipe>& pictures, const std::vector<artgen::SoundRecipe>& sounds) {
  std::set<std::string> seen;
  for (const auto& p : pictures) {
    if (!seen.insert(p.name).second) throw std::logic_error("picture drawn twice: " + p.name);
  }
  seen.clear();
  for (const auto& s : sounds) {
    if (!seen.insert(s.name).second) throw std::logic_error("sound made twice: " + s.name);
  }
}

void WritePictures(const std::vector<artgen::PictureRecipe>& pictures, const artgen::FontBook& fonts,
                   const fs::path& dir) {
  fs::create_directories(dir);
  // The ordered variant keeps keys in the order they are inserted, so the manifest follows the
  // recipe table instead of the alphabet.
  nlohmann::ordered_json manifest = nlohmann::ordered_json::object();
  for (const auto& recipe : pictures) {
    artgen::Canvas canvas(recipe.width, recipe.height, fonts);
    recipe.draw(canvas);
    const std::string file = recipe.name + ".png";
    canvas.WritePng(dir / file);
    manifest[recipe.name] = {
        {"file", file}, {"width", recipe.width}, {"height", recipe.height}, {"opaque", recipe.opaque}};
  }
  // Written last, so a recipe that throws leaves no new manifest naming files that were not made.
  WriteText(dir / "manifest.json", manifest.dump(2) + "\n");
}

void WriteSounds(const std::vector<artgen::SoundRecipe>& sounds, const fs::path& dir) {
  fs::create_directories(dir);
  nlohmann::ordered_json manifest = nlohmann::ordered_json::object();
  for (const auto& recipe : sounds) {
    const artgen::synth::Buffer buffer = recipe.make();
    const std::string file = recipe.name + ".wav";
    artgen::WriteWav(dir / file, buffer.samples);
    // The sample count is exact, while the seconds are rounded to milliseconds: 1.23456 becomes
    // 1235 / 1000 = 1.235.
    manifest[recipe.name] = {{"file", file},
                           {"samples", buffer.samples.size()},
                           {"seconds", std::round(buffer.Duration() * 1000.0) / 1000.0},
                           {"loop", recipe.loop}};
  }
  WriteText(dir / "manifest.json", manifest.dump(2) + "\n");
}

void PrintTables(const std::vector<artgen::PictureRecipe>& pictures, const std::vector<artgen::SoundRecipe>& sounds) {
  fmt::print("| Picture | Size | Shows |\n|---|---|---|\n");
  for (const auto& p : pictures) fmt::print("| `{}` | {}x{} | {} |\n", p.name, p.width, p.height, p.description);
  fmt::print("\n| Sound | Length | What it is |\n|---|---|---|\n");
  for (const auto& s : sounds) {
    // A recipe does not state its length, so the sound has to be synthesised here just to measure
    // it; the pictures above are listed without being drawn.
    const artgen::synth::Buffer b = s.make();
    fmt::print("| `{}` | {:.2f} s{} | {} |\n", s.name, b.Duration(), s.loop ? ", loops" : "", s.description);
  }
}

}  // namespace

// Returns 0 on success, 1 when the work throws and 2 for a bad command line. The modes are not
// exclusive: one run may print the tables, fill the asset folder and write the contact sheet, in
// that order.
int main(int argc, char** argv) {
  CLI::App app{"Draws the game's pictures and synthesises its sounds."};
  std::string outDir;
  std::string contactSheet;
  std::vector<std::string> only;
  int thumb = 176;
  bool list = false;
  app.add_option("out_dir", outDir, "Asset folder to write art/ and sound/ into");
  app.add_option("--contact-sheet", contactSheet, "Write one PNG with every picture as a thumbnail");
  // The delimiter splits one argument into several parts, so "a,b" keeps names containing either a
  // or b.
  app.add_option("--only", only, "Contact sheet: keep pictures whose name contains one of these")->delimiter(',');
  app.add_option("--thumb", thumb, "Contact sheet: thumbnail size in pixels")->check(CLI::Range(32, 1024));
  app.add_flag("--list", list, "Print the picture and sound tables in Markdown");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // CallForHelp derives from ParseError, so its handler has to come first; otherwise asking for
    // help would end as an error with code 2. The exit call prints the help text.
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "glintmask_artgen: %s\n", e.what());
    return 2;
  }
  if (outDir.empty() && contactSheet.empty() && !list) {
    std::fprintf(stderr, "glintmask_artgen: give an output folder, --contact-sheet FILE or --list\n");
    return 2;
  }

  try {
    const auto pictures = artgen::AllPictures();
    const auto sounds = artgen::AllSounds();
    // Runs before anything is printed or written, so a duplicate name stops the run with the
    // output folder untouched.
    CheckNames(pictures, sounds);
    if (list) PrintTables(pictures, sounds);
    // One font book serves the pictures, the cards and the contact sheet. It is also built when
    // only the tables were asked for.
    const artgen::FontBook fonts(GLINTMASK_FONT_DIR);
    if (!outDir.empty()) {
      WritePictures(pictures, fonts, fs::path(outDir) / "art");
      WriteSounds(sounds, fs::path(outDir) / "sound");
      artgen::WriteModels(fs::path(outDir) / "models");
      artgen::WriteCards(fs::path(outDir) / "targets", fonts);
    }
    if (!contactSheet.empty()) {
      std::vector<artgen::PictureRecipe> shown;
      for (const auto& p : pictures) {
        // Without --only everything is kept. Otherwise a plain, case-sensitive substring match
        // decides, and the pictures stay in table order.
        const bool keep = only.empty() || std::any_of(only.begin(), only.end(), [&](const std::string& part) {
                            return p.name.find(part) != std::string::npos;
                          });
        if (keep) shown.push_back(p);
      }
      artgen::WriteContactSheet(shown, fonts, contactSheet, thumb);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glintmask_artgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
