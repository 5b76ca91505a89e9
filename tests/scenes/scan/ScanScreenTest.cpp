// The scan screen as the scan scene builds it: what each tracked id enables, where Play
// leads and what it costs, the Collect button, the album and recipe paging and the ways back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "DeviceRun.h"
#include "StillCamera.h"
#include "ar/scan/ARRasaEventManager.h"
#include "ar/scan/DataManager.h"
#include "ar/scan/RasaUIManager.h"
#include "economy/Item_Collection.h"
#include "economy/energy/EnergySO.h"
#include "economy/collection/CollectManager.h"
#include "platform/input/Input.h"
#include "platform/lives/LivesCounter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui_panels/Panels.h"
#include "scenes/scan/ScanScene.h"
#include "scenes/shell/ShellScenes.h"
#include "shell/SceneController.h"

namespace {

using namespace device_test;

// Runs the program on the scan scene over a scratch directory that belongs to the test. Because
// the directory outlives each DeviceRun, calling Open again acts as a restart that finds what the
// run before it saved.
class ScanScreenTest : public ::testing::Test {
 protected:
  // Declared before run so that it is destroyed after it: the directory is still there while the
  // program shuts down.
  store_test::ScratchDir device;
  std::optional<DeviceRun> run;
  rt::Scene* scan = nullptr;
  RasaUIManager* ui = nullptr;
  std::shared_ptr<EnergySO> energy;  // outlives the scene, as the game's energy record does
  std::vector<rt::FocusMode> focusRequests;
  rt::ImageTargetService* tracker = nullptr;

  void SetUp() override { Open(); }

  // Starts the program on the scan scene, on the device kept by this test.
  void Open(TimePoint at = Moment(1)) {
    // Both pointers lead into the old run, so they are cleared before it is destroyed. If a check
    // below fails, they are then null rather than dangling.
    scan = nullptr;
    ui = nullptr;
    // The old run ends before the new one starts, so two programs do not work on the same
    // directory at once.
    run.reset();
    run.emplace(device.path(), at);
    tracker = &StillCamera::Install(run->engine, true, &focusRequests);
    scenes::RegisterShellScenes(run->engine.scenes());
    scenes::RegisterScanScene(run->engine.scenes());
    run->engine.scenes().LoadScene(scenes::kScanScene);
    run->driver.Step();
    run->driver.Step();
    scan = run->engine.scenes().GetSceneByName(scenes::kScanScene);
    // ASSERT macros need a function that returns void, which is why Open hands over its results in
    // members.
    ASSERT_NE(scan, nullptr);
    ui = scan->FindComponent<RasaUIManager>();
    ASSERT_NE(ui, nullptr);
    // Takes a share of the record of the run just opened. After a restart the tests therefore read
    // the new run's energy and not the old one's.
    energy = ui->_energySo;
  }

  // A find, as the scan manager announces it: the event, then the recorded id.
  void Find(const std::string& id) {
    ARRasaEventManager::Fire_RasaImageTracked(id);
    DataManager::SetLastTrackedID(id);
    // Gives the panels and buttons half a second to react before the test looks at them.
    run->driver.RunFor(0.5);
  }
  // Looks the button up by object name in the current scan scene. The reference belongs to that
  // scene, so fetch it again after Open.
  rt::Button& Button(const char* name) {
    rt::GameObject* o = scan->Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o->GetComponent<rt::Button>();
  }
  std::string PlayLook() const { return ui->_playButtonImage->sprite->name; }
  rt::LivesCounter& Lives() { return *scan->FindComponent<rt::LivesCounter>(); }
  // Can lower the count but not raise it. From a full device with 5 lives, LeaveLives(1) consumes
  // four.
  void LeaveLives(int n) {
    while (Lives().lives() > n) ASSERT_TRUE(Lives().ConsumeLife());
  }
  // Presses and waits for a scene change to finish; the scene then on screen.
  std::string Press(const char* name, double seconds = 5) {
    // The result of the click is ignored on purpose: a press that leads nowhere shows up as the
    // scan scene's name being returned.
    Button(name).Click();
    run->driver.RunFor(seconds);
    // Returns on the first pass, so this is the first loaded scene; with no scene loaded the
    // result is empty.
    for (rt::Scene* s : run->engine.scenes().LoadedScenes()) return s->name();
    return "";
  }
  // A panel that is not set counts as hidden.
  bool Shown(rt::UIPanel* p) const { return p && p->IsVisible(); }
};

// The id table: which buttons a find enables and where Play leads.
TEST_F(ScanScreenTest, EachTrackedIdEnablesItsButtonsAndPlayOpensItsGame) {
  // What one find must lead to. A scene of nullopt means that the id opens no game, which can be
  // so even when the play button is enabled.
  struct Row {
    const char* id;
    bool play;
    std::optional<bool> photo;  // none: kept from the find before
    const char* look;
    std::optional<std::string> scene;
  };
  const Row rows[] = {
      {"ANIMAL_KURAKURA", true, true, "button_play", "06-MiniGame_Animal_KuraKura"},
      {"ANIMAL_BEBEK", true, true, "button_play", "08-MiniGame_Animal_Bebek"},
      {"FLAVOR_SATEAYAM", true, true, "button_play", "04-MiniGame_CoinRasa"},
      {"BLACK", false, false, "button_play_off", std::nullopt},
      {"PEMO", false, std::nullopt, "button_play_off", std::nullopt},
      {"BISKUIT", false, std::nullopt, "button_play_off", std::nullopt},
      {"animal_gajah", true, true, "button_play", "10-MiniGame_Animal_Gajah"},
      {"flavor_keju", true, true, "button_play", std::nullopt},  // parses, but its category is not "FLAVOR"
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    // Asks the lookup directly instead of pressing Play, so the rows cost no energy and the scan
    // scene stays loaded for the next row.
    EXPECT_EQ(GameSceneOfTrackedId(r.id), r.scene);
    // The photo button's state before: the opposite of what the row expects, to see it change.
    ui->_photoButton->interactable = !r.photo.value_or(false);
    // A row expecting true starts from false, and a row expecting false starts from true. A row
    // without an expectation also starts from true and must still be true after the find.
    const bool photoBefore = ui->_photoButton->interactable;
    Find(r.id);
    EXPECT_EQ(ui->Play_Button->interactable, r.play);
    EXPECT_EQ(ui->_photoButton->interactable, r.photo.value_or(photoBefore));
    EXPECT_EQ(PlayLook(), r.look);
    EXPECT_FALSE(ui->showCrossHair);
    EXPECT_FALSE(Shown(ui->_crossHairUI));
    EXPECT_TRUE(Shown(ui->_trackedImageUI[0]));
  }
}

TEST_F(ScanScreenTest, PlayWithTheLastUnitOfEnergyOpensTheTurtleGameAndStopsTheScan) {
  LeaveLives(1);
  Find("ANIMAL_KURAKURA");
  ASSERT_TRUE(tracker->TrackerEnabled());
  EXPECT_EQ(Press("Play_Button"), "06-MiniGame_Animal_KuraKura");
  EXPECT_FALSE(tracker->TrackerEnabled());
  // Read through the fixture's own share of the record, since ui belongs to the scene that was
  // just left.
  EXPECT_EQ(energy->CurrentEnergy().Value(), 0);

  // Home again from the game: the scan scene switches the tracker back on.
  SceneController::GoToSceneAsync("06-MiniGame_Animal_KuraKura", scenes::kScanScene, true);
  // After the way back, scan and ui still hold the pointers from before the game, so the scene is
  // looked up by name again.
  run->driver.RunFor(5);
  ASSERT_NE(run->engine.scenes().GetSceneByName(scenes::kScanScene), nullptr);
  EXPECT_TRUE(tracker->TrackerEnabled());
}

// A new device has 5 units. The satay game leaves 4 and the elephant game 3; flavor_keju opens
// nothing, so 3 remain and the scan scene is still the one on screen.
TEST_F(ScanScreenTest, PlayOfEachGameCostsOneUnitAndAnIdWithoutAGameCostsNothing) {
  struct Row {
    const char* id;
    const char* scene;
    int livesAfter;
  };
  // One device: each run starts with what the one before left.
  for (Row r : {Row{"FLAVOR_SATEAYAM", "04-MiniGame_CoinRasa", 4}, Row{"animal_gajah", "10-MiniGame_Animal_Gajah", 3},
                Row{"flavor_keju", scenes::kScanScene, 3}}) {
    SCOPED_TRACE(r.id);
    // Restarts at the same Moment(1) each time, so elapsed time plays no part in the counts.
    Open();
    Find(r.id);
    EXPECT_EQ(Press("Play_Button"), r.scene);
    EXPECT_EQ(energy->CurrentEnergy().Value(), r.livesAfter);
  }
}

TEST_F(ScanScreenTest, ThePhotoButtonOpensThePhotoBoothForNoEnergyAndStopsTheScan) {
  Find("ANIMAL_BEBEK");
  EXPECT_EQ(Press("PhotoButton"), "03-AR-Photo");
  // Still the full 5 of a new device.
  EXPECT_EQ(energy->CurrentEnergy().Value(), 5);
  EXPECT_FALSE(tracker->TrackerEnabled());
}

TEST_F(ScanScreenTest, WithNoEnergyPlayKeepsItsLookAndShowsTheEnergyPopUpInsteadOfAGame) {
  LeaveLives(0);
  run->driver.RunFor(0.2);
  // Called by hand to refresh the look of the play button after the lives ran out, because no find
  // has set it yet.
  ui->CheckEnergy();
  EXPECT_EQ(PlayLook(), "button_play_off") << "the look before a find follows the energy";
  Find("ANIMAL_GAJAH");
  EXPECT_EQ(PlayLook(), "button_play") << "a find decides the look, whatever the energy";
  // The scan scene's name as the result means that no game was loaded.
  EXPECT_EQ(Press("Play_Button", 1), scenes::kScanScene);
  EXPECT_TRUE(Shown(ui->_energyDrainPopUp));
  // The press was turned down for lack of energy and not by a disabled button, so the player can
  // press again.
  EXPECT_TRUE(ui->Play_Button->interactable);
}

TEST_F(ScanScreenTest, ALossHidesThePanelsAndBringsTheCrosshairBackKeepingTheButtons) {
  Find("ANIMAL_IKAN");
  // Announces the loss without a new find, so the last tracked id stays recorded.
  ARRasaEventManager::Fire_RasaImageLostTracked();
  run->driver.RunFor(0.5);
  EXPECT_TRUE(ui->showCrossHair);
  EXPECT_TRUE(Shown(ui->_crossHairUI));
  EXPECT_FALSE(Shown(ui->_trackedImageUI[0]));
  EXPECT_TRUE(ui->Play_Button->interactable);
}

TEST_F(ScanScreenTest, CollectFollowsAvailabilityAndACollectTurnsItOffUntilTheNextDay) {
  Find("FLAVOR_KEJU");
  // This reference stays good through the finds below, which keep the same scene. The restart
  // further down builds a new one, so the button is fetched afresh there.
  rt::Button& collect = Button("CollectButton");
  ASSERT_TRUE(collect.interactable);
  EXPECT_EQ(collect.gameObject().GetComponent<rt::Image>()->sprite->name, "button_collect");
  Item_Collection* keju = CollectManager::GetItemCollection("FLAVOR_KEJU");
  ASSERT_NE(keju, nullptr);
  ASSERT_TRUE(collect.Click());
  // The total must read 1 here and again after the restart, which shows that the collect was saved
  // to the device.
  EXPECT_EQ(keju->CollectionTotal.Value(), 1);
  EXPECT_FALSE(collect.interactable);
  EXPECT_EQ(collect.gameObject().GetComponent<rt::Image>()->sprite->name, "button_collect_off");
  EXPECT_FALSE(collect.Click()) << "an unavailable button takes no press";

  Find("BLACK");
  EXPECT_TRUE(collect.interactable) << "BLACK still follows availability";
  Find("Black_01");
  EXPECT_FALSE(collect.interactable) << "an id that no item carries is not collectable";

  // The next day, after a restart, the same card can be collected again.
  Open(Moment(2));
  Find("FLAVOR_KEJU");
  EXPECT_TRUE(Button("CollectButton").interactable);
  EXPECT_EQ(CollectManager::GetItemCollection("FLAVOR_KEJU")->CollectionTotal.Value(), 1);
}

TEST_F(ScanScreenTest, TheAlbumPagesThroughItsThreePagesAndAlwaysOpensOnTheAnimalPage) {
  using Dir = rt::UIPanel::MoveDirection;
  // Joins the names of all visible pages, so comparing with one name also proves that the others
  // are hidden. Two visible pages would give "AnimalFlavor", and none would give an empty string.
  auto page = [&] {
    return std::string(Shown(ui->_albumAnimal) ? "Animal" : "") + (Shown(ui->_albumFlavor) ? "Flavor" : "") +
           (Shown(ui->_albumSpecial) ? "Special" : "");
  };
  // Lets a page change finish, so that the next press or check does not meet a page halfway
  // through its move.
  auto settle = [&] { run->driver.RunFor(0.6); };
  Button("AlbumButton").Click();
  settle();
  EXPECT_TRUE(Shown(ui->_albumElement));
  EXPECT_FALSE(Shown(ui->_crossHairUI));
  EXPECT_EQ(page(), "Animal");
  EXPECT_FALSE(ui->_prevAlbumButton->interactable);
  EXPECT_TRUE(ui->_prevAlbumButtonOffImage->activeSelf());
  EXPECT_FALSE(ui->_prevAlbumButtonOnImage->activeSelf());

  // One press and the state it must leave. The flavor page is the middle one and is entered and
  // left on both sides, so its direction is checked after each press.
  struct Step {
    const char* press;
    const char* page;
    Dir flavorDirection;
    bool prev, next;
  };
  // A walk in which each step starts where the one before it ended, so the order matters: Animal,
  // Flavor, Special and back. Prev is off on the first page and Next is off on the last.
  const Step steps[] = {{"AlbumNext", "Flavor", Dir::Right, true, true},
                        {"AlbumNext", "Special", Dir::Left, true, false},
                        {"AlbumPrev", "Flavor", Dir::Left, true, true},
                        {"AlbumPrev", "Animal", Dir::Right, false, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.press) + " to " + s.page);
    ASSERT_TRUE(Button(s.press).Click());
    settle();
    EXPECT_EQ(page(), s.page);
    EXPECT_EQ(ui->_albumFlavor->moveDirection, s.flavorDirection);
    EXPECT_EQ(ui->_prevAlbumButton->interactable, s.prev);
    EXPECT_EQ(ui->_prevAlbumButtonOnImage->activeSelf(), s.prev);
    EXPECT_EQ(ui->_nextAlbumButton->interactable, s.next);
    // The off image must show exactly when the button cannot be pressed, hence the negation.
    EXPECT_EQ(ui->_nextAlbumButtonOffImage->activeSelf(), !s.next);
  }

  // Closed on the special page, it opens on the animal page again.
  Button("AlbumNext").Click();
  settle();
  Button("AlbumNext").Click();
  settle();
  ASSERT_EQ(page(), "Special");
  Button("AlbumClose").Click();
  settle();
  EXPECT_FALSE(Shown(ui->_albumElement));
  EXPECT_TRUE(Shown(ui->_crossHairUI)) << "nothing in view";
  Button("AlbumButton").Click();
  settle();
  EXPECT_EQ(page(), "Animal");
  // The stored page type must be reset along with the visible panel, or the next press of Next
  // would start from the special page.
  EXPECT_EQ(ui->_albumType, AlbumType::Animal);
  EXPECT_FALSE(ui->_prevAlbumButton->interactable);
  EXPECT_TRUE(ui->_nextAlbumButton->interactable);
}

TEST_F(ScanScreenTest, TheRecipesHaveTwoPages) {
  Button("RecipesButton").Click();
  run->driver.RunFor(0.6);
  EXPECT_TRUE(Shown(ui->_craft12));
  EXPECT_FALSE(Shown(ui->_craft34));
  // The first page has nothing before it, so Prev is off; after Next the two buttons swap states.
  EXPECT_FALSE(ui->_prevCraftButton->interactable);
  ASSERT_TRUE(Button("RecipeNext").Click());
  run->driver.RunFor(0.6);
  EXPECT_FALSE(Shown(ui->_craft12));
  EXPECT_TRUE(Shown(ui->_craft34));
  EXPECT_FALSE(ui->_nextCraftButton->interactable);
  EXPECT_TRUE(ui->_nextCraftOffButton->activeSelf());
  EXPECT_TRUE(ui->_prevCraftOnButton->activeSelf());
  ASSERT_TRUE(Button("RecipePrev").Click());
  run->driver.RunFor(0.6);
  EXPECT_TRUE(Shown(ui->_craft12));
  EXPECT_FALSE(ui->_prevCraftButton->interactable);
  EXPECT_TRUE(ui->_nextCraftButton->interactable);
}

TEST_F(ScanScreenTest, TheBackKeyClosesTheProfileFirstAndThenLeavesForTheMenu) {
  Button("ProfileButton").Click();
  run->driver.RunFor(0.6);
  ASSERT_TRUE(Shown(ui->_profileUI));
  EXPECT_FALSE(Shown(ui->_crossHairUI));
  auto& in = rt::Input::Get();
  // One full key press: the key is held for a step so that a frame sees it go down. The 3 s
  // afterwards are long enough for a scene change, which the second press causes.
  auto back = [&] {
    in.PressKey(rt::kBackKey);
    run->driver.Step();
    in.ReleaseKey(rt::kBackKey);
    run->driver.RunFor(3);
  };
  back();
  EXPECT_FALSE(Shown(ui->_profileUI)) << "the panel service undid the profile's step";
  ASSERT_NE(run->engine.scenes().GetSceneByName(scenes::kScanScene), nullptr) << "and the scene stays";
  EXPECT_TRUE(tracker->TrackerEnabled());
  back();
  EXPECT_FALSE(tracker->TrackerEnabled());
  EXPECT_EQ(run->engine.scenes().GetSceneByName(scenes::kScanScene), nullptr);
  EXPECT_NE(run->engine.scenes().GetSceneByName("01-Menu_Login"), nullptr);
}

TEST_F(ScanScreenTest, ClosingTheProfileShowsTheCrosshairOnlyWhileNothingIsInView) {
  // Each pass restarts the program, so the scene starts with nothing in view until this pass makes
  // its own find.
  for (bool found : {false, true}) {
    SCOPED_TRACE(found ? "a card in view" : "nothing in view");
    Open();
    if (found) Find("ANIMAL_BEBEK");
    Button("ProfileButton").Click();
    run->driver.RunFor(0.6);
    Button("ProfileClose").Click();
    run->driver.RunFor(0.6);
    EXPECT_FALSE(Shown(ui->_profileUI));
    EXPECT_EQ(Shown(ui->_crossHairUI), !found);
  }
}

}  // namespace
