/*
 * Runs the collection album through its static manager and checks totals, cooldowns and the album
 * cell against a clock the cases set by hand. A case starts one or more program runs on one
 * scratch directory. Each run signs its player in, then hands the manager three fresh items, so a
 * total that outlives a restart must have come from the save. Collecting a card raises its item's
 * total and starts that card's 24-hour cooldown, both kept per player.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeviceRun.h"
#include "account/profile/ProfileSO.h"
#include "economy/collection/CollectManager.h"
#include "economy/collection/View_CollectionItem.h"
#include "platform/ui/Graphic.h"

namespace {

using namespace device_test;
using namespace std::chrono_literals;

// Collect times are local wall-clock texts: the cases are written for a zone without summer time.
const bool kUtc = [] {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // The value is never read: it is there so that the lambda runs while statics are initialised.
  // tzset makes the C library take up the new TZ.
  return true;
}();

std::shared_ptr<Item_Collection> Item(ZUPType kind, const std::string& picture) {
  auto item = std::make_shared<Item_Collection>();
  item->CollectionName = kind;
  item->CollectionImageOn = picture;
  item->CollectionImageOff = picture + "_off";
  return item;
}

// One program run of the album: the player signed in, then the manager set up with three items.
struct AlbumRun : DeviceRun {
  std::shared_ptr<Item_Collection> keju = Item(ZUPType::FLAVOR_KEJU, "flavour_keju");
  std::shared_ptr<Item_Collection> kurakura = Item(ZUPType::ANIMAL_KURAKURA, "animal_kurakura");
  std::shared_ptr<Item_Collection> pemo = Item(ZUPType::PEMO, "pemo");

  // The sign-in comes before the set-up so that the totals are loaded under that player's id. A
  // null player skips it, and the manager then works under the id "0".
  AlbumRun(const std::filesystem::path& dir, TimePoint at, const char* player) : DeviceRun(dir, at) {
    if (player) Orvik::ProfileSO::Load("ProfileData")->SetData(player, player, "1234", "Bali");
    CollectManager::SetUpCollectionList({keju, kurakura, pemo});
  }
  // The fallback -1 tells a key that was never written from a total saved as 0, which set-up
  // writes for a new player.
  int SavedTotal(const std::string& uid, const char* kind) { return save.GetInt(uid + "_TotalCollect_" + kind, -1); }
  std::string SavedTime(const std::string& uid, const char* card) {
    return save.GetString(uid + "_CollectTime_" + card, "absent");
  }
};

// The directory is declared before the run, so it is destroyed after it. It stays the same for
// every Start in a case, which is how a restart finds the earlier save.
class CollectionTest : public ::testing::Test {
 protected:
  store_test::ScratchDir device;
  std::optional<AlbumRun> run;
  // The old run is torn down before the next is built on the same directory. A reference taken
  // from an earlier Start no longer stands for the run it was taken from.
  AlbumRun& Start(TimePoint at, const char* player = "P1") {
    run.reset();
    return run.emplace(device.path(), at, player);
  }
};

TEST_F(CollectionTest, SetUpLoadsEveryTotalAndWritesItBackOncePerRun) {
  {
    auto& r = Start(Moment(1));
    // Written after this run's set-up has read the save, so it is the next run that loads the 4.
    r.save.SetInt("P1_TotalCollect_FLAVOR_KEJU", 4);
  }
  auto& r = Start(Moment(2));
  EXPECT_TRUE(CollectManager::IsInitialized());
  EXPECT_EQ(CollectManager::UserID(), "P1");
  EXPECT_EQ(r.keju->CollectionTotal.Value(), 4);
  EXPECT_EQ(r.SavedTotal("P1", "ANIMAL_KURAKURA"), 0) << "every total is written at set-up";
  EXPECT_EQ(r.SavedTotal("P1", "PEMO"), 0);

  // A second set-up in the same run changes nothing.
  auto other = Item(ZUPType::FLAVOR_KEJU, "other");
  CollectManager::SetUpCollectionList({other});
  EXPECT_EQ(CollectManager::GetItemCollection("FLAVOR_KEJU"), r.keju.get());
  // Had the second set-up adopted this item, its change would show in the saved total, which stays
  // at 4.
  other->AddCollectionAmount(3);
  EXPECT_EQ(r.SavedTotal("P1", "FLAVOR_KEJU"), 4);
}

TEST_F(CollectionTest, ACardCoolsDownForTwentyFourHoursOfWallClock) {
  auto& r = Start(Moment(3, 10, 0));
  EXPECT_TRUE(CollectManager::IsAvailableToCollect("FLAVOR_KEJU")) << "never collected";
  CollectManager::Collect("FLAVOR_KEJU");
  EXPECT_FALSE(CollectManager::IsAvailableToCollect("FLAVOR_KEJU"));
  EXPECT_TRUE(CollectManager::IsAvailableToCollect("ANIMAL_KURAKURA")) << "each kind has its own cooldown";
  // From 10:00 on the 3rd this reaches 09:59 on the 4th. The minute after that makes exactly 24
  // hours, and the limit itself counts as free.
  r.engine.clock().Advance(23h + 59min);
  EXPECT_FALSE(CollectManager::IsAvailableToCollect("FLAVOR_KEJU")) << "23:59 later";
  r.engine.clock().Advance(1min);
  EXPECT_TRUE(CollectManager::IsAvailableToCollect("FLAVOR_KEJU")) << "24:00 later";
}

TEST_F(CollectionTest, TheCooldownOutlivesARestart) {
  Start(Moment(3, 10, 0));
  CollectManager::Collect("ANIMAL_KURAKURA");
  Start(Moment(4, 9, 59));
  EXPECT_FALSE(CollectManager::IsAvailableToCollect("ANIMAL_KURAKURA"));
  EXPECT_EQ(run->kurakura->CollectionTotal.Value(), 1);
  Start(Moment(4, 10, 0));
  EXPECT_TRUE(CollectManager::IsAvailableToCollect("ANIMAL_KURAKURA"));
}

TEST_F(CollectionTest, AClockSetBackLocksTheCardUntilADayAfterTheSavedTime) {
  auto& r = Start(Moment(10, 12, 0));
  CollectManager::Collect("PEMO");
  // The collect is now minus 48 hours old, which is under 24, so the card is locked. It opens on
  // the 11th at 12:00, a day after the saved time, wherever the clock stood in between.
  r.engine.clock().Set(Moment(8, 12, 0));  // two days before the collect
  EXPECT_FALSE(CollectManager::IsAvailableToCollect("PEMO"));
  r.engine.clock().Set(Moment(11, 11, 59));
  EXPECT_FALSE(CollectManager::IsAvailableToCollect("PEMO"));
  r.engine.clock().Set(Moment(11, 12, 0));
  EXPECT_TRUE(CollectManager::IsAvailableToCollect("PEMO"));
}

TEST_F(CollectionTest, ACollectCountsOneAndSavesTheTotalAndTheTime) {
  auto& r = Start(Moment(5, 8, 30));
  // Starting from 4 tells adding one from setting the total to one.
  r.keju->CollectionTotal.SetValue(4);
  auto& cellObject = r.Make("Cell");
  auto& image = cellObject.AddComponent<rt::Image>();
  auto& label = r.Make("Total").AddComponent<rt::Text>();
  auto& cell = cellObject.AddComponent<View_CollectionItem>();
  cell.collectionItem = r.keju.get();
  cell.collectionImage = &image;
  cell.collectionTotal = &label;
  r.driver.Step();

  CollectManager::Collect("FLAVOR_KEJU");
  EXPECT_EQ(r.keju->CollectionTotal.Value(), 5);
  EXPECT_EQ(r.SavedTotal("P1", "FLAVOR_KEJU"), 5);
  EXPECT_EQ(r.SavedTime("P1", "FLAVOR_KEJU"), "2026-03-05 08:30:00");
  EXPECT_EQ(label.text, "5");
  EXPECT_EQ(image.sprite->name, "flavour_keju");
}

TEST_F(CollectionTest, ACardIdIsMatchedExactlyAndAnUnknownOneStillCoolsDown) {
  auto& r = Start(Moment(6));
  EXPECT_EQ(CollectManager::GetItemCollection("FLAVOR_KEJU"), r.keju.get());
  EXPECT_EQ(CollectManager::GetItemCollection("flavor_keju"), nullptr);
  EXPECT_EQ(CollectManager::GetItemCollection("BISKUIT"), nullptr) << "a kind the list does not hold";
  // No item matches, so no total moves, yet a cooldown begins under the text as given. The
  // upper-case id is another key and stays free.
  CollectManager::Collect("flavor_keju");
  EXPECT_EQ(r.keju->CollectionTotal.Value(), 0);
  EXPECT_FALSE(CollectManager::IsAvailableToCollect("flavor_keju"));
  EXPECT_TRUE(CollectManager::IsAvailableToCollect("FLAVOR_KEJU"));
}

TEST_F(CollectionTest, AnUnreadableCollectTimeLeavesTheCardAvailable) {
  auto& r = Start(Moment(6));
  r.save.SetString("P1_CollectTime_PEMO", "kemarin sore");
  EXPECT_TRUE(CollectManager::IsAvailableToCollect("PEMO"));
  CollectManager::Collect("PEMO");
  EXPECT_FALSE(CollectManager::IsAvailableToCollect("PEMO"));
}

TEST_F(CollectionTest, TwoPlayersOnOneDeviceKeepSeparateTotalsAndCooldowns) {
  Start(Moment(7), "Ani");
  CollectManager::Collect("FLAVOR_KEJU");
  CollectManager::Collect("PEMO");
  auto& budi = Start(Moment(7, 9, 5), "Budi");
  EXPECT_EQ(budi.keju->CollectionTotal.Value(), 0);
  EXPECT_TRUE(CollectManager::IsAvailableToCollect("FLAVOR_KEJU"));
  CollectManager::Collect("FLAVOR_KEJU");
  // Budi goes from 0 to 1 by the collect and to 7 here; Ani's run later finds that 7 in the save
  // under Budi's id.
  budi.keju->AddCollectionAmount(6);
  auto& ani = Start(Moment(7, 9, 10), "Ani");
  EXPECT_EQ(ani.keju->CollectionTotal.Value(), 1);
  EXPECT_EQ(ani.pemo->CollectionTotal.Value(), 1);
  EXPECT_FALSE(CollectManager::IsAvailableToCollect("FLAVOR_KEJU"));
  EXPECT_EQ(ani.SavedTotal("Budi", "FLAVOR_KEJU"), 7);
  auto& guest = Start(Moment(7, 9, 15), nullptr);
  EXPECT_EQ(CollectManager::UserID(), "0");
  EXPECT_EQ(guest.keju->CollectionTotal.Value(), 0);
}

TEST_F(CollectionTest, APlayerWhoSignsInLaterInTheRunGetsTheirOwnAlbum) {
  {
    Start(Moment(9), "Ani");
    CollectManager::Collect("FLAVOR_KEJU");
  }
  // A guest scans first, then Ani signs in from the menu in the same run.
  auto& r = Start(Moment(9, 10, 0), nullptr);
  CollectManager::Collect("PEMO");
  EXPECT_EQ(r.pemo->CollectionTotal.Value(), 1);
  // The sign-in alone swaps the album. No new set-up is called, and the same item objects take
  // Ani's totals: keju goes from 0 to 1, pemo from 1 to 0.
  Orvik::ProfileSO::Load("ProfileData")->SetData("Ani", "Ani", "1234", "Bali");
  EXPECT_EQ(CollectManager::UserID(), "Ani");
  EXPECT_EQ(r.keju->CollectionTotal.Value(), 1);
  EXPECT_EQ(r.pemo->CollectionTotal.Value(), 0);
  EXPECT_FALSE(CollectManager::IsAvailableToCollect("FLAVOR_KEJU"));
  EXPECT_TRUE(CollectManager::IsAvailableToCollect("PEMO"));
  CollectManager::Collect("ANIMAL_KURAKURA");
  EXPECT_EQ(r.SavedTotal("Ani", "ANIMAL_KURAKURA"), 1);
  // This is 0 and not -1 because the guest's set-up had already written every total.
  EXPECT_EQ(r.SavedTotal("0", "ANIMAL_KURAKURA"), 0);
  EXPECT_EQ(r.SavedTotal("0", "PEMO"), 1) << "the guest's album is kept";
}

TEST_F(CollectionTest, TheAlbumCellClampsItsNumberAndShowsTheOffPictureAtZeroOrBelow) {
  auto& r = Start(Moment(8));
  auto& image = r.Make("Cell").AddComponent<rt::Image>();
  auto& label = r.Make("Total").AddComponent<rt::Text>();
  auto& cell = image.gameObject().AddComponent<View_CollectionItem>();
  cell.collectionImage = &image;
  cell.collectionTotal = &label;
  cell.SetUp(r.pemo.get());
  struct Case {
    int total;
    const char* shown;
    const char* picture;
  };
  // The values go past both limits: 150 is shown as 99 and -2 as 0. The picture turns between 1
  // and 0, so the order also checks the change from on to off.
  for (const Case& c : {Case{150, "99", "pemo"}, Case{99, "99", "pemo"}, Case{1, "1", "pemo"}, Case{0, "0", "pemo_off"},
                        Case{-2, "0", "pemo_off"}}) {
    r.pemo->CollectionTotal.SetValue(c.total);
    EXPECT_EQ(label.text, c.shown) << c.total;
    EXPECT_EQ(image.sprite->name, c.picture) << c.total;
  }

  // A cell with no label still switches its picture.
  auto& bare = r.Make("Bare").AddComponent<rt::Image>();
  auto& bareCell = bare.gameObject().AddComponent<View_CollectionItem>();
  bareCell.collectionImage = &bare;
  bareCell.SetUp(r.kurakura.get());
  EXPECT_EQ(bare.sprite->name, "animal_kurakura_off");
  r.kurakura->AddCollectionAmount(1);
  EXPECT_EQ(bare.sprite->name, "animal_kurakura");
}

TEST_F(CollectionTest, ADestroyedCellNoLongerFollowsTheTotal) {
  auto& r = Start(Moment(8));
  auto& o = r.Make("Cell");
  auto& label = r.Make("Total").AddComponent<rt::Text>();
  auto& cell = o.AddComponent<View_CollectionItem>();
  cell.collectionTotal = &label;
  cell.collectionItem = r.keju.get();
  r.driver.Step();
  rt::Component::Destroy(o);
  // The step lets the destruction take effect. The label sits on another object and outlives the
  // cell, so a listener left behind would overwrite "kept".
  r.driver.Step();
  label.text = "kept";
  r.keju->AddCollectionAmount(2);
  EXPECT_EQ(label.text, "kept");
}

}  // namespace
