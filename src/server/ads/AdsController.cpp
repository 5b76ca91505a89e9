#include "server/ads/AdsController.h"

#include "platform/runtime/Log.h"
#include "server/ads/DynamicContentController.h"
#include "server/backend/BackendController.h"

namespace {

using Image = std::shared_ptr<const rt::Texture>;

// Runs every download at once; delivers all pictures in download order once each has
// delivered, or the first error (the other downloads are then dropped). No downloads:
// an empty list at once.
rx::Observable<std::vector<Image>> WhenAll(std::vector<rx::Observable<Image>> downloads) {
  return rx::Observable<std::vector<Image>>([downloads](rx::Observer<std::vector<Image>> o) {
    struct State {
      std::vector<Image> images;
      std::vector<bool> arrived;
      std::size_t left = 0;
      rx::CompositeSubscription subs;
    };
    auto state = std::make_shared<State>();
    state->images.resize(downloads.size());
    state->arrived.assign(downloads.size(), false);
    state->left = downloads.size();
    if (downloads.empty()) {
      o.OnNext({});
      o.OnCompleted();
      return rx::Subscription([] {});
    }
    std::weak_ptr<State> weak = state;
    for (std::size_t i = 0; i < downloads.size(); ++i) {
      state->subs.Add(downloads[i].Subscribe(
          [weak, i, o](const Image& image) {
            auto s = weak.lock();
            if (!s || s->arrived[i]) return;
            s->images[i] = image;
            s->arrived[i] = true;
            if (--s->left == 0) {
              o.OnNext(s->images);
              o.OnCompleted();
            }
          },
          [weak, o](const rx::Error& e) {
            o.OnError(e);
            if (auto s = weak.lock()) s->subs.Dispose();
          }));
      if (o.IsStopped()) break;
    }
    return rx::Subscription([state] { state->subs.Dispose(); });
  });
}

}  // namespace

std::string AdsController::AdsAddress() const { return hostingData ? hostingData->AdsAddress() : HostingData{}.AdsAddress(); }

rx::Observable<ZUPAdsResponse> AdsController::FetchAdsAnswer() {
  return BackendController::Decoded<ZUPAdsResponse>(BackendController::TryFetchAds(AdsAddress()));
}

rx::Observable<std::vector<ZUPAdsData>> AdsController::FetchAds() {
  auto source = FetchAdsAnswer();
  return rx::Observable<std::vector<ZUPAdsData>>([source](rx::Observer<std::vector<ZUPAdsData>> o) {
    return source.Subscribe(
        [o](const ZUPAdsResponse& r) {
          if (!IsSuccessStatus(r.status)) {
            o.Stop();
            return;
          }
          o.OnNext(r.data);
          o.OnCompleted();
        },
        [o](const rx::Error& e) { o.OnError(e); }, [] {});
  });
}

rx::Observable<Image> AdsController::FetchImage(std::string ImageUri) {
  return BackendController::TryFetchImage(std::move(ImageUri));
}

void AdsController::StartFetchAds() {
  OnFetchLeaderboardDataStartedEvent.Invoke();
  // Bound to this component so that nothing arrives after the scene is gone.
  // A refused list ends the fetch like a failure, so whoever waits for the completion
  // notification (the login form) is not left waiting.
  FetchAdsAnswer()
      .Subscribe(
          [this](const ZUPAdsResponse& answer) {
            if (!IsSuccessStatus(answer.status)) {
              OnFailure(rx::Error{"Ads list refused, status \"" + answer.status + "\""});
              return;
            }
            const auto& list = answer.data;
            std::vector<rx::Observable<Image>> downloads;
            if (isTesting) {
              for (const auto& uri : imageUri) downloads.push_back(FetchImage(uri));
            } else {
              for (const auto& ad : list) downloads.push_back(FetchImage(ad.link));
            }
            WhenAll(std::move(downloads))
                .Subscribe([this](const std::vector<Image>& images) { OnImages(images); },
                           [this](const rx::Error& e) { OnFailure(e); })
                .AddTo(*this);
          },
          [this](const rx::Error& e) { OnFailure(e); })
      .AddTo(*this);
}

void AdsController::OnImages(const std::vector<Image>& images) {
  int added = 0;
  for (const auto& image : images) {
    if (!image) continue;
    // Each one goes in front, so the last picture of the list becomes the first page.
    if (adsContentController) adsContentController->Add(0, image);
    ++added;
  }
  if (added > 0 && adsContentController) adsContentController->Show();
  OnFetchLeaderboardDataCompletedEvent.Invoke();
}

void AdsController::OnFailure(const rx::Error& error) {
  rt::Log::Info(error.message);
  OnFetchLeaderboardDataCompletedEvent.Invoke();
}
