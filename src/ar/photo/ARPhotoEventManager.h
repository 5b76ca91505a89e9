#pragma once
// The photo booth's static event hub: a balloon's identity announced when it starts or is
// pressed, a second press on a balloon, the opening of the sticker tutorial. Handlers run
// synchronously in subscription order inside the fire call; firing an event with no
// handler does nothing.
#include <string>

#include "minigame/EventController.h"

class ARPhotoEventManager {
 public:
  using ARPhotoDelegate = EventField<const std::string&>;
  using TapStickerBalloon = EventField<>;
  using ViewStickerTutorial = EventField<>;

  static ARPhotoDelegate OnClickBalloonEvent;
  static TapStickerBalloon OnTapStickerBaloon_E;
  static ViewStickerTutorial OnViewStickerTutorial_E;

  static void Fire_ClickBalloon(const std::string& id);
  static void Fire_TapStickerBalloon();
  static void Fire_ViewStickerTutorial();

  // Drops every subscription (a new runtime starts with an empty hub).
  static void ClearAll();
};
