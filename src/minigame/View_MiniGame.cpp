/*
 * Writes the timer and score texts and keeps the row of life icons in step with two numbers.
 * UpdateMaxLifeUI sets how many icons exist, using the pool; UpdateLifeUI then sets which are
 * full. Revive and SetDead just set an icon's flag, and the subscription made in Start turns
 * changes into sprites.
 */
#include "minigame/View_MiniGame.h"

#include <cmath>
#include <string>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

void View_MiniGame::Awake() {
  if (!_lifeUIGroup) _lifeUIGroup = &transform();
}

void View_MiniGame::UpdateTextTimerUI(float newTime) {
  // The fraction is cut off, so 9.8 shows as 9.
  if (_textTimer) _textTimer->text = std::to_string(static_cast<long long>(std::trunc(newTime)));
}

void View_MiniGame::UpdateTextScoreUI(std::int32_t newScore) {
  if (_textScore) _textScore->text = std::to_string(newScore);
}

void View_MiniGame::UpdateMaxLifeUI(std::int32_t lifeCount) {
  if (lifeCount < 0) return;
  auto& pool = rt::Engine::Get().pool();
  auto n = static_cast<std::int32_t>(_lifeGroup.size());
  for (; n > lifeCount; --n) {
    View_Life* last = _lifeGroup.back();
    _lifeGroup.pop_back();
    pool.Despawn(last->gameObject());
  }
  if (!lifeTemplate) return;
  for (; n < lifeCount; ++n) {
    auto& o = pool.Spawn(*lifeTemplate, {}, rt::Quat::Identity(), _lifeUIGroup);
    auto* life = o.GetComponent<View_Life>();
    if (!life) break;
    // New icons start empty; a following UpdateLifeUI call fills them.
    life->SetDead();
    _lifeGroup.push_back(life);
  }
}

void View_MiniGame::UpdateLifeUI(std::int32_t currentLife) {
  for (std::size_t i = 0; i < _lifeGroup.size(); ++i) {
    // With three icons and a life of 2, icons 0 and 1 are full and icon 2 is empty.
    if (static_cast<std::int32_t>(i) < currentLife)
      _lifeGroup[i]->Revive();
    else
      _lifeGroup[i]->SetDead();
  }
}

void View_Life::Init(int, bool startLife) {
  if (startLife)
    Revive();
  else
    SetDead();
}

void View_Life::ChangeSprite(bool dead) {
  if (lifeImage) lifeImage->sprite = dead ? offImage : onImage;
}

void View_Life::Start() {
  isDead.Subscribe([this](bool dead) { ChangeSprite(dead); }).AddTo(*this);
}
