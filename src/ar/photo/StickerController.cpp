/*
 * Spawns one pooled thumbnail per record of the sticker list, fills it in and remembers it, so
 * _stickerOptions follows the order of the records. Awake empties the remembered list and then
 * loads; ClearAllSticker hands the remembered copies back to the pool.
 */
#include "ar/photo/StickerController.h"

#include "ar/photo/StickerThumbnail.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

void StickerController::Awake() {
  StartCoroutine(ClearList());
  LoadAllSticker();
}

rt::Routine StickerController::ClearList() {
  _stickerOptions.clear();  // the list only: nothing goes back to the pool
  co_await rt::EndOfFrame();
}

void StickerController::LoadAllSticker() {
  if (!Sticker_Thumbnail || !_photoStickerSO) return;
  auto& pool = rt::Engine::Get().pool();
  for (const StickerData& data : _photoStickerSO->_stickerData) {
    rt::GameObject& copy = pool.Spawn(*Sticker_Thumbnail, {0, 0, 0}, {}, _stickerContainer);
    auto* thumbnail = copy.GetComponentInChildren<StickerThumbnail>();
    if (!thumbnail) continue;
    thumbnail->Init(data._thumbnail, data._sticker, _balloonContainer, data._textBalloon, data._textColor,
                    data._yPos);
    copy.SetName(StickerTypeName(data._type));
    _stickerOptions.push_back(thumbnail);
  }
}

void StickerController::ClearAllSticker() {
  auto& pool = rt::Engine::Get().pool();
  for (auto& t : _stickerOptions)
    if (t) pool.Despawn(t->gameObject());
  // Emptied too, so that a second call cannot despawn copies that the pool may already have handed
  // out again.
  _stickerOptions.clear();
}
