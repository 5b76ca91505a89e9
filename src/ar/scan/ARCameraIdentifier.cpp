/*
 * Asks the tracking service for continuous focus at three moments: tracker start, resume and
 * pointer press. Start registers the first two as callbacks, while Update polls for the press. All
 * requests go through SetFocus, which looks the service up afresh.
 */
#include "ar/scan/ARCameraIdentifier.h"

#include "platform/input/Input.h"
#include "platform/runtime/Log.h"
#include "platform/tracking/ImageTargetService.h"

namespace {
bool SetFocus(rt::FocusMode mode) {
  auto* s = rt::ImageTargetService::Find();
  // False means either that there is no service or that the mode was refused; callers cannot tell
  // which.
  return s && s->SetFocusMode(mode);
}
}  // namespace

void ARCameraIdentifier::Start() {
  auto* s = rt::ImageTargetService::Find();
  if (!s) return;
  // The callbacks hold a Ref instead of a bare this, because nothing here unregisters them and the
  // service may call after this component is gone.
  rt::Ref<ARCameraIdentifier> self(this);
  s->RegisterStartedCallback([self] {
    if (auto* me = self.get()) me->OnTrackerStarted();
  });
  s->RegisterPausedCallback([self](bool paused) {
    if (auto* me = self.get()) me->OnPaused(paused);
  });
}

void ARCameraIdentifier::OnTrackerStarted() { SetFocus(rt::FocusMode::ContinuousAuto); }

void ARCameraIdentifier::OnPaused(bool paused) {
  if (!paused) SetFocus(rt::FocusMode::ContinuousAuto);
}

void ARCameraIdentifier::Update() {
  if (!rt::Input::Get().GetPointerDown()) return;
  // Asked again on every press; the single focus run below is requested only when this fails.
  if (SetFocus(rt::FocusMode::ContinuousAuto)) return;
  rt::Log::Debug("Failed to set focus mode (unsupported mode). trigger auto focus once");
  SetFocus(rt::FocusMode::TriggerAuto);
}
