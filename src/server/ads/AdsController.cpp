#include "server/ads/AdsController.h"

#include "platform/runtime/Log.h"
#include "server/ads/DynamicContentController.h"
#include "server/backend/BackendController.h"

namespace {

using Image = std::shared_ptr<const rt::Texture>;

// Runs every download at once; delivers all pictures in download order once each has
// delivered, or the first error (later reports are then ignored). No downloads: an empty
// list at once. The downloads hold the shared state, so the wait lasts until they have
// all reported, whoever keeps the subscription.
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
    for (std::size_t i = 0; i < downloads.size(); ++i) {
      state->subs.Add(downloads[i].Subscribe(
          [state, i, o](const Image& image) {
            if (o.IsStopped() || state->arrived[i]) return;
            state->images[i] = image;
            state->arrived[i] = true;
            if (--state->left == 0) {
              o.OnNext(state->images);
              o.OnCompleted();
            }
          },
          [state, o](const rx::Error& e) {
            if (o.IsStopped()) return;
            o.OnError(e);
            state->subs.Dispose();
          }));
      if (o.IsStopped()) break;
    }
    std::weak_ptr<State> weak = state;
    return rx::Subscription([weak] {
      if (auto s = weak.lock()) s->subs.Dispose();
    });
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
  // The fetch cannot be cancelled: it runs to its end even when the scene goes meanwhile,
  // and whatever was destroyed by then is skipped. A refused list ends the fetch like a
  // failure, so whoever waits for the completion notification (the login form) is not
  // left waiting.
  rt::Ref<AdsController> self(this);
  FetchAdsAnswer().Subscribe(
      [self](const ZUPAdsResponse& answer) {
        if (!self) return;
        if (!IsSuccessStatus(answer.status)) {
          self->OnFailure(rx::Error{"Ads list refused, status \"" + answer.status + "\""});
          return;
        }
        std::vector<rx::Observable<Image>> downloads;
        if (self->isTesting) {
          for (const auto& uri : self->imageUri) downloads.push_back(self->FetchImage(uri));
        } else {
          for (const auto& ad : answer.data) downloads.push_back(self->FetchImage(ad.link));
        }
        WhenAll(std::move(downloads))
            .Subscribe(
                [self](const std::vector<Image>& images) {
                  if (self) self->OnImages(images);
                },
                [self](const rx::Error& e) {
                  if (self) self->OnFailure(e);
                  else rt::Log::Info(e.message);
                });
      },
      [self](const rx::Error& e) {
        if (self) self->OnFailure(e);
        else rt::Log::Info(e.message);
      });
}

void AdsController::OnImages(const std::vector<Image>& images) {
  int added = 0;
  for (const auto& image : images) {
    if (!image) continue;  // bytes that were no picture (logged by the fetch)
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
