/*
 * Reacts to status changes of one image target. Awake registers the handler, which sends each new
 * status to OnTrackingFound or OnTrackingLost. A find takes a model copy from the pool, announces
 * the derived id through the hub and places the copy under this object; a loss returns that copy
 * and announces it. The model reference links the two.
 */
#include "ar/scan/ARScanManager.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "ar/scan/ARRasaEventManager.h"
#include "ar/scan/DataManager.h"
#include "platform/mesh/Mesh.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Pool.h"
#include "platform/tracking/ImageTargetBehaviour.h"
#include "presentation/audio/AudioManager.h"

std::string DeriveTrackedId(std::string_view name) {
  // Two separators are needed before anything is cut: "Rasa_Keju_01" becomes "Rasa_Keju", while
  // "Black_1" stays as it is and never reaches the "black" test.
  if (std::count(name.begin(), name.end(), '_') < 2) return std::string(name);
  std::string cut(name.substr(0, name.rfind('_')));
  std::string lower = cut;
  // The lambda takes unsigned char because std::tolower is undefined for negative char values,
  // which non-ASCII bytes can be.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower.find("black") != std::string::npos ? "BLACK" : cut;
}

void ARScanManager::Awake() {
  mTrackableBehaviour = gameObject().GetComponent<rt::ImageTargetBehaviour>();
  if (mTrackableBehaviour)
    mTrackableBehaviour->RegisterStatusHandler(
        [this](rt::TargetStatus prev, rt::TargetStatus cur) { OnTrackableStateChanged(prev, cur); });
}

void ARScanManager::OnTrackableStateChanged(rt::TargetStatus, rt::TargetStatus newStatus) {
  if (rt::IsFound(newStatus))
    OnTrackingFound();
  else
    OnTrackingLost();
}

void ARScanManager::OnTrackingFound() {
  // With no template the find is dropped entirely: no event, no sound and no recorded id.
  if (!modelTemplate) return;
  rt::GameObject& copy = rt::Engine::Get().pool().Spawn(*modelTemplate, transform().position());
  model = rt::Ref<rt::GameObject>(&copy);
  // The target's name is preferred; the object's name stands in when there is no target component.
  std::string name = mTrackableBehaviour ? mTrackableBehaviour->targetName : gameObject().name();
  std::string id = DeriveTrackedId(name);
  trackedId = id;
  ARRasaEventManager::Fire_RasaImageTracked(id);
  AudioManager::PlaySFX("SFX_Scan_Success");
  std::vector<rt::MeshRenderer*> renderers;
  copy.GetComponentsInChildren(renderers, true);
  for (auto* r : renderers) r->SetEnabled(true);
  // Parented without keeping the world pose; the local values set next put the copy at the
  // target's origin, turned half a circle about y, at scale 1.
  copy.transform().SetParent(&transform(), false);
  copy.transform().SetLocalPosition({0, 0, 0});
  copy.transform().SetLocalEulerAngles({0, 180, 0});
  copy.transform().SetLocalScale({1, 1, 1});
  copy.SetActive(true);
  // Recorded after the event was sent, so handlers of the find must use the id they are given, as
  // AlbumManager::SetButtonColor does, and not the DataManager value.
  DataManager::SetLastTrackedID(id);
}

void ARScanManager::OnTrackingLost() {
  rt::GameObject* copy = model.get();
  // With no copy to return, as when a loss comes before any find, no loss is announced either.
  if (!copy) return;
  rt::Engine::Get().pool().Despawn(*copy, 0);
  ARRasaEventManager::Fire_RasaImageLostTracked();
}
