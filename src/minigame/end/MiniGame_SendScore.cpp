#include "minigame/end/MiniGame_SendScore.h"

#include "account/profile/ProfileSO.h"
#include "platform/runtime/Log.h"
#include "server/backend/BackendController.h"
#include "shell/connectivity/InternetStatusMode.h"

void MiniGame_SendScore::SendScore(std::int32_t totalScore) {
  if (!_internetMode || _internetMode->InternetMode().Value() == InternetMode::Offline) return;
  Send(totalScore);
}

void MiniGame_SendScore::SendTestScore() { Send(testScore); }

void MiniGame_SendScore::Send(std::int32_t score) {
  rt::Log::Info("Send Score : " + std::to_string(score));
  std::string playerId = _profileSo ? _profileSo->UserId().Value() : std::string("0");
  std::string token = _profileSo ? _profileSo->SignInToken() : std::string();
  ++pending_;
  rt::Ref<MiniGame_SendScore> self(this);
  // Not bound to this component: the answer is awaited even after the scene is gone.
  BackendController::TrySendScore(hostURI + scoreURI, playerId, gameID, std::to_string(score), token)
      .Subscribe(
          [self, score](const std::string& answer) {
            rt::Log::Info(answer);
            --pending_;
            if (self) self->onAnswered.Invoke(answer);
            anyAnswered.Invoke(score, answer);
          },
          // A failed submission is dropped: nothing is shown and nothing is retried.
          [self, score](const rx::Error& e) {
            --pending_;
            if (self) self->onFailed.Invoke(e.message);
            anyFailed.Invoke(score, e.message);
          });
}
