#include "economy/save/RunSubscriptions.h"

#include "platform/runtime/Engine.h"

RunSubscriptions::RunSubscriptions(std::function<void()> resetManager) : resetManager_(std::move(resetManager)) {
  rt::Engine::AddResetHook([this] {
    for (auto& s : subscriptions_) s.Dispose();
    subscriptions_.clear();
    if (resetManager_) resetManager_();
  });
}
