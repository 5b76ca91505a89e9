/*
 * Turns a pointer press into an animation trigger, and animation state starts back into
 * notifications. Update casts a ray from the AR camera and calls Interaction on a hit, which only
 * sets the trigger. OnAnimationStart, subscribed to the animator's audio behaviours while the
 * component is enabled, raises the notification that matches the state's tag, so onTouchEvent
 * follows the animation and not the tap itself.
 */
#include "ar/scan/Interaction3D.h"

#include "ar/scan/ARCameraIdentifier.h"
#include "platform/animation/Animator.h"
#include "platform/bodies3d/Collider3D.h"
#include "platform/bodies3d/Physics3DService.h"
#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "presentation/audio/AnimationAudioBehavior.h"

// Lookups fill only the references that are still null, so an animator, collider or camera
// assigned beforehand is kept.
void Interaction3D::Awake() {
  if (!boxCollider) boxCollider = gameObject().GetComponent<rt::BoxCollider3D>();
  if (!_animator) _animator = gameObject().GetComponentInChildren<rt::Animator>(true);
  if (!arCamera)
    if (auto* id = rt::Engine::Get().scenes().FindObjectOfType<ARCameraIdentifier>())
      arCamera = id->gameObject().GetComponent<rt::Camera>();
}

void Interaction3D::OnEnable() {
  if (!_animator) return;
  // The list is kept in the member so that OnDisable unsubscribes from the same behaviours.
  _animatorAudioBehaviour = _animator->GetBehaviours<AnimationAudioBehavior>();
  for (auto* b : _animatorAudioBehaviour) b->OnAnimationStartEvent.Subscribe(this, &Interaction3D::OnAnimationStart);
}

void Interaction3D::OnDisable() {
  for (auto* b : _animatorAudioBehaviour) b->OnAnimationStartEvent.Unsubscribe(this, &Interaction3D::OnAnimationStart);
}

void Interaction3D::OnAnimationStart(const rt::AnimatorStateInfo& state) {
  if (state.IsTag("POPUP")) {
    rt::Log::Debug("Play Pop Up Event");
    onAppearEvent.Invoke();
  } else if (state.IsTag("INTERACTION")) {
    rt::Log::Debug("Play Interaction Event");
    onTouchEvent.Invoke();
  }
}

void Interaction3D::Interaction() {
  if (_animator) _animator->SetTrigger("interaction");
}

void Interaction3D::Update() {
  auto& input = rt::Input::Get();
  if (!input.GetPointerDown() || !arCamera) return;
  rt::CameraRay ray = arCamera->ScreenPointToRay(input.pointerPosition());
  rt::RaycastHit3D hit;
  if (rt::Physics3DService::Get().Raycast({ray.origin, ray.direction}, hit)) Interaction();
}
