/*
 * Shows a collected item on a panel and hides it again after a delay. A success event fills in the
 * picture and name and shows the panel; the panel's own notifications then keep isShow current and
 * start the hide sequence once the show animation has finished. All subscriptions last from
 * OnEnable to OnDisable.
 */
#include "economy/collection/View_PopUpCollect.h"

#include <string_view>
#include <utility>

#include "ar/scan/ARRasaEventManager.h"
#include "economy/Item_Collection.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui_panels/Panels.h"

void View_PopUpCollect::OnEnable() {
  ARRasaEventManager::OnCollect_Success.Subscribe(this, &View_PopUpCollect::OnCollectSuccess);
  ARRasaEventManager::OnCollect_Failed.Subscribe(this, &View_PopUpCollect::OnCollectFailed);
  if (!popUpElement) return;
  showFinished_ = popUpElement->onShowFinished.AddListener([this] { AutoHide(kAutoHideDelay); });
  showStarted_ = popUpElement->onShowStarted.AddListener([this] { onInAnimationStart(); });
  hideFinished_ = popUpElement->onHideFinished.AddListener([this] { onOutAnimationFinish(); });
}

void View_PopUpCollect::OnDisable() {
  ARRasaEventManager::OnCollect_Success.Unsubscribe(this, &View_PopUpCollect::OnCollectSuccess);
  ARRasaEventManager::OnCollect_Failed.Unsubscribe(this, &View_PopUpCollect::OnCollectFailed);
  if (!popUpElement) return;
  // Each stored id is set back to 0 as it is used, so no old id remains after disabling.
  popUpElement->onShowFinished.RemoveListener(std::exchange(showFinished_, 0));
  popUpElement->onShowStarted.RemoveListener(std::exchange(showStarted_, 0));
  popUpElement->onHideFinished.RemoveListener(std::exchange(hideFinished_, 0));
}

void View_PopUpCollect::OnCollectSuccess(Item_Collection* item) {
  if (!item) {
    // A card that names no album item: its collect time is kept, but there is nothing to show.
    rt::Log::Debug("Collected a card with no album item");
    return;
  }
  // Picture and text are set before Show, so the panel comes in with the new item's content.
  if (trackedItemImage) trackedItemImage->sprite = item->PopUpImage;
  if (popUpText) popUpText->text = DisplayName(item->CollectionName);
  if (popUpElement) popUpElement->Show();
}

void View_PopUpCollect::OnCollectFailed(Item_Collection*) { rt::Log::Info("Already collect"); }

void View_PopUpCollect::AutoHide(float delay) { StartCoroutine(HideSequence(delay)); }

// Waits in whole seconds, so a delay of 3 gives three waits (count 0, 1 and 2), and 2.5 also gives
// three. A delay of 0 skips the loop and hides at once if the panel is up.
rt::Routine View_PopUpCollect::HideSequence(float delay) {
  for (int count = 0; float(count) < delay; ++count) {
    co_await rt::WaitSeconds(1.0f);
    // Closed by hand meanwhile: nothing left to hide.
    if (!isShow) co_return;
  }
  if (isShow && popUpElement) popUpElement->Hide();
}

void View_PopUpCollect::onInAnimationStart() { isShow = true; }
void View_PopUpCollect::onOutAnimationFinish() { isShow = false; }

// Keeps the piece between the first and second "_", or the whole name when it has none.
// ANIMAL_KURAKURA becomes "KURAKURA", which the table turns into "KURA KURA"; a name not in the
// table is returned as cut.
std::string View_PopUpCollect::DisplayName(ZUPType type) {
  std::string_view name = ToString(type);
  if (auto first = name.find('_'); first != std::string_view::npos) {
    auto rest = name.substr(first + 1);
    name = rest.substr(0, rest.find('_'));
  }
  static constexpr std::pair<std::string_view, std::string_view> kSpaced[] = {
      {"KUPUKUPU", "KUPU KUPU"}, {"KURAKURA", "KURA KURA"}, {"JAGUNGMANIS", "JAGUNG MANIS"}, {"SATEAYAM", "SATE AYAM"}};
  for (auto [member, shown] : kSpaced)
    if (name == member) return std::string(shown);
  return std::string(name);
}
