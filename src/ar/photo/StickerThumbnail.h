#pragma once
// One thumbnail of the sticker strip: a tap places a new speech balloon with its sticker's
// picture and first text.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Pool.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

class ViewBalloon;

class StickerThumbnail : public rt::Component {
 public:
  rt::Ref<rt::Image> _stickerThumbnail;  // found at creation
  rt::Sprite _balloonSprite;
  rt::Ref<rt::Button> _stickerButton;  // found at creation
  rt::Transform* _viewBalloonContainer = nullptr;  // owned by the scene, as this thumbnail is
  rt::Ref<ViewBalloon> _viewBalloon;
  std::string _textBalloon;
  rt::Color _textColor{0, 0, 0, 1};
  float _yPos = 0;
  const rt::Prefab* _modelViewBalloon = nullptr;  // the balloon template

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void Init(const rt::Sprite& stickerThumbnail, const rt::Sprite& balloon, rt::Transform* balloonParent,
            const std::string& textBalloon, rt::Color textColor, float yPos);
  void SpawnBalloon();

 private:
  rt::Notification<>::ListenerId clickListener_ = 0;
};
