/*
 * Returns a coin to the pool when an object tagged "Player" touches it, by collision or by
 * trigger. Both paths meet in one overridable contact step, where the timed coin notifies its
 * listeners before it leaves.
 */
#include "minigame/Coin.h"

#include "platform/bodies/Collider2D.h"
#include "platform/runtime/Engine.h"

void Coin::Awake() {
  OfferOperation("Despawn", [this] { Despawn(); });
}

void Coin::OnCollisionEnter2D(const rt::Collision2D& collision) {
  if (collision.gameObject->CompareTag("Player")) OnPlayerContact();
}

void Coin::OnTriggerEnter2D(rt::Collider2D& other) {
  if (other.gameObject().CompareTag("Player")) OnPlayerContact();
}

void Coin::OnPlayerContact() { Despawn(); }

void Coin::Despawn() { rt::Engine::Get().pool().Despawn(gameObject()); }

void CoinPemo::OnEnable() { currentLifeTime = 0; }

void CoinPemo::Update() {
  currentLifeTime += rt::Time::deltaTime();
  if (currentLifeTime >= pemoLifeTime) {
    currentLifeTime = 0;
    // Running out of time drops the callbacks without invoking them, since nobody collected the
    // coin.
    RemoveListener();
    Despawn();
  }
}

void CoinPemo::OnPlayerContact() {
  // The controller's handler adds the score; the callbacks stay attached on this path.
  onGetCoinEvent.Invoke();
  Despawn();
}
