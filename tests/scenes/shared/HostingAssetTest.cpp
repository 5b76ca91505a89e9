#include "scenes/HostingAsset.h"

#include <gtest/gtest.h>

#include "scenes/GameSettings.h"

namespace {

// The banner list is asked for only where the asset says, at the game's server.
TEST(HostingAsset, GivesTheServersPathsAtTheGamesServerBase) {
  scenes::Settings().serverBase = "http://127.0.0.1:9/api/";
  const HostingData data = scenes::LoadHostingData();
  EXPECT_EQ(data.AdsAddress(), "http://127.0.0.1:9/api/" + std::string(ZUPPaths::Ads));
  EXPECT_EQ(data.VersionAddress(), "http://127.0.0.1:9/api/" + std::string(ZUPPaths::Version));
  EXPECT_NE(data, HostingData{});
}

}  // namespace
