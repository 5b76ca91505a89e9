/*
 * Checks the lifetime of a singleton component: it is created on first use or found in a scene,
 * survives scene changes if it was created, and is refused after the engine shuts down. Two empty
 * scenes serve to force the changes.
 */
#include <gtest/gtest.h>

#include "platform/runtime/HeadlessDriver.h"
#include "platform/runtime/Log.h"
#include "shell/Singleton.h"

struct SingletonTest : ::testing::Test {
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  SingletonTest() {
    engine.scenes().Register("A", [](rt::Scene&) {});
    engine.scenes().Register("B", [](rt::Scene&) {});
    engine.scenes().LoadScene("A");
    driver.Step();
  }
};

TEST_F(SingletonTest, FirstUseCreatesAPersistentInstanceAndLaterUsesShareIt) {
  auto* first = StepRunnerInstance::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name(), "StepRunnerInstance (Singleton)");
  EXPECT_EQ(StepRunnerInstance::Instance(), first);
  engine.scenes().LoadScene("B");
  driver.Step();
  EXPECT_EQ(StepRunnerInstance::Instance(), first) << "survives the scene change";
}

// Finding an instance changes nothing about it: it stays in scene "A" and keeps that scene's
// lifetime, unlike one made on demand.
TEST_F(SingletonTest, AnInstanceInTheSceneIsFoundNotCreated) {
  auto& placed = engine.scenes().GetSceneByName("A")->CreateObject("runner").AddComponent<StepRunnerInstance>();
  EXPECT_EQ(StepRunnerInstance::Instance(), &placed);
  EXPECT_EQ(&placed.gameObject().scene(), engine.scenes().GetSceneByName("A")) << "found instances are not made persistent";
}

TEST_F(SingletonTest, AfterQuittingItLogsAndReturnsNone) {
  ASSERT_NE(StepRunnerInstance::Instance(), nullptr);
  // The log is cleared first, so the message found below can only come from the shutdown or the
  // call after it.
  rt::Log::Clear();
  engine.Shutdown();
  EXPECT_EQ(StepRunnerInstance::Instance(), nullptr);
  EXPECT_TRUE(rt::Log::Contains("[Singleton] Instance 'StepRunnerInstance' already destroyed. Returning null."));
}

TEST_F(SingletonTest, PersistentInstanceMarksItsObject) {
  auto& o = engine.scenes().GetSceneByName("A")->CreateObject("keeper");
  o.AddComponent<PersistentInstance>();
  // A plain reference cannot tell whether the object was destroyed. The Ref can be tested after
  // the change to see whether it still exists.
  rt::Ref<rt::GameObject> ref(o);
  engine.scenes().LoadScene("B");
  driver.Step();
  EXPECT_TRUE(ref);
}
