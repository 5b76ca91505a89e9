/*
 * Combines the hosting asset with the game's settings, where the settings' server address wins
 * over the asset's.
 */
#include "scenes/HostingAsset.h"

#include "platform/json/WebResponse.h"
#include "platform/runtime/Log.h"
#include "scenes/GameSettings.h"
#include "scenes/SceneData.h"

namespace scenes {

HostingData LoadHostingData() {
  HostingData data;
  const nlohmann::json asset = LoadSceneData(kHostingData);
  if (!asset.empty()) {
    auto decoded = rt::DeserializeWebResponse<HostingData>(asset.dump());
    if (decoded)
      data = decoded.Value();
    else
      rt::Log::Warning(std::string("Hosting data asset ") + kHostingData + " not read: " + decoded.Error());
  }
  // An empty serverBase keeps the asset's address, or the record's default when no asset was read.
  if (!Settings().serverBase.empty()) data.HostURI = Settings().serverBase;
  return data;
}

}  // namespace scenes
