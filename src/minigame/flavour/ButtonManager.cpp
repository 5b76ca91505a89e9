/*
 * Start puts kButtonCount active copies of one template under a shared parent, or none without a
 * template.
 */
#include "minigame/flavour/ButtonManager.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"

void ButtonManager::Start() {
  if (!BiscuitButton) return;
  for (int i = 0; i < kButtonCount; ++i)
    BiscuitButton->Instantiate(gameObject().scene(), biscuitParentTransform).SetActive(true);
}
