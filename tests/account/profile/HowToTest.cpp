/*
 * Checks the how-to pager through its buttons and its step value, comparing the step, the page
 * picture and the look of both buttons after each change. Open builds a window with numbered page
 * pictures and must run first, since it fills the pointers that the tests click and ExpectPage
 * reads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "account/profile/Window_HowTo.h"

namespace {

class HowToTest : public ::testing::Test, public SceneFixture {
 protected:
  rt::Image* page = nullptr;
  rt::Image* nextPicture = nullptr;
  rt::Image* previousPicture = nullptr;
  rt::Button* next = nullptr;
  rt::Button* previous = nullptr;

  // The window is created inactive and activated once the pager is fully wired, so the component
  // starts with its pages, buttons and start step in place. The step then lets it draw the first
  // page.
  Window_HowTo& Open(int pages, int startStep = 0) {
    auto& window = scene->CreateObject("HowTo", nullptr, false);
    auto& pager = window.AddComponent<Window_HowTo>();
    page = &window.AddComponent<rt::Image>();
    auto& nextObject = scene->CreateObject("Next", &window.transform());
    auto& previousObject = scene->CreateObject("Previous", &window.transform());
    next = &nextObject.AddComponent<rt::Button>();
    nextPicture = &nextObject.AddComponent<rt::Image>();
    previous = &previousObject.AddComponent<rt::Button>();
    previousPicture = &previousObject.AddComponent<rt::Image>();
    pager.howToImageView = page;
    for (int i = 0; i < pages; ++i) pager.howToSprite.push_back("howto_" + std::to_string(i));
    pager.nextButton = next;
    pager.previousButton = previous;
    pager.nextButtonImage = nextPicture;
    pager.previousButtonImage = previousPicture;
    pager.nextButtonOn = "next_on";
    pager.nextButtonOff = "next_off";
    pager.previousButtonOn = "prev_on";
    pager.previousButtonOff = "prev_off";
    pager.currentHowToStep.SetValue(startStep);
    window.SetActive(true);
    driver.Step();
    return pager;
  }
  // Page pictures are named after their index, so step 2 must show "howto_2".
  void ExpectPage(const Window_HowTo& pager, int step, const char* nextLook, const char* previousLook) {
    EXPECT_EQ(pager.currentHowToStep.Value(), step);
    EXPECT_EQ(page->sprite, "howto_" + std::to_string(step));
    EXPECT_EQ(nextPicture->sprite, nextLook);
    EXPECT_EQ(previousPicture->sprite, previousLook);
  }
};

TEST_F(HowToTest, ThreePagesPageForwardAndBackAndDoNothingPastEitherEnd) {
  auto& pager = Open(3);
  ExpectPage(pager, 0, "next_on", "prev_off");
  EXPECT_TRUE(previous->Click()) << "the buttons stay clickable at the ends";
  ExpectPage(pager, 0, "next_on", "prev_off");
  next->Click();
  ExpectPage(pager, 1, "next_on", "prev_on");
  next->Click();
  ExpectPage(pager, 2, "next_off", "prev_on");
  // Click reports true, so the click was delivered and it is the pager that holds the step at 2.
  EXPECT_TRUE(next->Click());
  ExpectPage(pager, 2, "next_off", "prev_on");
  previous->Click();
  ExpectPage(pager, 1, "next_on", "prev_on");
}

// With one page, step 0 is the first and the last at once, hence both off looks.
TEST_F(HowToTest, OnePageShowsBothButtonsOffAndNeitherChangesThePage) {
  auto& pager = Open(1);
  ExpectPage(pager, 0, "next_off", "prev_off");
  next->Click();
  previous->Click();
  ExpectPage(pager, 0, "next_off", "prev_off");
}

// Three pages allow steps 0 to 2: a start at 7 becomes 2, and -4 set while running becomes 0. The
// stored step itself is corrected, not just the picture.
TEST_F(HowToTest, AStepOutsideThePagesIsClampedToTheNearestPage) {
  auto& pager = Open(3, 7);
  ExpectPage(pager, 2, "next_off", "prev_on");
  pager.currentHowToStep.SetValue(-4);
  ExpectPage(pager, 0, "next_on", "prev_off");
}

// The ignored click is not made up for later: after re-enabling, one click moves the step from 0
// to 1, not to 2.
TEST_F(HowToTest, AnInactiveWindowIgnoresItsButtons) {
  auto& pager = Open(3);
  pager.SetEnabled(false);
  next->Click();
  EXPECT_EQ(pager.currentHowToStep.Value(), 0);
  pager.SetEnabled(true);
  next->Click();
  EXPECT_EQ(pager.currentHowToStep.Value(), 1);
}

}  // namespace
