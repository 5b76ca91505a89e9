#pragma once
// The HUD of a minigame: time left, score, and a row of life icons that follows the maximum.
// The scene attaches the operations to the controller's notifications.
#include <cstdint>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Pool.h"
#include "platform/rx/Rx.h"
#include "platform/ui/Graphic.h"

class View_Life;

class View_MiniGame : public rt::Component {
 public:
  rt::Text* _textTimer = nullptr;
  rt::Text* _textScore = nullptr;
  const rt::Prefab* lifeTemplate = nullptr;  // a View_Life
  rt::Transform* _lifeUIGroup = nullptr;     // the HUD's own transform when unset
  std::vector<View_Life*> _lifeGroup;        // left to right

  void Awake() override;
  void UpdateTextTimerUI(float newTime);
  virtual void UpdateTextScoreUI(std::int32_t newScore);
  void UpdateMaxLifeUI(std::int32_t lifeCount);
  void UpdateLifeUI(std::int32_t currentLife);
};

// One life icon, full or empty.
class View_Life : public rt::Component {
 public:
  rt::Image* lifeImage = nullptr;
  rt::Sprite offImage;
  rt::Sprite onImage;

  rx::Observable<bool> IsDead() const { return isDead.AsObservable(); }
  bool dead() const { return isDead.Value(); }

  void Init(int id, bool startLife);
  void Revive() { isDead.SetValue(false); }
  void SetDead() { isDead.SetValue(true); }
  void ChangeSprite(bool dead);

  void Start() override;

 private:
  rx::BoolReactiveProperty isDead{true};
};
