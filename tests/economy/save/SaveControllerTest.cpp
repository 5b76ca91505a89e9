/*
 * Checks that values saved by key come back with their type, within a run and after a restart, and
 * that a load falls back on the caller's default when nothing is stored. Calling Start again opens
 * a new run on the same scratch directory, so the second half of a test reads what the first half
 * left there. Keys are built from a player's id where values are personal, while the sound
 * switches use one fixed key for the whole device.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "DeviceRun.h"
#include "economy/save/SaveController.h"
#include "economy/save/SaveKeys.h"

namespace {

using namespace device_test;

class SaveControllerTest : public ::testing::Test {
 protected:
  store_test::ScratchDir device;
  std::optional<DeviceRun> run;
  DeviceRun& Start() {
    // This ends the previous run, so a value read after a second call comes from the store and not
    // from memory.
    run.reset();
    return run.emplace(device.path(), Moment(1));
  }
};

TEST_F(SaveControllerTest, AFreshInstallLoadsTheDefaultsAndWritesNothing) {
  auto& r = Start();
  EXPECT_EQ(SaveController::LoadData("0_CurrentEnergy", 5), 5);
  EXPECT_EQ(SaveController::LoadData("0_RemainingTime", "full"), "full");
  EXPECT_TRUE(SaveController::LoadData("SFXSTATUS", true));
  EXPECT_FALSE(SaveController::LoadData("MUSICSTATUS", false)) << "the caller's default, whatever it is";
  // Loading a default must not store it; otherwise a default changed later would never reach
  // players who had loaded the old one.
  EXPECT_FALSE(r.save.HasKey("0_CurrentEnergy"));
  EXPECT_FALSE(r.save.HasKey("0_RemainingTime"));
  EXPECT_FALSE(r.save.HasKey("SFXSTATUS"));
}

TEST_F(SaveControllerTest, SavedValuesOfEachTypeComeBackInsteadOfTheDefaultAlsoAfterARestart) {
  Start();
  SaveController::SaveData("0_MaxEnergy", 3);
  SaveController::SaveData("0_RemainingTime", std::string("12:34"));
  // In C++ a string literal converts to bool more readily than to std::string, so this call also
  // checks that a literal is kept as text.
  SaveController::SaveData("0_CollectTime_FLAVOR_KEJU", "");
  SaveController::SaveData("SFXSTATUS", false);
  EXPECT_EQ(SaveController::LoadData("0_MaxEnergy", 5), 3);

  Start();
  EXPECT_EQ(SaveController::LoadData("0_MaxEnergy", 5), 3);
  EXPECT_EQ(SaveController::LoadData("0_RemainingTime", "full"), "12:34");
  EXPECT_EQ(SaveController::LoadData("0_CollectTime_FLAVOR_KEJU", "never"), "") << "present but empty";
  EXPECT_FALSE(SaveController::LoadData("SFXSTATUS", true));
  SaveController::SaveData("0_MaxEnergy", 7);
  EXPECT_EQ(SaveController::LoadData("0_MaxEnergy", 5), 7) << "a save replaces the earlier value";
}

TEST_F(SaveControllerTest, KeysAreThePlayersIdJoinedToTheFragmentAndTheMemberName) {
  // Stored values are found by the exact key, so any change to these texts would cut players off
  // from what they have already saved. PowerUp appears twice in some keys because both the
  // fragment and the member's name contain it.
  struct Case {
    std::string key, expected;
  } cases[] = {
      {SaveKeys::CurrentEnergy("0"), "0_CurrentEnergy"},
      {SaveKeys::MaxEnergy("0"), "0_MaxEnergy"},
      {SaveKeys::RemainingTime("0"), "0_RemainingTime"},
      {SaveKeys::TotalCollect("0", ZUPType::ANIMAL_BEBEK), "0_TotalCollect_ANIMAL_BEBEK"},
      {SaveKeys::CollectTime("0", "FLAVOR_KEJU"), "0_CollectTime_FLAVOR_KEJU"},
      {SaveKeys::TotalPowerUp("0", PowerUpID::PowerUp_ExtraTime), "0_TotalPowerUp_PowerUp_ExtraTime"},
      {SaveKeys::TotalPowerUp("42", PowerUpID::PowerUp_RemoveObstacle), "42_TotalPowerUp_PowerUp_RemoveObstacle"},
      {SaveKeys::TotalCollect("42", ZUPType::PEMO), "42_TotalCollect_PEMO"},
      {std::string(SaveKeys::kSfxStatus), "SFXSTATUS"},
      {std::string(SaveKeys::kMusicStatus), "MUSICSTATUS"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.key, c.expected);
}

TEST_F(SaveControllerTest, TwoPlayersOnOneDeviceKeepSeparateValuesAndShareTheSoundSwitches) {
  Start();
  for (auto [uid, energy, ducks] : {std::tuple{"0", 2, 4}, std::tuple{"1077", 5, 9}}) {
    SaveController::SaveData(SaveKeys::CurrentEnergy(uid), energy);
    SaveController::SaveData(SaveKeys::TotalCollect(uid, ZUPType::ANIMAL_BEBEK), ducks);
  }
  SaveController::SaveData(std::string(SaveKeys::kMusicStatus), false);

  Start();
  EXPECT_EQ(SaveController::LoadData(SaveKeys::CurrentEnergy("0"), 5), 2);
  EXPECT_EQ(SaveController::LoadData(SaveKeys::CurrentEnergy("1077"), 5), 5);
  EXPECT_EQ(SaveController::LoadData(SaveKeys::TotalCollect("0", ZUPType::ANIMAL_BEBEK), 0), 4);
  EXPECT_EQ(SaveController::LoadData(SaveKeys::TotalCollect("1077", ZUPType::ANIMAL_BEBEK), 0), 9);
  // No power-up stock was saved for this player, so the default of 0 comes back despite his other
  // stored values.
  EXPECT_EQ(SaveController::LoadData(SaveKeys::TotalPowerUp("1077", PowerUpID::PowerUp_ExtraLife), 0), 0);
  EXPECT_FALSE(SaveController::LoadData(std::string(SaveKeys::kMusicStatus), true));
}

TEST(SaveControllerWithoutStore, LoadsGiveTheDefaultAndSavesAreReportedLost) {
  // This engine is created without a save store, unlike the runs above.
  rt::Engine engine;
  rt::Log::Clear();
  EXPECT_EQ(SaveController::LoadData("0_CurrentEnergy", 5), 5);
  SaveController::SaveData("0_CurrentEnergy", 1);
  // The default comes back instead of the 1 just saved, so a lost save is not kept in memory
  // either.
  EXPECT_EQ(SaveController::LoadData("0_CurrentEnergy", 5), 5);
  EXPECT_TRUE(rt::Log::Contains("'0_CurrentEnergy' was not saved"));
}

}  // namespace
