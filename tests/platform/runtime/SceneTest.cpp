/*
 * Checks how scenes are loaded, replaced, held back and unloaded. The fixture registers small
 * builder functions under names and listens to the manager's loaded and unloaded events, writing
 * "+name" and "-name" into one list so that their relative order can be compared. Requests are
 * made first and the driver is stepped afterwards, since a load or unload is checked after a step.
 * Recorder components write their lifecycle calls into a shared journal.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

struct SceneTest : ::testing::Test {
  Journal j;
  std::vector<std::string> events;
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  SceneTest() {
    for (auto name : {"A", "B", "C"})
      engine.scenes().Register(name, [](rt::Scene& s) { s.CreateObject(s.name() + "-root"); });
    engine.scenes().sceneLoaded.AddListener([this](const rt::SceneInfo& s) { events.push_back("+" + s.name); });
    engine.scenes().sceneUnloaded.AddListener([this](const rt::SceneInfo& s) { events.push_back("-" + s.name); });
  }
};

TEST_F(SceneTest, SingleLoadReplacesAndAdditiveLoadAdds) {
  auto& sm = engine.scenes();
  sm.LoadScene("A");
  driver.Step();
  sm.LoadScene("B", rt::LoadSceneMode::Additive);
  driver.Step();
  EXPECT_TRUE(sm.IsLoaded("A"));
  EXPECT_TRUE(sm.IsLoaded("B"));
  // A load without a mode replaces everything: both A and B are unloaded, in the order they were
  // loaded, before C is reported.
  sm.LoadScene("C");
  driver.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"+A", "+B", "-A", "-B", "+C"}));
  EXPECT_EQ(sm.LoadedScenes().size(), 1u);
  ASSERT_NE(sm.GetSceneByName("C"), nullptr);
  EXPECT_NE(sm.GetSceneByName("C")->Find("C-root"), nullptr);
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  auto op = engine.scenes().LoadSceneAsync("A");
  ASSERT_TRUE(op);
  // Set before the first step, so the load cannot activate the scene before the hold is in place.
  op->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(op->progress, 0.0f);
  // More steps than one, to show that progress stays at 0.9 while activation is held.
  driver.Step(5);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_FALSE(engine.scenes().IsLoaded("A"));
  op->allowSceneActivation = true;
  driver.Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_TRUE(engine.scenes().IsLoaded("A"));
  EXPECT_EQ(events, (std::vector<std::string>{"+A"}));
}

TEST_F(SceneTest, UnloadDisablesAndDestroysTheScenesObjects) {
  engine.scenes().Register("Rec", [this](rt::Scene& s) { s.CreateObject("r").AddComponent<Recorder>(j, "r", false); });
  engine.scenes().LoadScene("Rec");
  driver.Step();
  // Unloading a scene that is not loaded gives null instead of an operation.
  EXPECT_EQ(engine.scenes().UnloadSceneAsync("Missing"), nullptr);
  auto op = engine.scenes().UnloadSceneAsync("Rec");
  ASSERT_TRUE(op);
  driver.Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_FALSE(engine.scenes().IsLoaded("Rec"));
  EXPECT_EQ(j.entries, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(SceneTest, ObjectsCreatedWhileBuildingWakeOnlyOnceTheSceneIsActive) {
  bool sawAwakeDuringBuild = false;
  engine.scenes().Register("Lazy", [&](rt::Scene& s) {
    s.CreateObject("x").AddComponent<Recorder>(j, "x", false);
    // Looks at the journal while the builder is still running. A check after the step could not
    // tell an early Awake from a timely one.
    sawAwakeDuringBuild = !j.entries.empty();
  });
  engine.scenes().LoadScene("Lazy");
  driver.Step();
  EXPECT_FALSE(sawAwakeDuringBuild);
  EXPECT_EQ(j.CountOf("x.Awake"), 1u);
}

TEST_F(SceneTest, UnknownSceneIsReportedNotLoaded) {
  EXPECT_EQ(engine.scenes().LoadSceneAsync("Nowhere"), nullptr);
  // This form returns no operation to test, so the list of loaded scenes is checked after a step.
  engine.scenes().LoadScene("Nowhere");
  driver.Step();
  EXPECT_TRUE(engine.scenes().LoadedScenes().empty());
}
