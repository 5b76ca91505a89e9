#pragma once
// Collectable coins. The player's object (tagged "Player") collects them; the controller
// that placed a coin counts it when the player's object reports the collection.
#include <functional>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"

class Coin : public rt::Component {
 public:
  void Awake() override;
  void OnCollisionEnter2D(const rt::Collision2D& collision) override;
  void OnTriggerEnter2D(rt::Collider2D& other) override;
  // Back to the pool at once.
  void Despawn();

 protected:
  virtual void OnPlayerContact();
};

// The mascot coin: leaves by itself after pemoLifeTime seconds.
class CoinPemo : public Coin {
 public:
  float pemoLifeTime = 5;
  float currentLifeTime = 0;
  rt::Notification<> onGetCoinEvent;

  void AddListener(std::function<void()> callback) { onGetCoinEvent.AddListener(std::move(callback)); }
  void RemoveListener() { onGetCoinEvent.RemoveAllListeners(); }

  void OnEnable() override;
  void Update() override;

 protected:
  void OnPlayerContact() override;
};
