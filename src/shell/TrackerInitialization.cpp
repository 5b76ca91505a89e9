/*
 * Brings the image-target tracker up in stages spread over two frames, and only logs a warning
 * when the run has none.
 */
#include "shell/TrackerInitialization.h"

#include "platform/runtime/Log.h"
#include "platform/tracking/ImageTargetService.h"

void TrackerInitialization::Start() { StartCoroutine(StartTracker()); }

rt::Routine TrackerInitialization::StartTracker() {
  co_await rt::EndOfFrame();
  auto* tracker = rt::ImageTargetService::Find();
  if (!tracker) {
    rt::Log::Warning("TrackerInitialization: no image-target tracker in this run");
    co_return;
  }
  tracker->Initialize();
  co_await rt::NextFrame();
  co_await rt::EndOfFrame();
  // Looked up again because the service found earlier may have gone during the waits.
  if (auto* t = rt::ImageTargetService::Find()) {
    t->SetCameraOn(true);
    t->SetTrackerEnabled(true);  // leaving the scan scene switched it off
  }
}
