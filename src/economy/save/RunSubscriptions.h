#pragma once
// What a static manager holds for the rest of a program run: the subscriptions that save its
// values on every change. A new runtime is a new program run: the subscriptions are released
// and the manager's own state is reset, so that set-up happens again.
#include <functional>
#include <string>
#include <vector>

#include "platform/rx/Rx.h"

class RunSubscriptions {
 public:
  // `resetManager` runs after the subscriptions are released, whenever a new runtime starts.
  explicit RunSubscriptions(std::function<void()> resetManager);
  void Add(rx::Subscription subscription) { subscriptions_.push_back(std::move(subscription)); }
  // Calls `switchPlayer` with the new player id whenever another player signs in later in the
  // run, so that one player's values are never kept under another's keys.
  void FollowPlayer(std::function<void(const std::string&)> switchPlayer);

 private:
  std::vector<rx::Subscription> subscriptions_;
  std::function<void()> resetManager_;
};
