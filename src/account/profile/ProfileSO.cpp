/*
 * Holds the player's values as observable texts and hands out one shared object per resource name,
 * so a login written through one holder reaches the others.
 */
#include "account/profile/ProfileSO.h"

#include <map>

#include "platform/runtime/DataAssets.h"

namespace Orvik {

ProfileSO::ProfileSO(Values stored)
    : _userName(std::move(stored.userName)),
      _userID(std::move(stored.userId)),
      _userKode(std::move(stored.userKode)),
      _domisili(std::move(stored.domisili)) {}

std::shared_ptr<ProfileSO> ProfileSO::Load(std::string_view resourceName) {
  auto& assets = rt::DataAssets<ProfileSO>();
  auto it = assets.find(resourceName);
  if (it == assets.end()) it = assets.emplace(std::string(resourceName), std::make_shared<ProfileSO>()).first;
  return it->second;
}

// A listener told of the new name still reads the previous ID. The sign-in token is not touched,
// so callers set it separately.
void ProfileSO::SetData(std::string username, std::string userId, std::string userKode, std::string domisili) {
  _userName.SetValue(username);
  _userID.SetValue(userId);
  _userKode.SetValue(userKode);
  _domisili.SetValue(domisili);
}

}  // namespace Orvik
