#pragma once
// Fetches the banner list and every banner picture, and hands the pictures to the
// banner window. Started once, on the first arrival at the login scene.
#include <memory>
#include <string>
#include <vector>

#include "platform/image/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/rx/Rx.h"
#include "server/protocol/HostingData.h"
#include "server/protocol/ZUPAdsResponse.h"

class DynamicContentController;

class AdsController : public rt::Component {
 public:
  rt::Notification<> OnFetchLeaderboardDataStartedEvent;
  // Fired once the pictures have been handled or the fetch failed.
  rt::Notification<> OnFetchLeaderboardDataCompletedEvent;

  // Shared data asset; the defaults of HostingData when not set.
  const HostingData* hostingData = nullptr;
  rt::Ref<DynamicContentController> adsContentController;
  // Picture addresses used instead of the server's list while isTesting is set.
  std::vector<std::string> imageUri;
  bool isTesting = true;

  void StartFetchAds();
  // On subscription: requests the banner list and delivers its entries once. A list
  // whose status is not "true" delivers nothing; an answer that does not decode is an error.
  rx::Observable<std::vector<ZUPAdsData>> FetchAds();
  // On subscription: downloads one picture and delivers it once.
  rx::Observable<std::shared_ptr<const rt::Texture>> FetchImage(std::string ImageUri);

 private:
  std::string AdsAddress() const;
  rx::Observable<ZUPAdsResponse> FetchAdsAnswer();
  void OnImages(const std::vector<std::shared_ptr<const rt::Texture>>& images);
  void OnFailure(const rx::Error& error);
};
