/*
 * Judges the biscuits that touch a character and turns the result into bus events and animations.
 * isIdle is the gate: the start of IDLE opens it, the start of EAT closes it, and the end of HIT
 * or EAT opens it again along with a request for a replacement. Those moments come from
 * AnimationBehavior objects on the animator, which are hooked while the component is enabled. A
 * bonus running on the controller bypasses the gate.
 */
#include "minigame/flavour/View_TargetObject.h"

#include <string>

#include "minigame/EventController.h"
#include "minigame/flavour/MinigameRasaController.h"
#include "minigame/flavour/View_BiscuitObject.h"
#include "platform/animation/Animator.h"
#include "platform/bodies3d/Collider3D.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"

namespace {
// Initializing this constant is what registers the hook. The shared flag outlives every character,
// so an engine reset has to clear it separately.
const bool kRegistered = [] {
  rt::Engine::AddResetHook([] { View_TargetObject::isBonusActive = false; });
  return true;
}();
}  // namespace

void View_TargetObject::Awake() {
  if (!_targetAnimator) _targetAnimator = gameObject().GetComponent<rt::Animator>();
  // An animator on the object itself is preferred to one on a child.
  if (!_targetAnimator) _targetAnimator = gameObject().GetComponentInChildren<rt::Animator>(true);
  if (!_miniGameRasaController) _miniGameRasaController = rt::Engine::Get().scenes().FindObjectOfType<MinigameRasaController>();
  // The controller announces every change of its bonus flag, so its flag is the one last
  // announced; a character made before its first announcement (or after a game that ended
  // in a bonus) must not go on with a flag of an earlier game.
  if (_miniGameRasaController) isBonusActive = _miniGameRasaController->bonusActive();
}

void View_TargetObject::Start() {
  EventController::OnBonusActiveEvent.Subscribe(this, &View_TargetObject::EventControllerOnOnBonusActiveEvent);
  subscribedToBonus_ = true;
}

void View_TargetObject::OnDestroy() {
  // A character destroyed before its Start ran has no subscription to remove.
  if (subscribedToBonus_)
    EventController::OnBonusActiveEvent.Unsubscribe(this, &View_TargetObject::EventControllerOnOnBonusActiveEvent);
  subscribedToBonus_ = false;
}

void View_TargetObject::OnEnable() {
  // Stays closed until a behaviour reports a state; without an animator none does, and biscuits
  // then count only during a bonus.
  isIdle = false;
  // The list is kept so that OnDisable unhooks exactly the behaviours hooked here.
  _animatorAnimationBehavior = _targetAnimator ? _targetAnimator->GetBehaviours<AnimationBehavior>()
                                               : std::vector<AnimationBehavior*>{};
  for (AnimationBehavior* b : _animatorAnimationBehavior) {
    b->OnAnimationStartEvent.Subscribe(this, &View_TargetObject::OnStateStarted);
    b->OnAnimationFinishEvent.Subscribe(this, &View_TargetObject::OnStateFinished);
  }
}

void View_TargetObject::OnDisable() {
  for (AnimationBehavior* b : _animatorAnimationBehavior) {
    b->OnAnimationStartEvent.Unsubscribe(this, &View_TargetObject::OnStateStarted);
    b->OnAnimationFinishEvent.Unsubscribe(this, &View_TargetObject::OnStateFinished);
  }
}

void View_TargetObject::OnStateStarted(AnimalAnimationState state) {
  if (state == AnimalAnimationState::IDLE) isIdle = true;
  else if (state == AnimalAnimationState::EAT) isIdle = false;
}

void View_TargetObject::OnStateFinished(AnimalAnimationState state) {
  if (state == AnimalAnimationState::HIT) {
    EventController::SendChangeTargetRasaEvent(tipeZup);
    isIdle = true;
  } else if (state == AnimalAnimationState::EAT) {
    isIdle = true;
    EventController::SendChangeTargetRasaEvent(tipeZup);
    rt::Log::Debug("EAT FINISHED");
  }
}

void View_TargetObject::OnCollisionEnter3D(const rt::Collision3D& other) {
  rt::Log::Debug("Collide with " + (other.gameObject ? other.gameObject->name() : std::string("?")));
  // The gate asks the controller directly, while the match below uses the flag last announced on
  // the bus.
  bool controllerBonus = _miniGameRasaController && _miniGameRasaController->bonusActive();
  if (!controllerBonus && !isIdle) return;
  rt::Log::Debug("Get Biscuit ");
  auto* biscuit = other.gameObject ? other.gameObject->GetComponent<View_BiscuitObject>() : nullptr;
  // Contacts with anything other than a biscuit end here, without an event or a reaction.
  if (!biscuit) return;
  const ZUPType kind = biscuit->TipeZup();
  rt::Log::Debug("biscuit type " + std::string(ToString(kind)));
  collidedObjectType = kind;
  // During a bonus any kind takes this branch, so a mismatched biscuit is eaten too.
  if (kind == tipeZup || isBonusActive) {
    rt::Trace::Emit("eat", {{"biscuit", ToString(kind)}, {"target", ToString(tipeZup)}});
    EventController::SendBiscuitRasaCollidedEvent(kind, tipeZup);
    if (_targetAnimator) _targetAnimator->Play(kEatState);
    // Comes last, since the biscuit goes back to the pool here.
    rt::Engine::Get().pool().Despawn(biscuit->gameObject());
    return;
  }
  rt::Log::Debug("Wrong Biscuit " + std::string(ToString(kind)) + " vs " + std::string(ToString(tipeZup)));
  rt::Trace::Emit("hit", {{"biscuit", ToString(kind)}, {"target", ToString(tipeZup)}});
  // The same event as for a right biscuit: the receiver compares the two kinds itself. The biscuit
  // is not despawned on this path.
  EventController::SendBiscuitRasaCollidedEvent(kind, tipeZup);
  if (_targetAnimator) _targetAnimator->Play(kHitState);
}
