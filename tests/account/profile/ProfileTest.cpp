/*
 * Covers the shared player profile and the two views that follow it. Tests change the profile
 * through SetData and read the result from label texts, so they cover the whole path from a stored
 * value over its notification to the view. The fixture's profile and the one handed to the views
 * are the same object, which is why a change reaches them without further wiring.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "account/profile/ProfileSO.h"
#include "account/profile/View_ProfileButton.h"
#include "account/profile/View_ProfileData.h"

namespace {

class ProfileTest : public ::testing::Test, public SceneFixture {
 protected:
  std::shared_ptr<Orvik::ProfileSO> profile = Orvik::ProfileSO::Load("ProfileData");

  rt::Text& Label(const char* name) { return Make(name).AddComponent<rt::Text>(); }

  // Created inactive so that the label and the profile are set before the view starts; activating
  // and stepping then makes it subscribe and write its first text.
  View_ProfileButton& MakeButton(rt::Text& label) {
    auto& o = scene->CreateObject("ProfileButton", nullptr, false);
    auto& view = o.AddComponent<View_ProfileButton>();
    view.buttonProfileView = &label;
    view._profileData = profile;
    o.SetActive(true);
    driver.Step();
    return view;
  }
  // Same order as in MakeButton: wire first, then activate and step.
  View_ProfileData& MakePanel(rt::Text& id, rt::Text& name, rt::Text& province) {
    auto& o = scene->CreateObject("ProfilePanel", nullptr, false);
    auto& view = o.AddComponent<View_ProfileData>();
    view._userID = &id;
    view._userName = &name;
    view._domisili = &province;
    view._profileData = profile;
    o.SetActive(true);
    driver.Step();
    return view;
  }
};

TEST_F(ProfileTest, TheProfileIsOneSharedAssetThatStartsAsTheGuestEachLaunch) {
  EXPECT_EQ(Orvik::ProfileSO::Load("ProfileData"), profile);
  EXPECT_EQ(profile->UserName().Value(), "Guest");
  EXPECT_EQ(profile->UserId().Value(), "0");
  EXPECT_EQ(profile->UserKode().Value(), "0947");
  EXPECT_EQ(profile->Domisili().Value(), "-");
  profile->SetData("Budi", "1077", "5521", "Bali");
  // Loading again hands out the same object, so data set through one pointer is seen through the
  // other.
  EXPECT_EQ(Orvik::ProfileSO::Load("ProfileData")->UserId().Value(), "1077");
}

// Plays two launches in one process. The inner block destroys the first engine before the second
// is created, and the name set in the first must not survive.
TEST(ProfileLaunches, EachLaunchStartsAsTheGuestAgain) {
  {
    rt::Engine first;
    Orvik::ProfileSO::Load("ProfileData")->SetData("Budi", "1077", "5521", "Bali");
  }
  rt::Engine next;
  EXPECT_EQ(Orvik::ProfileSO::Load("ProfileData")->UserName().Value(), "Guest") << "the profile is not saved";
}

TEST_F(ProfileTest, SetDataNotifiesEachChangedValueInOrderAndNothingForUnchangedOnes) {
  std::vector<std::string> seen;
  profile->UserName().Subscribe([&](const std::string& v) { seen.push_back("name " + v); });
  profile->UserId().Subscribe([&](const std::string& v) { seen.push_back("id " + v); });
  profile->UserKode().Subscribe([&](const std::string& v) { seen.push_back("code " + v); });
  profile->Domisili().Subscribe([&](const std::string& v) { seen.push_back("province " + v); });
  // Drops whatever subscribing itself delivered, so that the list holds the notifications of
  // SetData alone.
  seen.clear();
  // "0947" is already the guest's code, so three of the four values change and no "code" entry
  // appears.
  profile->SetData("Budi", "1077", "0947", "Bali");
  EXPECT_EQ(seen, (std::vector<std::string>{"name Budi", "id 1077", "province Bali"}));
  seen.clear();
  profile->SetData("Budi", "1077", "0947", "Bali");
  EXPECT_TRUE(seen.empty());
}

// The views are made without any SetData before them, so the texts come from the profile's
// starting values.
TEST_F(ProfileTest, AGuestShowsGuestOnTheButtonAndADashAsTheProvince) {
  auto& buttonLabel = Label("ButtonLabel");
  auto &id = Label("Id"), &name = Label("Name"), &province = Label("Province");
  MakeButton(buttonLabel);
  MakePanel(id, name, province);
  EXPECT_EQ(buttonLabel.text, "Guest");
  EXPECT_EQ(name.text, "Guest");
  EXPECT_EQ(province.text, "-");
  EXPECT_EQ(id.text, "0");
}

TEST_F(ProfileTest, TheViewsFollowALoginAndTheSameNameAgainDoesNotRewriteTheButton) {
  auto& buttonLabel = Label("ButtonLabel");
  auto &id = Label("Id"), &name = Label("Name"), &province = Label("Province");
  MakeButton(buttonLabel);
  MakePanel(id, name, province);
  profile->SetData("Budi", "1077", "5521", "Jawa Timur");
  EXPECT_EQ(buttonLabel.text, "Budi");
  EXPECT_EQ(name.text, "Budi");
  EXPECT_EQ(province.text, "Jawa Timur");
  EXPECT_EQ(id.text, "1077") << "the ID label shows the player ID, not the code";

  // Writing over the label by hand makes a rewrite visible: if the view wrote "Budi" again, the
  // marker would be gone.
  buttonLabel.text = "marker";
  profile->SetData("Budi", "1077", "5521", "Jawa Timur");
  EXPECT_EQ(buttonLabel.text, "marker") << "no second notification, no second write";
  // Changes the code alone, to show that the ID label does not follow it.
  profile->SetData("Budi", "1077", "7777", "Jawa Timur");
  EXPECT_EQ(id.text, "1077") << "a new code leaves the ID";
}

TEST_F(ProfileTest, DestroyedViewsStopFollowingTheProfile) {
  auto& buttonLabel = Label("ButtonLabel");
  auto& view = MakeButton(buttonLabel);
  rt::Component::Destroy(view.gameObject());
  // Lets the destruction take effect before the profile changes.
  driver.Step();
  profile->SetData("Sari", "88", "1", "Aceh");
  // The label sits on an object of its own and outlives the view, so it can still be read and
  // keeps the last text written.
  EXPECT_EQ(buttonLabel.text, "Guest");
}

}  // namespace
