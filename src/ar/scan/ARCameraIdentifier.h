#pragma once
// Keeps the tracker's camera in continuous auto-focus: when the tracker has started, when the
// app resumes, and on every touch; a camera that refuses continuous focus is focused once per
// touch instead.
#include "platform/runtime/Component.h"

class ARCameraIdentifier : public rt::Component {
 public:
  void Start() override;
  void Update() override;
  void OnTrackerStarted();
  void OnPaused(bool paused);
};
