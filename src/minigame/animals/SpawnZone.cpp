/*
 * Draws a random local point and converts it to world space, so results follow the zone's
 * transform.
 */
#include "minigame/animals/SpawnZone.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

rt::Vec3 CoinSpawnZone::SpawnPoint() {
  auto& random = rt::Engine::Get().random();
  float x = random.Range(-2.0f, 2.0f);
  float y = random.Range(0.5f, 2.0f);
  return transform().TransformPoint({x, y, 0});
}
