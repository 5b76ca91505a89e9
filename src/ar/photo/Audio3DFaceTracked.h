#pragma once
// The sound of face-tracked 3D content: plays while its object is active.
#include <optional>
#include <string>

#include "platform/runtime/Component.h"

class Audio3DFaceTracked : public rt::Component {
 public:
  std::string _audioName = "SFX_Scan_Success";

  void OnEnable() override;
  void OnDisable() override;
  void PlayAudio();
  void StopAudio();
  // A name given (an empty one too) replaces the sound; then the sound plays.
  void SetAudioClip(std::optional<std::string> audioName);
};
