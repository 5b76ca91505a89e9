#pragma once
// The shared field objects as the game tests place them: a coin ("Coin") and an obstacle
// ("Enemy") with colliders of the given size; a trigger where the player passes through.
#include "minigame/Coin.h"
#include "minigame/ObstacleObject.h"
#include "platform/bodies/Collider2D.h"
#include "platform/runtime/Pool.h"

inline rt::Prefab TestCoin(float radius, bool trigger = false) {
  return rt::Prefab("Coin", [radius, trigger](rt::GameObject& o) {
    o.SetTag("Coin");
    auto& c = o.AddComponent<rt::CircleCollider2D>();
    c.radius = radius;
    c.isTrigger = trigger;
    o.AddComponent<Coin>();
  });
}

inline rt::Prefab TestObstacle(rt::Vec2 size, bool trigger = false) {
  return rt::Prefab("Rock", [size, trigger](rt::GameObject& o) {
    o.SetTag("Enemy");
    auto& b = o.AddComponent<rt::BoxCollider2D>();
    b.size = size;
    b.isTrigger = trigger;
    o.AddComponent<ObstacleObject>();
  });
}
