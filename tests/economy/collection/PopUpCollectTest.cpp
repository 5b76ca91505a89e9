/*
 * Checks the collect pop-up from the event to the panel: a success shows the item and, three
 * seconds after the panel has come in, hides it once. The cases fire the events by hand and move
 * time with the driver. They count how often a show or a hide starts, since the panel's end state
 * alone would not reveal a second hide.
 */
#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "ar/scan/ARRasaEventManager.h"
#include "economy/Item_Collection.h"
#include "economy/collection/View_PopUpCollect.h"
#include "economy/craft/PopUp_CloseButton.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui_panels/Panels.h"

namespace {

// The collect pop-up as a scene wires it: an animated panel with the picture and the label,
// and a close button.
struct PopUpScene : SceneFixture {
  rt::UIPanel* panel = nullptr;
  rt::Image* image = nullptr;
  rt::Text* label = nullptr;
  View_PopUpCollect* popUp = nullptr;
  rt::Button* close = nullptr;
  int hidesStarted = 0, showsStarted = 0;
  Item_Collection kurakura;

  PopUpScene() {
    kurakura.CollectionName = ZUPType::ANIMAL_KURAKURA;
    kurakura.PopUpImage = "popup_animal_kurakura";
    // The host starts inactive so that the whole tree is wired before SetActive(true) enables the
    // pop-up; the panel and its widgets hang below it.
    auto& host = scene->CreateObject("PopUpCollect", nullptr, false);
    auto& panelObject = scene->CreateObject("Panel", &host.transform());
    panel = &panelObject.AddComponent<rt::UIPanel>();
    panel->category = "PopUp";
    panel->name = "Collect";
    image = &scene->CreateObject("Picture", &panelObject.transform()).AddComponent<rt::Image>();
    label = &scene->CreateObject("Name", &panelObject.transform()).AddComponent<rt::Text>();
    auto& closeObject = scene->CreateObject("Close", &panelObject.transform());
    close = &closeObject.AddComponent<rt::Button>();
    auto& closer = closeObject.AddComponent<PopUp_CloseButton>();
    closer._popUp = panel;
    closer._closeButton = close;
    popUp = &host.AddComponent<View_PopUpCollect>();
    popUp->popUpElement = panel;
    popUp->trackedItemImage = image;
    popUp->popUpText = label;
    panel->onHideStarted.AddListener([this] { ++hidesStarted; });
    panel->onShowStarted.AddListener([this] { ++showsStarted; });
    host.SetActive(true);
    driver.Step();
  }
};

TEST(PopUpCollect, ASuccessShowsTheItemAndHidesItThreeSecondsAfterItHasComeIn) {
  PopUpScene s;
  ARRasaEventManager::Fire_Collect_Success(&s.kurakura);
  EXPECT_EQ(s.showsStarted, 1);
  EXPECT_TRUE(s.popUp->isShow);
  EXPECT_EQ(s.image->sprite->name, "popup_animal_kurakura");
  EXPECT_EQ(s.label->text, "KURA KURA");
  const float showTime = s.panel->showDuration;
  // The three seconds run from the end of the show animation, not from the event: 2.9 s past it no
  // hide has started, at 3.1 s one has.
  s.driver.RunFor(showTime + 2.9);
  EXPECT_EQ(s.hidesStarted, 0);
  EXPECT_EQ(s.panel->state(), rt::UIPanel::State::Visible);
  s.driver.RunFor(0.2);
  EXPECT_EQ(s.hidesStarted, 1);
  s.driver.RunFor(1);
  EXPECT_EQ(s.panel->state(), rt::UIPanel::State::Hidden);
  EXPECT_FALSE(s.popUp->isShow);
}

TEST(PopUpCollect, APopUpClosedByHandIsNotHiddenASecondTime) {
  PopUpScene s;
  ARRasaEventManager::Fire_Collect_Success(&s.kurakura);
  s.driver.RunFor(1.5);
  ASSERT_TRUE(s.close->Click());
  EXPECT_EQ(s.hidesStarted, 1);
  EXPECT_EQ(rt::PanelService::Get().HistorySize(), 0u) << "closing adds no back step";
  // This runs on to 7.5 s after the event. A hide still pending from the first sequence would
  // raise the count to 2.
  s.driver.RunFor(6);
  EXPECT_EQ(s.hidesStarted, 1);
  EXPECT_EQ(s.panel->state(), rt::UIPanel::State::Hidden);

  // Shown again: a new sequence hides it 3 s after it has come in.
  ARRasaEventManager::Fire_Collect_Success(&s.kurakura);
  s.driver.RunFor(s.panel->showDuration + 2.9);
  EXPECT_EQ(s.hidesStarted, 1);
  s.driver.RunFor(0.2);
  EXPECT_EQ(s.hidesStarted, 2);
}

TEST(PopUpCollect, AReactivatedPopUpReactsOnceAndStartsOneHideSequence) {
  PopUpScene s;
  s.popUp->gameObject().SetActive(false);
  ARRasaEventManager::Fire_Collect_Success(&s.kurakura);
  EXPECT_EQ(s.showsStarted, 0) << "an inactive pop-up hears nothing";
  s.popUp->gameObject().SetActive(true);
  s.popUp->gameObject().SetActive(false);
  s.popUp->gameObject().SetActive(true);
  // However often the object is switched on and off, one listener must remain on the event and one
  // on the panel. An extra one on the event could show the pop-up twice, and an extra one on the
  // panel could start a second countdown.
  EXPECT_EQ(ARRasaEventManager::OnCollect_Success.Count(), 1u);
  EXPECT_EQ(s.panel->onShowFinished.ListenerCount(), 1u);
  ARRasaEventManager::Fire_Collect_Success(&s.kurakura);
  // Still 1 in all: the success fired while the pop-up was inactive is not made up for later.
  EXPECT_EQ(s.showsStarted, 1);
  s.driver.RunFor(s.panel->showDuration + 3.1);
  EXPECT_EQ(s.hidesStarted, 1);
  s.driver.RunFor(5);
  EXPECT_EQ(s.hidesStarted, 1);
}

TEST(PopUpCollect, AFailedCollectOnlyLogsAndAnEmptySuccessShowsNothing) {
  PopUpScene s;
  ARRasaEventManager::Fire_Collect_Failed(&s.kurakura);
  EXPECT_TRUE(rt::Log::Contains("Already collect"));
  ARRasaEventManager::Fire_Collect_Success(nullptr);
  EXPECT_EQ(s.showsStarted, 0);
  EXPECT_FALSE(s.popUp->isShow);
}

TEST(PopUpCollect, DisplayNamesAreTheMiddleOfTheMemberNameWithSpacesWhereTheyBelong) {
  struct Case {
    ZUPType type;
    const char* shown;
  };
  // What stands before the underscore is dropped, so FLAVOR_JAGUNGMANIS becomes "JAGUNG MANIS";
  // BISKUIT, PEMO and BLACK have none and stay whole. The space in a double word is not in the
  // member name, so DisplayName has to put it in.
  for (const Case& c : {Case{ZUPType::ANIMAL_BEBEK, "BEBEK"}, Case{ZUPType::ANIMAL_KUPUKUPU, "KUPU KUPU"},
                        Case{ZUPType::ANIMAL_KURAKURA, "KURA KURA"}, Case{ZUPType::BISKUIT, "BISKUIT"},
                        Case{ZUPType::FLAVOR_JAGUNGMANIS, "JAGUNG MANIS"}, Case{ZUPType::FLAVOR_KEJU, "KEJU"},
                        Case{ZUPType::FLAVOR_SATEAYAM, "SATE AYAM"}, Case{ZUPType::PEMO, "PEMO"},
                        Case{ZUPType::BLACK, "BLACK"}})
    EXPECT_EQ(View_PopUpCollect::DisplayName(c.type), c.shown);
}

}  // namespace
