#pragma once
// The splash: plays its prepared animations, waits until the player has accepted the
// disclaimer, waits two seconds more and changes to the next scene (no loading screen).
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/tween/Tween.h"

class SplashController : public rt::Component {
 public:
  static constexpr float kPollSeconds = 0.01f;
  static constexpr float kAfterAcceptSeconds = 2.0f;

  std::vector<rt::Ref<rt::TweenAnimation>> splashAnimation;
  std::string nextScene;
  bool isAcceptDisclaimer = false;

  void PlaySplashAnimation();
  void AcceptDisclaimer() { isAcceptDisclaimer = true; }
  void LoadNextScene();

 private:
  rt::Routine WaitForDisclaimer();
};
