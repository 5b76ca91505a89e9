#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rx/Rx.h"

// A clamp inside a notification: every subscriber ends on the clamped value, and none is
// handed the superseded one after it.
TEST(RxNestedChange, LaterSubscribersEndOnTheNewerValue) {
  rx::FloatReactiveProperty time(10);
  std::vector<std::string> got;
  auto a = time.Subscribe([&](const float& v) { got.push_back("first " + std::to_string(int(v))); });
  auto b = time.Subscribe([&](const float& v) {
    got.push_back("clamp " + std::to_string(int(v)));
    if (v > 60) time.SetValue(60);
  });
  auto c = time.Subscribe([&](const float& v) { got.push_back("last " + std::to_string(int(v))); });
  got.clear();
  time.SetValue(63);
  EXPECT_EQ(got, (std::vector<std::string>{"first 63", "clamp 63", "first 60", "clamp 60", "last 60"}));
  got.clear();
  time.SetValue(59);
  EXPECT_EQ(got, (std::vector<std::string>{"first 59", "clamp 59", "last 59"}));
}
