/*
 * Checks which character the spawner puts under its parent. Normally it is a random entry other
 * than the last one; when the bonus begins, it is the special entry whose kind matches the last
 * scanned id. The templates are empty and named after their kinds, so the name of the copy on show
 * tells which entry was chosen. The scanned id and the event bus are static, and TearDown resets
 * both for the next test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "ar/scan/DataManager.h"
#include "minigame/EventController.h"
#include "minigame/flavour/View_TargetSpawner.h"

namespace {

// A spawner over plain templates named after their kinds.
class TargetSpawnerTest : public ::testing::Test, public SceneFixture {
 protected:
  // Held by pointer because the target entries keep the raw address of their template, which must
  // not move when this vector grows.
  std::vector<std::unique_ptr<rt::Prefab>> prefabs;
  View_TargetSpawner* spawner = nullptr;
  rt::GameObject* parent = nullptr;

  void TearDown() override {
    EventController::ClearAll();
    DataManager::lastTrackedId = "FLAVOR_ASIN";
  }

  ARAnimalTargetData Kind(ZUPType kind) {
    prefabs.push_back(std::make_unique<rt::Prefab>(std::string(ToString(kind)), [](rt::GameObject&) {}));
    ARAnimalTargetData d;
    d.tipeZup = kind;
    d._rasaObject = prefabs.back().get();
    return d;
  }
  std::vector<ARAnimalTargetData> Animals(int n) {
    std::vector<ARAnimalTargetData> list;
    // Relies on the animals coming first in the enum: Animals(5) covers the values 0 to 4.
    for (int i = 0; i < n; ++i) list.push_back(Kind(ZUPType(i)));  // ANIMAL_BEBEK ...
    return list;
  }
  View_TargetSpawner& Make(std::vector<ARAnimalTargetData> normal, std::vector<ARAnimalTargetData> special = {}) {
    // A position away from zero, so that a character placed at the world's origin would be told
    // apart from one at the parent's.
    parent = &Make("parent", {1, 2, 3});
    spawner = &Make("spawner").AddComponent<View_TargetSpawner>();
    spawner->targetParent = &parent->transform();
    spawner->targetList = std::move(normal);
    spawner->targetSpecialList = std::move(special);
    // Lets the spawner start before a test sends it events.
    driver.Step();
    return *spawner;
  }
  std::string Shown() const {
    rt::GameObject* o = spawner->currentTarget.get();
    return o ? o->name().substr(0, o->name().find('(')) : "none";  // a copy is "<template>(Clone)"
  }
  int LiveCopies() const {
    int n = 0;
    // Adds one for each child of the parent that is not already marked for destruction; a marked
    // one can remain in the scene's list until a later frame.
    for (auto& o : scene->objects()) n += o->transform().parent() == &parent->transform() && !o->IsDestroyRequested();
    return n;
  }
  using SceneFixture::Make;
};

TEST_F(TargetSpawnerTest, TheFirstPlacementNeverPicksEntryZeroAndNoEntryFollowsItself) {
  Make(Animals(5));
  // A single random run could avoid a repeat by luck. Forty fixed seeds with six placements each
  // make 240 picks, and the trace names the seed that failed.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    engine.random().Seed(seed);
    spawner->currentTargetIndex = 0;  // as at the start of a game
    spawner->SpawnNewTarget();
    EXPECT_NE(spawner->currentTargetIndex, 0);
    int last = spawner->currentTargetIndex;
    for (int i = 0; i < 5; ++i) {
      EventController::SendChangeTargetRasaEvent(spawner->currentTargetData->TipeZup());
      EXPECT_NE(spawner->currentTargetIndex, last);
      last = spawner->currentTargetIndex;
    }
  }
  driver.Step();
  EXPECT_EQ(LiveCopies(), 1) << "each replaced character is destroyed";
  rt::GameObject* shown = spawner->currentTarget.get();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->transform().position(), (rt::Vec3{1, 2, 3})) << "placed at the parent's origin";
}

TEST_F(TargetSpawnerTest, ListsOfFewerThanTwoEntriesDoNotLoopAndAnEmptyOneKeepsTheCharacter) {
  Make(Animals(1));
  // With one entry there is no other to choose, so a search for a different index would never end.
  spawner->SpawnNewTarget();
  EXPECT_EQ(Shown(), "ANIMAL_BEBEK");
  spawner->SpawnNewTarget();
  EXPECT_EQ(Shown(), "ANIMAL_BEBEK") << "the only entry is placed again";
  rt::GameObject* before = spawner->currentTarget.get();
  spawner->targetList.clear();
  // Cleared along with the list, so that nothing is read through it about an entry that is gone.
  spawner->currentTargetData = nullptr;
  spawner->SpawnNewTarget();
  EXPECT_EQ(spawner->currentTarget.get(), before);
}

TEST_F(TargetSpawnerTest, TheBonusReplacesAnAnimalByTheSpecialOfTheLastScanButKeepsAFlavour) {
  DataManager::lastTrackedId = "FLAVOR_KEJU";
  // The wanted special stands second, so a spawner that took the first entry would fail.
  Make(Animals(5), {Kind(ZUPType::FLAVOR_ASIN), Kind(ZUPType::FLAVOR_KEJU)});
  spawner->SpawnNewTarget();
  ASSERT_NE(Shown().find("ANIMAL"), std::string::npos);
  spawner->ToggleBonusSpawn(true);
  EXPECT_EQ(Shown(), "FLAVOR_KEJU");
  rt::GameObject* special = spawner->currentTarget.get();
  // During the bonus this event would replace an animal, but a flavour already on show stays the
  // same object.
  EventController::SendChangeTargetRasaEvent(ZUPType::FLAVOR_KEJU);
  EXPECT_EQ(spawner->currentTarget.get(), special) << "a flavour character stays during the bonus";
  spawner->ToggleBonusSpawn(false);
  EXPECT_EQ(spawner->currentTarget.get(), special) << "the end of the bonus changes nothing by itself";
  EventController::SendChangeTargetRasaEvent(ZUPType::FLAVOR_KEJU);
  EXPECT_NE(Shown().find("ANIMAL"), std::string::npos) << "the next reaction brings a normal character";
}

TEST_F(TargetSpawnerTest, ABonusWithNoSpecialForTheLastScanKeepsTheCurrentCharacter) {
  Make(Animals(5), {Kind(ZUPType::FLAVOR_ASIN)});
  spawner->SpawnNewTarget();
  rt::GameObject* animal = spawner->currentTarget.get();
  for (const char* id : {"FLAVOR_PIZZA", "NOT_A_KIND"}) {
    SCOPED_TRACE(id);
    DataManager::lastTrackedId = id;
    // Switches the flag off again, so that the second id also meets a bonus going from off to on.
    spawner->isBonusActive.SetValue(false);
    spawner->ToggleBonusSpawn(true);
    EXPECT_EQ(spawner->currentTarget.get(), animal);
  }
  driver.Step();
  // No second copy was placed beside the animal that stayed.
  EXPECT_EQ(LiveCopies(), 1);
}

}  // namespace
