/*
 * Checks when buttons accept clicks, when toggles notify and how images limit their fill. Each
 * test builds its widgets in the fixture's scene, attaches a listener that counts or records, and
 * then compares the calls received with the state the widget reports.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SceneFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace {

class WidgetsTest : public ::testing::Test, public SceneFixture {};

TEST_F(WidgetsTest, ButtonsTakeClicksOnlyWhileInteractableActiveAndNotBlockedByAGroup) {
  auto& panel = Make("panel");
  auto& group = panel.AddComponent<rt::CanvasGroup>();
  // Parented to the panel, so the panel's group and active state both reach the button.
  auto& o = scene->CreateObject("button", &panel.transform());
  auto& button = o.AddComponent<rt::Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });

  EXPECT_TRUE(button.Click());
  button.interactable = false;
  EXPECT_FALSE(button.Click());
  button.interactable = true;
  group.interactable = false;
  EXPECT_FALSE(button.Click()) << "the enclosing group blocks it";
  group.interactable = true;
  panel.SetActive(false);
  EXPECT_FALSE(button.Click());
  panel.SetActive(true);
  EXPECT_TRUE(button.Click());
  // Refused clicks never reach the listener; the first and the last got through.
  EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetsTest, TogglesNotifyChangesOnlyAndImagesKeepTheirFillInRange) {
  auto& o = Make("toggle");
  auto& toggle = o.AddComponent<rt::Toggle>();
  std::vector<bool> seen;
  toggle.onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
  toggle.SetIsOn(true);
  toggle.SetIsOn(true);
  // A click flips the toggle from on to off and notifies. The silent set after it turns the toggle
  // on again without a third entry, so the record ends in false while the toggle is on.
  toggle.Click();
  toggle.SetIsOnWithoutNotify(true);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_TRUE(toggle.isOn());

  auto& image = o.AddComponent<rt::Image>();
  image.SetFillAmount(1.5f);
  EXPECT_EQ(image.fillAmount(), 1.0f);
  image.SetFillAmount(-0.5f);
  EXPECT_EQ(image.fillAmount(), 0.0f);
}

}  // namespace
