#include "ar/photo/StickerTutorial.h"

#include "ar/photo/ARPhotoEventManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

void StickerTutorial::OnEnable() { ARPhotoEventManager::OnViewStickerTutorial_E.Subscribe(this, &StickerTutorial::SetOnceView); }

void StickerTutorial::OnDisable() {
  ARPhotoEventManager::OnViewStickerTutorial_E.Unsubscribe(this, &StickerTutorial::SetOnceView);
}

void StickerTutorial::SetOnceView() {
  if (onceView && viewCount > 1) gameObject().SetActive(false);
}

void TrashButton::OnSelect(const std::string& selectedName) { rt::Log::Info("---- BUTTON : " + selectedName); }
