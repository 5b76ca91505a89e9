#pragma once
// The stickers of the photo booth, and the records of the designer-edited sticker list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image/Texture.h"
#include "platform/ui/Graphic.h"

enum class StickerType : std::int32_t {
  Asin = 0,
  Bebek = 1,
  Coklat = 2,
  Gajah = 3,
  Ikan = 4,
  Jagung = 5,
  Keju = 6,
  KupuKupu = 7,
  KuraKura = 8,
  Manis = 9,
  Pizza = 10,
  Sate = 11,
  Stroberi = 12,
  Susu = 13,
  Pemo = 14,
};

// The member's name ("Keju"); "" for a value outside the enumeration.
std::string StickerTypeName(StickerType type);
std::optional<StickerType> StickerTypeFromName(std::string_view name);

// One sticker of the strip.
struct StickerData {
  StickerType _type = StickerType::Asin;
  rt::Sprite _thumbnail;      // shown in the strip
  rt::Sprite _sticker;        // the balloon picture placed on the photo
  std::string _textBalloon;   // the balloon's first text
  rt::Color _textColor{0, 0, 0, 1};
  float _yPos = 0;            // the text field's height inside the balloon
};

// The sticker list, in strip order.
struct PhotoStickerSO {
  std::vector<StickerData> _stickerData;
};
