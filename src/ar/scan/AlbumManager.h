#pragma once
// The scan screen's Collect button, coloured by whether the tracked card may be collected now,
// and the set-up of the collection and power-up records when the scan screen first runs.
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/ui/Graphic.h"

class Item_Collection;
class Item_PowerUp;

namespace rt {
class Button;
}  // namespace rt

class AlbumManager : public rt::Component {
 public:
  std::vector<std::shared_ptr<Item_Collection>> _itemCollections;
  std::vector<std::shared_ptr<Item_PowerUp>> _powerUpCollections;
  rt::Button* collectButton = nullptr;
  rt::Sprite availableSprite;
  rt::Sprite notAvailableSprite;
  rt::Image* collectButtonImage = nullptr;

  // Whether the card can be collected now: it names a collectable item and is off cooldown.
  static bool CanCollect(const std::string& cardID);

  void SetButtonColor(const std::string& cardID);
  void HandleCollectButtonClicked();
  void Collect(const std::string& trackedId);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  rt::Notification<>::ListenerId click_ = 0;
};
