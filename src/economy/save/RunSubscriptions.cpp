/*
 * Holds a manager's subscriptions until the engine's reset hook releases them, and passes on later
 * changes of player id.
 */
#include "economy/save/RunSubscriptions.h"

#include "account/profile/ProfileSO.h"
#include "platform/runtime/Engine.h"

RunSubscriptions::RunSubscriptions(std::function<void()> resetManager) : resetManager_(std::move(resetManager)) {
  // The hook captures this, so the object must not move or die while the hook can still run.
  rt::Engine::AddResetHook([this] {
    // Released first, so that resetting the manager cannot trigger a save.
    for (auto& s : subscriptions_) s.Dispose();
    subscriptions_.clear();
    if (resetManager_) resetManager_();
  });
}

void RunSubscriptions::FollowPlayer(std::function<void(const std::string&)> switchPlayer) {
  auto profile = Orvik::ProfileSO::Load(Orvik::ProfileSO::kResourceName);
  // The first notification is the player the manager was set up with.
  Add(profile->UserId().AsObservable().Skip(1).Subscribe(
      [switchPlayer = std::move(switchPlayer)](const std::string& id) { switchPlayer(id); }));
}
