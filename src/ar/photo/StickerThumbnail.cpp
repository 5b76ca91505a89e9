/*
 * Keeps what one sticker needs and stamps out a balloon from it on each click. Awake finds the
 * image and button, Init stores the sticker's data, and SpawnBalloon passes that data to a pooled
 * copy of the balloon template. Init has to come before the first click, since SpawnBalloon reads
 * only the stored fields.
 */
#include "ar/photo/StickerThumbnail.h"

#include "ar/photo/ViewBalloon.h"
#include "platform/render/PictureSize.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"
#include "platform/ui/RectTransform.h"

void StickerThumbnail::Awake() {
  _stickerThumbnail = gameObject().GetComponent<rt::Image>();
  _stickerButton = gameObject().GetComponent<rt::Button>();
}

void StickerThumbnail::OnEnable() {
  if (auto* b = _stickerButton.get()) clickListener_ = b->onClick.AddListener([this] { SpawnBalloon(); });
}

void StickerThumbnail::OnDisable() {
  if (auto* b = _stickerButton.get()) b->onClick.RemoveListener(clickListener_);
}

void StickerThumbnail::Init(const rt::Sprite& stickerThumbnail, const rt::Sprite& balloon,
                            rt::Transform* balloonParent, const std::string& textBalloon, rt::Color textColor,
                            float yPos) {
  if (auto* image = _stickerThumbnail.get()) {
    image->sprite = stickerThumbnail;
    rt::Vec2 size;
    // The box takes the picture's own size; when PictureSize cannot give one, the box keeps the
    // size it had.
    if (auto* box = gameObject().GetComponent<rt::RectTransform>(); box && rt::PictureSize(stickerThumbnail, size))
      box->sizeDelta = size;
  }
  _balloonSprite = balloon;
  _viewBalloonContainer = balloonParent;
  _textBalloon = textBalloon;
  _textColor = textColor;
  _yPos = yPos;
}

void StickerThumbnail::SpawnBalloon() {
  // The template is not part of Init, so it has to be assigned on the thumbnail itself; without it
  // a click only logs a warning.
  if (!_modelViewBalloon) {
    rt::Log::Warning("Sticker '" + gameObject().name() + "' has no balloon template");
    return;
  }
  rt::GameObject& copy = rt::Engine::Get().pool().Spawn(*_modelViewBalloon, {0, 0, 0}, {}, _viewBalloonContainer);
  // A copy back from the pool lands at the container's origin, upright and at its own size,
  // however it was dragged, turned or resized before.
  copy.transform().SetLocalPosition({0, 0, 0});
  copy.transform().SetLocalRotation({});
  copy.transform().SetLocalScale({1, 1, 1});
  ViewBalloon* balloon = copy.GetComponentInChildren<ViewBalloon>();
  _viewBalloon = balloon;
  // The copy is already in the container by now; without a ViewBalloon there is nothing to fill
  // in, and no placement is traced.
  if (!balloon) {
    rt::Log::Warning("The balloon template of sticker '" + gameObject().name() + "' has no balloon");
    return;
  }
  balloon->SetImage(_balloonSprite, _textBalloon, _textColor, _yPos);
  balloon->SetObjectName(_balloonSprite.name);
  // The "sticker" value is this object's name, which StickerController sets to the sticker type's
  // name after Init. The id matches the one in the balloon's later "balloon_text" traces.
  rt::Trace::Emit("balloon_placed", {{"sticker", gameObject().name()}, {"id", balloon->Id()}, {"text", _textBalloon}});
}
