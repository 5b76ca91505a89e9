/*
 * Builds a sprite covering a texture, reading its size and name before the pointer is moved away.
 */
#include "server/ads/ExtensionMethods.h"

rt::Sprite ExtensionMethods::ConvertToSprite(std::shared_ptr<const rt::Texture> texture) {
  rt::Sprite sprite;
  sprite.pivot = {0.0f, 0.0f};
  if (!texture) return sprite;
  sprite.rect = {0.0f, 0.0f, float(texture->width), float(texture->height)};
  sprite.name = texture->name;
  sprite.texture = std::move(texture);
  return sprite;
}
