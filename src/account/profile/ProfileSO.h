#pragma once
// The signed-in player's record: name, player ID, player code and home province, each an
// observable text. One shared asset per resource name for the whole program run; it lives in
// memory only and starts with the guest's values until a login or the guest choice fills it.
#include <memory>
#include <string>
#include <string_view>

#include "platform/rx/Rx.h"

namespace Orvik {

class ProfileSO {
 public:
  static constexpr std::string_view kResourceName = "ProfileData";

  struct Values {
    std::string userName;
    std::string userId;
    std::string userKode;
    std::string domisili;
  };
  // A guest's profile; its id "0" prefixes a guest's save keys.
  static Values Guest() { return {"Guest", "0", "0947", "-"}; }

  explicit ProfileSO(Values stored = Guest());

  // The shared asset of that resource name, made with the guest's values on first use.
  static std::shared_ptr<ProfileSO> Load(std::string_view resourceName = kResourceName);

  // Sets name, ID, code and province in that order; each changed value notifies as it is set.
  void SetData(std::string username, std::string userId, std::string userKode, std::string domisili);

  const rx::StringReactiveProperty& UserName() const { return _userName; }
  const rx::StringReactiveProperty& UserId() const { return _userID; }
  const rx::StringReactiveProperty& UserKode() const { return _userKode; }
  const rx::StringReactiveProperty& Domisili() const { return _domisili; }

  // The sign-in token of the signed-in player, sent with each score; empty for a guest. Kept in
  // memory only, and never shown.
  void SetSignInToken(std::string token) { _signInToken = std::move(token); }
  const std::string& SignInToken() const { return _signInToken; }

 private:
  rx::StringReactiveProperty _userName;
  rx::StringReactiveProperty _userID;
  rx::StringReactiveProperty _userKode;
  rx::StringReactiveProperty _domisili;
  std::string _signInToken;
};

}  // namespace Orvik
