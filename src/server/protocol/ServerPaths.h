#pragma once
// Default addresses of the game server's endpoints. A request address is the
// base address followed directly by a path; the base therefore ends in "/".
#include <string>
#include <string_view>

namespace ZUPPaths {

// Deployment host; the shell replaces it with the local server when none is configured.
inline constexpr std::string_view DefaultHost = "https://glintmask.ruvelkant.com/api/";

inline constexpr std::string_view Register = "register/register_post";
inline constexpr std::string_view Login = "login/login_post";
inline constexpr std::string_view Location = "get_master_city/datacity";
inline constexpr std::string_view Leaderboard = "get_leaderboard/highscore";
inline constexpr std::string_view Score = "post_score/submit";
inline constexpr std::string_view GameEvent = "Get_master_event/Get_masterevent";
inline constexpr std::string_view Version = "get_version/get";
inline constexpr std::string_view Ads = "get_ads/list";
inline constexpr std::string_view Profile = "get_profile/profile";
inline constexpr std::string_view GameMaster = "Get_master_game/Get_MasterGame";

// Value of a path setting that has not been configured.
inline constexpr std::string_view Dummy = "dummyURI";

// Plain concatenation: nothing is inserted or removed between the two.
inline std::string RequestAddress(std::string_view base, std::string_view path) {
  std::string address;
  address.reserve(base.size() + path.size());
  address.append(base);
  address.append(path);
  return address;
}

}  // namespace ZUPPaths
