/*
 * Keeps one current character under targetParent and replaces it when a target-changed event
 * arrives or the bonus flag turns on. The flag picks the list: the special one, searched for the
 * last tracked kind, or the normal one, drawn at random. Either path gives up before the old
 * character is destroyed when it has nothing to choose from. currentTargetData remembers the last
 * choice and decides whether a bonus may replace it.
 */
#include "minigame/flavour/View_TargetSpawner.h"

#include <string>

#include "ar/scan/DataManager.h"
#include "minigame/EventController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"

void View_TargetSpawner::Start() {
  isBonusActive
      .Subscribe([this](bool active) {
        // Turning the flag off places nothing at once: the special character stays until the next
        // target-changed event.
        if (active) SpawnNewTarget();
      })
      .AddTo(*this);
}

void View_TargetSpawner::OnEnable() {
  EventController::OnTargetRasaChangedEvent.Subscribe(this, &View_TargetSpawner::EventControllerOnOnTargetRasaChangedEvent);
}

void View_TargetSpawner::OnDisable() {
  EventController::OnTargetRasaChangedEvent.Unsubscribe(this,
                                                        &View_TargetSpawner::EventControllerOnOnTargetRasaChangedEvent);
}

void View_TargetSpawner::EventControllerOnOnTargetRasaChangedEvent(ZUPType) { SpawnNewTarget(); }

void View_TargetSpawner::SpawnNewTarget() {
  if (isBonusActive.Value())
    SpawnSpecialTarget();
  else
    SpawnNormalTarget();
}

void View_TargetSpawner::SpawnSpecialTarget() {
  // Only an animal gives way to the special character; with nothing shown yet there is
  // nothing to keep.
  if (currentTargetData && std::string(ToString(currentTargetData->TipeZup())).find("ANIMAL") == std::string::npos)
    return;
  // Yields nothing for an id that names no kind, which is why the result is tested before use.
  auto kind = ParseZUPType(DataManager::lastTrackedId);
  if (!kind) {
    rt::Log::Warning("View_TargetSpawner: last tracked id '" + DataManager::lastTrackedId +
                     "' names no kind; the character stays");
    return;
  }
  rt::Log::Debug("Last Tracked ID " + std::string(ToString(*kind)));
  // Looked up before the current character goes, so that a kind with no special character
  // leaves the current one in place.
  const ARAnimalTargetData* special = nullptr;
  for (const ARAnimalTargetData& d : targetSpecialList)
    if (d.TipeZup() == *kind) {
      special = &d;
      break;
    }
  if (!special) {
    rt::Log::Warning("View_TargetSpawner: no special character for " + std::string(ToString(*kind)) +
                     "; the character stays");
    return;
  }
  DestroyCurrent();
  currentTargetData = special;
  Place(*special);
}

void View_TargetSpawner::SpawnNormalTarget() {
  const auto count = static_cast<std::int32_t>(targetList.size());
  if (count == 0) {
    rt::Log::Warning("View_TargetSpawner: no characters to place");
    return;
  }
  DestroyCurrent();
  std::int32_t index = 0;
  // The redraw can only end with two entries or more; a single one is placed again.
  if (count > 1) {
    auto& random = rt::Engine::Get().random();
    // Draws until the entry differs from the last normal one: with three entries and index 0, the
    // result is 1 or 2. A special character leaves currentTargetIndex alone, so the rule also
    // holds across a bonus.
    do index = random.Range(0, count);
    while (index == currentTargetIndex);
  }
  currentTargetIndex = index;
  currentTargetData = &targetList[std::size_t(index)];
  Place(*currentTargetData);
}

void View_TargetSpawner::DestroyCurrent() {
  if (rt::GameObject* o = currentTarget.get()) Destroy(*o);
  // Place may return without creating anything, so the reference must not be left on the destroyed
  // object.
  currentTarget = nullptr;
}

void View_TargetSpawner::Place(const ARAnimalTargetData& data) {
  if (!data.RasaObject()) return;
  rt::GameObject& o = data.RasaObject()->Instantiate(gameObject().scene(), targetParent);
  // Position and rotation are relative to targetParent, and are set before activation so that code
  // run by it sees the final pose.
  o.transform().SetLocalPosition({0, 0, 0});
  o.transform().SetLocalRotation(data.RasaRotation());
  o.SetActive(true);
  currentTarget = &o;
  rt::Trace::Emit("target_placed", {{"kind", ToString(data.TipeZup())}});
}
