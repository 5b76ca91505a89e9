/*
 * Assembles the splash scene from the texts, links and timings in its data file. Most of the
 * behaviour sits in components on the root object, which receive the widgets they work on while
 * the scene is built. Once the scene runs, a small starter component sets off the animations and
 * the wait for the disclaimer, and button presses reach the controllers through listeners. Those
 * listeners hold references to objects in the scene, so widgets and controllers have to live
 * equally long.
 */
#include "scenes/menu/SplashScene.h"

#include "platform/runtime/Trace.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "scenes/GameSettings.h"
#include "scenes/HostingAsset.h"
#include "scenes/SceneData.h"
#include "scenes/menu/MenuWidgets.h"
#include "shell/startup/ApplicationVersionChecker.h"
#include "shell/startup/SplashController.h"
#include "shell/startup/StartupViews.h"

namespace scenes {

using namespace menu;

void BuildSplashScene(rt::Scene& scene) {
  const auto data = LoadSceneData("menu/splash.json");
  const Texts text(data);
  MenuSounds(true);
  auto& root = Backdrop(scene, "Splash", nullptr, "bg_splash");
  root.AddComponent<AppInitializer>();

  // The turtle on the hill bobs up and down while the splash waits.
  auto& turtle = Widget(scene, "KuraKura", &root.transform(), {250, 330}, {150, 150});
  turtle.AddComponent<rt::Image>().sprite = std::string("animal_kurakura");
  auto& beta = root.AddComponent<BetaController>();
  beta._kuraKuraImage = turtle.GetComponent<rt::Image>();
  beta.yoyoHeight = data.value("turtleBobPixels", 18.0f);
  beta.FacebookURI = data.value("facebookURI", std::string());
  beta.InstagramURI = data.value("instagramURI", std::string());

  // Built without text and handed to View_ApplicationVersion; nothing else in this function writes
  // to it.
  auto& version = Label(scene, "Version", root.transform(), {280, -610}, {160, 50}, 24, "", kInk);
  root.AddComponent<View_ApplicationVersion>().applicationVersionText = version;

  auto& links = root.AddComponent<OpenURLManager>();
  links.websiteURI = data.value("websiteURI", std::string());
  links.facebookURI = beta.FacebookURI;
  links.instagramURI = beta.InstagramURI;
  auto& site = Widget(scene, "WebsiteLink", &root.transform(), {-150, -610}, {380, 50});
  // The text is added by hand because Label turns raycastTarget off, and here the text itself is
  // what the button on the same object is pressed by.
  auto& siteLabel = site.AddComponent<rt::Text>();
  siteLabel.text = text("website");
  siteLabel.fontSize = 24;
  siteLabel.color = kInk;
  site.AddComponent<rt::Button>().onClick.AddListener([&links] { links.OpenWebsiteURL(); });

  // The disclaimer card fades in a moment after the splash appears.
  auto& card = Widget(scene, "Disclaimer", &root.transform(), {0, -210}, {640, 560});
  auto& cardGroup = card.AddComponent<rt::CanvasGroup>();
  // The card has to start transparent, or it would be visible during the delay before the fade.
  // The group's alpha covers title, body and button together. With the default timings the card is
  // fully visible 0.8 + 0.6 = 1.4 seconds after the animation starts.
  cardGroup.alpha = 0;
  card.AddComponent<rt::Image>().sprite = std::string("form_card_small");
  CardTitle(scene, card.transform(), 560, text("disclaimerTitle"));
  Label(scene, "Body", card.transform(), {0, 40}, {560, 240}, 26, text("disclaimerBody"));
  auto& accept = TextButton(scene, "AcceptButton", card.transform(), {0, -170}, {440, 120}, "button_wide_green",
                            text("accept"));
  auto& fade = card.AddComponent<rt::TweenAnimation>();
  fade.kind = rt::TweenAnimation::Kind::Fade;
  fade.endValue = 1;
  fade.duration = data.value("disclaimerFadeSeconds", 0.6f);
  fade.delay = data.value("disclaimerDelaySeconds", 0.8f);
  // Shares the card's centre but hangs on the root, because the card is switched off at the moment
  // this text appears.
  auto& farewell = Label(scene, "AfterAccept", root.transform(), {0, -210}, {600, 80}, 40, "", rt::Color::White());

  auto& splash = root.AddComponent<SplashController>();
  splash.nextScene = data.value("nextScene", std::string("01-Menu_Login"));
  splash.splashAnimation.push_back(fade);
  // The farewell text is looked up now and stored in the listener, since `text` is a local that is
  // gone when the button is pressed. The three references point to objects in the scene.
  accept.onClick.AddListener([&splash, &card, &farewell, t = text("afterAccept")] {
    splash.AcceptDisclaimer();
    card.SetActive(false);
    farewell.text = t;
  });

  // The update pop-up over everything; the version check runs when the scene starts.
  auto& popupLayer = scene.CreateObject("PopUps", &root.transform());
  OnLayer(popupLayer, 40);
  auto versionPopUp = MakePopUpCard(scene, "PopUp", "Version", popupLayer.transform(), 560, text("updateTitle"));
  auto& popup = *versionPopUp.panel;
  Label(scene, "Body", *versionPopUp.card, {0, 60}, {560, 200}, 28, text("updateBody"));
  auto& checker = root.AddComponent<ApplicationVersionChecker>();
  // The checker keeps a pointer to this data and goes on using it after the function returns, so a
  // plain local would dangle. Building the scene again refills the same object.
  static HostingData host;
  host = LoadHostingData();
  checker.hostData = &host;
  checker.popUpVersion = popup;
  // The checker's current value serves as the default, so a data file without this key leaves it
  // unchanged.
  checker.gamePackageName = data.value("gamePackageName", checker.gamePackageName);
  TextButton(scene, "UpdateButton", *versionPopUp.card, {0, -100}, {440, 120}, "button_wide_green", text("update"))
      .onClick.AddListener([&checker] { checker.GoToStore(); });
  // Sits directly under the update button: that one ends at -160, this one runs from -160 to -260,
  // and the card's lower edge is at -280.
  TextButton(scene, "LaterButton", *versionPopUp.card, {0, -210}, {360, 100}, "button_wide_blue", text("later"), 32)
      .onClick.AddListener([&popup] { popup.Hide(); });
  checker.onVersionCompared.AddListener([](const std::string& installed, const std::string& published, bool shown) {
    rt::Trace::Emit("version_check", {{"installed", installed}, {"published", published}, {"popup", shown}});
  });

  // Scene events: the animations start and the wait for the disclaimer begins at once.
  struct Begin : rt::Component {
    SplashController* splash = nullptr;
    BetaController* beta = nullptr;
    void Start() override {
      splash->PlaySplashAnimation();
      // Called at the start and not on acceptance; the accept button later reports to the same
      // controller through AcceptDisclaimer.
      splash->LoadNextScene();
      beta->StartYoyoAnimation();
    }
  };
  // The component is created with null pointers, and Start uses them without a check, so both must
  // be filled in before the scene starts.
  auto& begin = root.AddComponent<Begin>();
  begin.splash = &splash;
  begin.beta = &beta;
}

}  // namespace scenes
