/*
 * Builds the energy parts in a small scene, from the shipped values or from a partial set, and
 * checks the lives counter they configure. Using up a life must then show in the shared EnergySO
 * record and in the save.
 */
#include <gtest/gtest.h>

#include "DeviceRun.h"
#include "economy/energy/EnergySO.h"
#include "scenes/SceneData.h"
#include "scenes/economy/EnergyParts.h"

namespace {

using namespace device_test;

class EnergyPartsTest : public ::testing::Test {
 protected:
  store_test::ScratchDir device;
  DeviceRun run{device.path(), Moment(1)};
  nlohmann::json data = scenes::LoadSceneData(scenes::kEnergyData);
  scenes::EnergyParts parts;

  // The builder holds values by reference, so the scene must be built before this returns.
  void Build(const nlohmann::json& values) {
    run.engine.scenes().Register("Scan", [&](rt::Scene& s) { parts = scenes::AddEnergy(s, values); });
    run.engine.scenes().LoadScene("Scan");
    run.driver.Step(2);
  }
};

TEST_F(EnergyPartsTest, TheCounterTakesTheDesignersValuesAndFeedsTheSharedRecord) {
  ASSERT_TRUE(data.contains("livesCounter")) << "assets/economy/energy.json is read";
  Build(data);
  auto lives = data["livesCounter"];
  EXPECT_EQ(parts.counter->maxLives(), lives["maxLives"].get<int>());
  EXPECT_EQ(parts.counter->minutesToRecover, lives["minutesToRecover"].get<double>());
  EXPECT_EQ(parts.counter->fullLivesText, lives["fullText"].get<std::string>());
  auto* notice = dynamic_cast<rt::DesktopNotificationScheduler*>(parts.counter->notificationScheduler());
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->settings().body, data["notification"]["alertBody"].get<std::string>());

  auto energy = EnergySO::Load(data["record"].get<std::string>());
  // The same object, not an equal one, so later changes by the manager are visible through energy.
  EXPECT_EQ(parts.manager->_energySo, energy);
  EXPECT_EQ(energy->RemainingTime().Value(), lives["fullText"].get<std::string>());
  ASSERT_TRUE(parts.counter->ConsumeLife());
  EXPECT_EQ(energy->CurrentEnergy().Value(), lives["maxLives"].get<int>() - 1);
  EXPECT_EQ(run.save.GetInt("0_CurrentEnergy", -1), lives["maxLives"].get<int>() - 1);
}

TEST_F(EnergyPartsTest, OtherValuesAndMissingOnesFallBackToTheServiceDefaults) {
  // Only two values are given; the texts checked below come from the defaults.
  Build(nlohmann::json{{"livesCounter", {{"maxLives", 3}, {"minutesToRecover", 90}}}});
  EXPECT_EQ(parts.counter->maxLives(), 3);
  EXPECT_TRUE(parts.counter->ConsumeLife());
  run.driver.Step();
  // One life is missing, so the wait is a full 90 minutes, shown as 01:30:00.
  EXPECT_EQ(EnergySO::Load()->RemainingTime().Value(), "01:30:00");
  EXPECT_EQ(parts.counter->fullLivesText, "Full");
  EXPECT_EQ(parts.counter->infiniteLivesText, "\u221E");
}

}  // namespace
