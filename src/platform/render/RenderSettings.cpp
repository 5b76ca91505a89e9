/*
 * Builds the asset, font and picture paths by joining strings; whether the files exist is not
 * checked.
 */
#include "platform/render/RenderSettings.h"

#include <cstdlib>

namespace rt {

std::string DefaultAssetDir() {
  // An empty variable counts as unset.
  if (const char* env = std::getenv("GLINTMASK_ASSET_DIR"); env && *env) return env;
  return GLINTMASK_DEFAULT_ASSET_DIR;
}

std::string DefaultFontFile() { return std::string(GLINTMASK_FONT_DIR) + "/DejaVuSans-Bold.ttf"; }

std::string PicturePath(const std::string& assetDir, const std::string& name) {
  return assetDir + "/art/" + name + ".png";
}

}  // namespace rt
