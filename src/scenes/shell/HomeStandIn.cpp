/*
 * Builds a single card with a title, a text and one button that asks SceneController to go from
 * this scene to the menu scene named in the data.
 */
#include "scenes/shell/HomeStandIn.h"

#include "scenes/SceneData.h"
#include "scenes/menu/MenuWidgets.h"
#include "shell/SceneController.h"
#include "shell/startup/StartupViews.h"

namespace scenes {

using namespace menu;

void BuildHomeStandIn(rt::Scene& scene) {
  const auto data = LoadSceneData("shell/home_stand_in.json");
  const Texts text(data);
  MenuSounds(true);
  auto& root = Backdrop(scene, "Home", nullptr, "bg_menu");
  root.AddComponent<TrackerInitialization>();
  auto& card = Widget(scene, "Card", &root.transform(), {0, 60}, {640, 560});
  card.AddComponent<rt::Image>().sprite = std::string("form_card_small");
  CardTitle(scene, card.transform(), 560, text("title"));
  Label(scene, "Body", card.transform(), {0, 20}, {580, 300}, 28, text("body"));
  auto menu = data.value("menuScene", std::string("01-Menu_Login"));
  // The scene's name is copied so that the click handler holds its own string and no reference to
  // the scene or to this function's locals.
  std::string self = scene.name();
  TextButton(scene, "BackToMenuButton", card.transform(), {0, -190}, {440, 120}, "button_wide_blue", text("back"))
      .onClick.AddListener([self, menu] { SceneController::GoToSceneAsync(self, menu, true); });
}

}  // namespace scenes
