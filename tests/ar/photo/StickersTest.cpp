// Speech balloons in the real booth: placing, pressing, the trash button, the pool, the
// tutorial, gestures and the balloon text.
#include <gtest/gtest.h>

#include "BoothFixture.h"
#include "ar/photo/ARPhotoEventManager.h"
#include "ar/photo/ScreenManager.h"
#include "ar/photo/StickerController.h"
#include "ar/photo/StickerTutorial.h"
#include "platform/runtime/Pool.h"
#include "platform/ui/InputField.h"
#include "platform/render/UiEvents.h"

namespace {

class StickersTest : public ::testing::Test, public BoothFixture {
 protected:
  void SetUp() override { Open(); }
};

// The count and the two ends of the list pin both its length and its order, as the strip is filled
// from the list.
TEST_F(StickersTest, TheStripHoldsEveryStickerOfTheListNamedByType) {
  auto* stickers = scene->FindComponent<StickerController>();
  ASSERT_TRUE(stickers);
  ASSERT_EQ(stickers->_stickerOptions.size(), 15u);
  EXPECT_EQ(stickers->_stickerOptions.front()->gameObject().name(), "Asin");
  EXPECT_EQ(stickers->_stickerOptions.back()->gameObject().name(), "Pemo");
  const rt::WidgetBox* w = Box(stickers->_stickerOptions.front()->gameObject());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->rect.width, 112) << "a thumbnail takes its picture's own size";
}

TEST_F(StickersTest, OnlyThePressedBalloonShowsItsTrashButtonAndASecondPressFiresTheTap) {
  int taps = 0;
  struct Counter {
    int* n;
    void On() { ++*n; }
  } counter{&taps};
  // The event is static and outlives this test while counter lives on its stack, so the same
  // object and method are unsubscribed at the end.
  ARPhotoEventManager::OnTapStickerBaloon_E.Subscribe(&counter, &Counter::On);

  ViewBalloon* first = Place("Bebek");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->gameObject().name(), "sticker_balloon_bebek");
  EXPECT_EQ(first->_inputField->text(), "Kwek kwek!");
  EXPECT_TRUE(first->_inputField->isFocused()) << "a new balloon starts text editing";
  ViewBalloon* second = Place("Keju");
  ASSERT_TRUE(second);
  ASSERT_NE(first, second);
  EXPECT_NE(first->Id(), second->Id());
  // Placing the second balloon announces it, and that takes the trash button away from the first
  // without a press on either.
  EXPECT_FALSE(TrashShown(*first));
  EXPECT_TRUE(TrashShown(*second));
  EXPECT_EQ(first->clicked, 1);
  EXPECT_EQ(second->clicked, 1);
  // Two announcements have been made, but each was its balloon's first, and a tap needs clicked to
  // go past 1.
  EXPECT_EQ(taps, 0);

  // Drag the second away so the first can be pressed, then press the first.
  second->transform().SetLocalPosition({0, -400, 0});
  TapAt(OnPicture(*first));
  EXPECT_TRUE(TrashShown(*first));
  EXPECT_FALSE(TrashShown(*second));
  EXPECT_EQ(first->clicked, 2);
  EXPECT_EQ(taps, 1) << "the first's second announcement is a tap";

  // Its trash button gives it back to the pool; the other stays.
  const rt::WidgetBox* trash = Box(first->_trashButton->gameObject());
  ASSERT_TRUE(trash);
  // Presses the middle of the button's laid-out box through real input, so the test also covers
  // the hit test and not just the handler.
  TapAt(trash->rect.center());
  driver.Step();
  EXPECT_EQ(rt::Log::Count("---- BUTTON : Trash_Button"), 1u) << "the UI selected the trash button";
  EXPECT_FALSE(first->gameObject().activeSelf());
  EXPECT_TRUE(second->gameObject().activeSelf());
  EXPECT_EQ(TraceCount("balloon_placed"), 2);
  ARPhotoEventManager::OnTapStickerBaloon_E.Unsubscribe(&counter, &Counter::On);
}

TEST_F(StickersTest, ABalloonBackFromThePoolKeepsItsIdAndCountAndDoesNotAnnounceItself) {
  ViewBalloon* first = Place("Bebek");
  ASSERT_TRUE(first);
  const std::string id = first->Id();
  // Scale and turn are changed before the balloon is given back, so the checks below can tell a
  // reset transform from one that was left alone.
  first->transform().SetLocalScale({2, 2, 1});
  first->transform().SetLocalEulerAngles({0, 0, 40});
  // Gives the balloon back to the pool. first still points at the same object afterwards, which is
  // why the id was copied into a string beforehand.
  first->DeleteThisImage();
  driver.Step();
  ViewBalloon* other = Place("Keju");  // the free copy is taken again
  ASSERT_TRUE(other);
  EXPECT_EQ(other, first) << "the pool hands out the copy given back";
  EXPECT_EQ(other->Id(), id);
  // The 1 is left over from the first placing. A reset would give 0 and a new announcement 2.
  EXPECT_EQ(other->clicked, 1) << "no second announcement of its own";
  EXPECT_EQ(other->gameObject().name(), "sticker_balloon_keju");
  EXPECT_EQ(other->_inputField->text(), "Keju lumer!");
  EXPECT_FALSE(other->_inputField->isFocused()) << "text editing does not start again";
  EXPECT_EQ(other->transform().localScale().x, 1) << "placed at its own size";
  EXPECT_NEAR(other->transform().localEulerAngles().z, 0, 1e-3) << "and upright";
  // A press still counts on from where it was.
  TapAt(OnPicture(*other));
  EXPECT_EQ(other->clicked, 2);
}

TEST_F(StickersTest, DraggingTheWheelAndAModifiedWheelMoveScaleAndTurnABalloon) {
  ViewBalloon* b = Place("Pemo");
  ASSERT_TRUE(b);
  auto& in = rt::Input::Get();
  const rt::Vec2 from = OnPicture(*b);
  in.PointerMove(from);
  in.PointerDown(from);
  driver.Step();
  // Moves the pointer by (-50, 120) with the button held. The balloon started at the origin, so
  // its local position must equal that offset, one unit for one unit.
  in.PointerMove({from.x - 50, from.y + 120});
  driver.Step();
  in.PointerUp({from.x - 50, from.y + 120});
  driver.Step();
  EXPECT_NEAR(b->transform().localPosition().x, -50, 0.01);
  EXPECT_NEAR(b->transform().localPosition().y, 120, 0.01);

  const rt::Vec2 at = OnPicture(*b);
  in.PointerMove(at);
  in.Scroll(2);
  driver.Step();
  // Two wheel steps multiply the size by 1.1 each: 1.1 * 1.1 = 1.21.
  EXPECT_NEAR(b->transform().localScale().x, 1.21f, 0.001);
  in.Scroll(-40);  // far past the smallest size
  driver.Step();
  EXPECT_NEAR(b->transform().localScale().x, 0.4f, 0.001);
  // The balloon has just shrunk, so the pointer is put on its picture again before the wheel
  // turns.
  in.PointerMove(OnPicture(*b));
  in.Scroll(-3, /*withModifier=*/true);
  driver.Step();
  // Three steps of ten degrees backwards give -30, which is read back as 330.
  EXPECT_NEAR(b->transform().localEulerAngles().z, 330, 0.1);
}

TEST_F(StickersTest, TypedTextReplacesTheBalloonsTextAndIsTracedWhenTheEditingEnds) {
  ViewBalloon* b = Place("Gajah");
  ASSERT_TRUE(b);
  ASSERT_TRUE(b->_inputField->isFocused());
  auto& in = rt::Input::Get();
  // Selects the balloon's starting text first, so the typed text replaces it instead of being
  // added to it.
  in.PressEditKey(rt::EditKey::SelectAll);
  in.TypeText("Halo!");
  driver.Step();
  EXPECT_EQ(b->_inputField->text(), "Halo!");
  // Typing alone leaves no trace; one is written when the editing ends, so a text counts once
  // however many keys it took.
  EXPECT_EQ(TraceCount("balloon_text"), 0);
  in.PressKey(rt::KeyCode::Return);
  driver.Step();
  in.ReleaseKey(rt::KeyCode::Return);
  driver.Step();
  EXPECT_FALSE(b->_inputField->isFocused()) << "Return ends the editing, pressing no button";
  EXPECT_EQ(TraceCount("balloon_text"), 1);
  EXPECT_EQ(scene->FindComponent<ScreenManager>()->frontal, true) << "no control was pressed by Return";
}

TEST_F(StickersTest, TheTutorialShowsOnceWithOnceViewAndEveryTimeWithout) {
  auto* screen = scene->FindComponent<ScreenManager>();
  auto* tutorial = scene->FindComponent<StickerTutorial>();
  ASSERT_TRUE(screen && tutorial);
  for (bool once : {true, false}) {
    SCOPED_TRACE(once ? "onceView" : "every time");
    // The first round ends with the tutorial object inactive, so it is switched on and its count
    // cleared before the second setting is tried.
    tutorial->gameObject().SetActive(true);
    tutorial->onceView = once;
    tutorial->viewCount = 0;
    screen->OpenStickerTutorial();
    driver.RunFor(0.5);
    EXPECT_TRUE(tutorial->gameObject().activeSelf());
    EXPECT_TRUE(screen->_stickerTutorial->IsVisible());
    screen->CloseStickerTutorial();
    driver.RunFor(0.5);
    screen->OpenStickerTutorial();
    driver.RunFor(0.5);
    // The second opening is counted in both rounds, even when onceView keeps the tutorial hidden;
    // the count decides whether it shows.
    EXPECT_EQ(tutorial->viewCount, 2);
    EXPECT_EQ(tutorial->gameObject().activeSelf(), !once);
  }
}

}  // namespace
