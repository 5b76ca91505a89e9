// glintmask-cardscenes: writes the tracker's accuracy set as pictures with a truth file,
// or (--evaluate) runs the tracker over it and prints the figures per condition.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Accuracy.h"
#include "CardScenes.h"
#include "platform/capture/CameraSource.h"

// Plans the set, thins it, then writes it, evaluates it or does both on the same list of scenes.
// Exit code 2 means that neither action was asked for, 1 that loading, drawing or writing threw or
// the card database could not be loaded.
int main(int argc, char** argv) {
  CLI::App app{"Writes or evaluates the image-target accuracy set."};
  std::string out, cards = std::string(GLINTMASK_DEFAULT_ASSET_DIR) + "/targets";
  bool evaluate = false;
  cardscenes::TestSetSize size;
  int every = 1;
  std::uint64_t seed = 1;
  app.add_option("--write", out, "Folder to write the scenes (PNG) and truth.json into");
  app.add_option("--cards", cards, "Card database folder");
  std::string failures;
  app.add_option("--failures", failures, "With --evaluate: write the scenes the tracker got wrong here");
  app.add_flag("--evaluate", evaluate, "Run the tracker over the set and print figures per condition");
  app.add_option("--mixed", size.mixed, "Mixed scenes");
  app.add_option("--per-extreme", size.perExtreme, "Scenes per extreme condition");
  app.add_option("--without-cards", size.withoutCards, "Scenes without a card");
  app.add_option("--every", every, "Keep every n-th scene")->check(CLI::PositiveNumber);
  app.add_option("--seed", seed, "Seed of the set");
  CLI11_PARSE(app, argc, argv);
  if (out.empty() && !evaluate) {
    std::fprintf(stderr, "glintmask-cardscenes: give --write DIR or --evaluate\n");
    return 2;
  }
  try {
    cardscenes::SceneRenderer renderer(cards);
    // The plan depends on how many photos and cards were loaded, so the renderer has to exist
    // first.
    std::vector<cardscenes::Scene> all = cardscenes::BuildTestSet(
        renderer.BackgroundCount(), renderer.CardNames().size(), renderer.CardAspect(), size, seed);
    std::vector<cardscenes::Scene> scenes;
    // Thinning comes after the full set is planned, so a kept scene is identical to the one in the
    // full set. With --every 4 scenes 0, 4, 8 and so on remain, and the picture numbers below
    // count the kept ones.
    for (std::size_t i = 0; i < all.size(); i += std::size_t(every)) scenes.push_back(all[i]);
    if (!out.empty()) {
      std::filesystem::create_directories(out);
      nlohmann::ordered_json truth = nlohmann::ordered_json::array();
      for (std::size_t i = 0; i < scenes.size(); ++i) {
        const auto r = renderer.Render(scenes[i]);
        char name[64];
        std::snprintf(name, sizeof name, "scene_%05zu.png", i);
        rt::SavePictureFrame(r.frame, std::filesystem::path(out) / name);
        nlohmann::ordered_json corners = nlohmann::ordered_json::array();
        // Scenes without a card still get an entry, with an empty target and four corners at their
        // default values; readers should go by the target.
        for (const auto& c : r.corners) corners.push_back({c.x, c.y});
        truth.push_back({{"file", name}, {"condition", scenes[i].condition}, {"target", r.target}, {"corners", corners}});
      }
      std::ofstream(std::filesystem::path(out) / "truth.json") << truth.dump(1) << "\n";
    }
    if (evaluate) {
      std::string error;
      // The tracker loads the same folder the renderer took its cards from, so the names compared
      // in the evaluation agree.
      auto db = rt::TargetDatabase::Load(cards, &error);
      if (!db) {
        std::fprintf(stderr, "glintmask-cardscenes: %s\n", error.c_str());
        return 1;
      }
      // The tracker gets the very camera the scenes were projected with; another field of view
      // would put its poses at odds with the pictures. An empty failures path turns off the saving
      // of failed scenes.
      rt::ImageTargetTracker tracker(std::move(*db), cardscenes::TestCamera());
      std::printf("%s", cardscenes::Evaluate(renderer, scenes, tracker, failures).Table().c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glintmask-cardscenes: %s\n", e.what());
    return 1;
  }
  return 0;
}
