#pragma once
// Shared data asset with the server base address and the paths read by the
// version check and the banner list. Its members carry their own names in
// JSON, so the asset file can be read with DeserializeWebResponse.
#include <string>
#include <tuple>

#include "platform/json/JsonFields.h"
#include "server/protocol/ServerPaths.h"

struct HostingData {
  std::string HostURI{ZUPPaths::DefaultHost};
  std::string VersionURI{ZUPPaths::Version};
  // Empty until the shared data asset sets it (a deployment's banner-list path).
  std::string AdsURI;
  // Carried for completeness; nothing reads them.
  std::string RegisterURI;
  std::string LoginURI;
  std::string LeaderboardURI;
  std::string LocationURI;

  std::string VersionAddress() const { return ZUPPaths::RequestAddress(HostURI, VersionURI); }
  std::string AdsAddress() const { return ZUPPaths::RequestAddress(HostURI, AdsURI); }

  bool operator==(const HostingData&) const = default;

  static constexpr auto Fields() {
    using rt::json::Field;
    return std::tuple{Field{"HostURI", &HostingData::HostURI},
                      Field{"VersionURI", &HostingData::VersionURI},
                      Field{"AdsURI", &HostingData::AdsURI},
                      Field{"RegisterURI", &HostingData::RegisterURI},
                      Field{"LoginURI", &HostingData::LoginURI},
                      Field{"LeaderboardURI", &HostingData::LeaderboardURI},
                      Field{"LocationURI", &HostingData::LocationURI}};
  }
};
