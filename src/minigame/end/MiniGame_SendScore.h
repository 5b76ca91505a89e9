#pragma once
// Sends a finished game's score to the game server, only in Online mode.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "shared/SharedTypes.h"

namespace Orvik {
class ProfileSO;
}
class InternetStatusMode;

class MiniGame_SendScore : public rt::Component {
 public:
  std::string hostURI;
  std::string scoreURI = "post_score/submit";
  GameID gameID = GameID::KuraKura;
  std::shared_ptr<Orvik::ProfileSO> _profileSo;
  std::shared_ptr<InternetStatusMode> _internetMode;
  std::int32_t testScore = 0;

  // Fired with the answer text of each submission while this component exists.
  rt::Notification<const std::string&> onAnswered;
  // Fired with the transport's error text when a submission fails.
  rt::Notification<const std::string&> onFailed;
  // The same for every submission of the process, also those whose scene is gone.
  static inline rt::Notification<std::int32_t, const std::string&> anyAnswered;
  static inline rt::Notification<std::int32_t, const std::string&> anyFailed;

  void SendScore(std::int32_t totalScore);
  void SendTestScore();
  // Submissions of the whole process whose answer has not arrived yet. A submission
  // outlives its scene: playing again at once must not cancel the score just sent.
  static int PendingCount() { return pending_; }

 private:
  void Send(std::int32_t score);
  static inline int pending_ = 0;
};
