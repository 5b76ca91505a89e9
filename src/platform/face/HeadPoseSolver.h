#pragma once
// Head pose from face landmarks: a generic 3D face fitted to the 68 points with OpenCV's
// solvePnP.
#include <array>

#include "platform/face/FaceTypes.h"

namespace rt {

// The generic face's points in millimetres: x towards the picture's right of a face that
// looks into the camera, y up, z out of the face; the origin is the nose tip.
struct FaceModelPoint {
  int landmark;  // index into the 68 points
  float x, y, z;
};
const std::array<FaceModelPoint, 10>& GenericFaceModel();

// Fits the model to the landmarks (x, y alternating, picture pixels). `previous` (when not
// null) seeds the fit, which keeps a tracked head's pose steady from frame to frame. False
// when the fit fails; `pose` is then left as it was.
bool SolveHeadPose(const std::array<float, 136>& points68, const FaceCameraIntrinsics& camera,
                   const HeadPose* previous, HeadPose& pose);

// Where the model's points land in the picture for a pose (x, y alternating, in model order).
std::array<float, 20> ProjectFaceModel(const HeadPose& pose, const FaceCameraIntrinsics& camera);

}  // namespace rt
