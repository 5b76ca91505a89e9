#include "scenes/shell/ShellScenes.h"

#include "platform/runtime/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "scenes/SceneData.h"
#include "shell/LoadingScreen.h"

namespace scenes {

const std::vector<std::string>& GameSceneNames() {
  static const std::vector<std::string> names = {
      "00-Splash",               "01-Menu_Login",           "01-Menu_Leaderboard",         "02-AR-Scan",
      "03-AR-Photo",             "04-MiniGame_CoinRasa",        "06-MiniGame_Animal_KuraKura",
      "07-MiniGame_Animal_KupuKupu", "08-MiniGame_Animal_Bebek", "09-MiniGame_Animal_Ikan",
      "10-MiniGame_Animal_Gajah"};
  return names;
}

void BuildLoadingScene(rt::Scene& scene) {
  auto data = LoadSceneData("shell/loading.json");
  auto& canvas = scene.CreateObject("LoadingCanvas");
  auto& group = canvas.AddComponent<rt::CanvasGroup>();
  // With the default of 0 the whole canvas starts fully transparent, and its content appears only
  // as the alpha is raised.
  group.alpha = data.value("startOpacity", 0.0f);
  auto& view = canvas.AddComponent<View_Loading>();
  view.fadeDuration = data.value("fadeSeconds", 1.0f);
  // A full-screen picture (it carries the "Memuat..." title) and a turning spinner.
  auto& background = scene.CreateObject("Background", &canvas.transform());
  background.AddComponent<rt::Image>().sprite = data.value("background", std::string("bg_loading"));
  auto& spinner = scene.CreateObject("Spinner", &canvas.transform());
  auto& rect = spinner.AddComponent<rt::RectTransform>();
  rect.anchoredPosition = {0, data.value("spinnerY", -420.0f)};
  rect.sizeDelta = {128, 128};
  spinner.AddComponent<rt::Image>().sprite = data.value("spinner", std::string("loading_spinner"));
  auto& spin = spinner.AddComponent<rt::TweenAnimation>();
  spin.kind = rt::TweenAnimation::Kind::Rotate;
  // One full turn, repeated without end through loops = -1. Linear easing keeps the speed even
  // where one turn meets the next; the default 1.2 seconds makes 300 degrees a second.
  spin.endVector = {0, 0, -360};
  spin.duration = data.value("spinnerTurnSeconds", 1.2f);
  spin.ease = rt::Ease::Linear;
  spin.loops = -1;
  spin.autoPlay = true;
}

void BuildStandInScene(rt::Scene& scene) { scene.CreateObject(scene.name()); }

namespace {
// Presses the developer scene's async button once, after a pause.
class AutoPress : public rt::Component {
 public:
  float delay = 0.5f;
  void Start() override {
    // The operation is offered under its name before Invoke asks for that name. TestLoading is
    // looked up when the delay is over, and without one the press does nothing.
    OfferOperation("Press", [this] {
      if (auto* t = gameObject().GetComponent<TestLoading>()) t->GoToTestSceneAsync();
    });
    Invoke("Press", delay);
  }
};
}  // namespace

void BuildTestLoadingScene(rt::Scene& scene) {
  auto data = LoadSceneData("shell/test_loading.json");
  auto& o = scene.CreateObject("TestLoading");
  auto& test = o.AddComponent<TestLoading>();
  test.targetScene = data.value("targetScene", std::string("02-AR-Scan"));
  o.AddComponent<LoadingManager>();
  auto& press = o.AddComponent<AutoPress>();
  press.delay = data.value("pressAfterSeconds", 0.5f);
}

void RegisterShellScenes(rt::SceneManager& scenes) {
  scenes.Register(kLoadingScene, BuildLoadingScene);
  scenes.Register(kTestLoadingScene, BuildTestLoadingScene);
  for (auto& name : GameSceneNames())
    if (!scenes.HasScene(name)) scenes.Register(name, BuildStandInScene);
}

}  // namespace scenes
