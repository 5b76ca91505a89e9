#pragma once
// A camera for tests of what sits on the image-target tracker: it delivers no picture, and
// accepts continuous auto-focus or not, as a phone camera with or without it would. It
// counts the focus requests it receives.
#include <memory>
#include <string>
#include <vector>

#include "platform/capture/CameraSource.h"
#include "platform/imagetarget/TargetDatabase.h"
#include "platform/runtime/Engine.h"
#include "platform/tracking/ImageTargetService.h"

class StillCamera : public rt::CameraSource {
 public:
  explicit StillCamera(bool continuousFocus, std::vector<rt::FocusMode>* requests)
      : continuous_(continuousFocus), requests_(requests) {}
  rt::SourceKind Kind() const override { return rt::SourceKind::Synthetic; }
  std::string Describe() const override { return "still camera"; }
  bool IsOpen() const override { return true; }
  std::string Error() const override { return {}; }
  int Width() const override { return 640; }
  int Height() const override { return 480; }
  double Fps() const override { return 30; }
  rt::ReadStatus Read(rt::CameraFrame&) override { return rt::ReadStatus::Ended; }
  bool SetFocusMode(rt::FocusMode mode) override {
    requests_->push_back(mode);
    bool ok = mode != rt::FocusMode::ContinuousAuto || continuous_;
    if (ok) mode_ = mode;
    return ok;
  }
  rt::FocusMode CurrentFocusMode() const override { return mode_; }

  // Installs the tracker service over a still camera with an empty target database.
  static rt::ImageTargetService& Install(rt::Engine& engine, bool continuousFocus,
                                         std::vector<rt::FocusMode>* requests) {
    return rt::ImageTargetService::Install(engine, std::make_unique<StillCamera>(continuousFocus, requests),
                                           rt::TargetDatabase(), rt::ImageTargetSetup{});
  }

 private:
  bool continuous_;
  std::vector<rt::FocusMode>* requests_;
  rt::FocusMode mode_ = rt::FocusMode::Fixed;
};
