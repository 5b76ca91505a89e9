/*
 * Hides the tutorial when its event arrives after the permitted showing, and logs selections of a
 * trash button. Both components listen only while enabled.
 */
#include "ar/photo/StickerTutorial.h"

#include "ar/photo/ARPhotoEventManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Selectable.h"

void StickerTutorial::OnEnable() { ARPhotoEventManager::OnViewStickerTutorial_E.Subscribe(this, &StickerTutorial::SetOnceView); }

void StickerTutorial::OnDisable() {
  ARPhotoEventManager::OnViewStickerTutorial_E.Unsubscribe(this, &StickerTutorial::SetOnceView);
}

void StickerTutorial::SetOnceView() {
  // The count includes the current showing: with onceView set, a count of 1 leaves the tutorial
  // open and 2 switches it off. Switching it off should also end the subscription, through
  // OnDisable.
  if (onceView && viewCount > 1) gameObject().SetActive(false);
}

void TrashButton::OnEnable() {
  if (auto* s = gameObject().GetComponent<rt::Selectable>())
    select_ = s->onSelect.AddListener([this] { OnSelect(gameObject().name()); });
}

void TrashButton::OnDisable() {
  if (auto* s = gameObject().GetComponent<rt::Selectable>()) s->onSelect.RemoveListener(select_);
}

void TrashButton::OnSelect(const std::string& selectedName) { rt::Log::Info("---- BUTTON : " + selectedName); }
