#pragma once
// The face tracker service: a camera feed, the tracker on a worker thread working on the
// newest frame, and a per-frame snapshot of its results that components read on the main
// thread (published at the start of each frame, in the input phase). Nothing on the main
// thread waits for the camera or the worker, except in --fixed-dt runs from a video file or
// a picture folder, where the frame loop waits for each frame's result so runs repeat.
//
// The operations a photo booth calls: Initialize, SetupCamera, SetFlashlight, the single
// preview-started slot, GetLandmarks, Calibrate, GetHeadPose, GetHeadScale, Shutdown.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/face/FaceTypes.h"
#include "platform/image/Texture.h"

namespace rt {

class Engine;

// Where the camera comes from (the game's --camera, --camera-file, --camera-dir options).
struct FaceCameraChoice {
  // Empty: a webcam chosen by facing (front: the first device; back: the second where
  // there is one). A number: that webcam. A folder: its pictures in name order. Else a
  // video file.
  std::string camera;
  bool fixedDt = false;  // files and folders advance with game time, and each frame is waited for
  double folderFps = 30;
};

// The results of the newest frame the worker has finished.
struct FaceSnapshot {
  bool found = false;
  FaceResult result;
  std::int64_t frameIndex = -1;  // camera frame number of the result
  double milliseconds = 0;       // the worker's time for that frame
  int frameWidth = 0, frameHeight = 0;
  FaceCameraIntrinsics camera;   // the intrinsics the pose was found with
};

// What the last SetupCamera call asked for.
struct FaceCameraRequest {
  int width = 0, height = 0, fps = 0;
  bool front = true;
  int calls = 0;  // SetupCamera calls so far
};

class FaceTrackerService {
 public:
  using PreviewStarted = std::function<void(std::shared_ptr<const Texture> picture, int rotationDegrees)>;

  FaceTrackerService();
  ~FaceTrackerService();
  FaceTrackerService(const FaceTrackerService&) = delete;
  FaceTrackerService& operator=(const FaceTrackerService&) = delete;

  // The engine's service, made on first use; it publishes results in the input phase.
  static FaceTrackerService& Get();
  static FaceTrackerService* Find();
  static FaceTrackerService& Install(Engine& engine);

  void SetCameraChoice(FaceCameraChoice choice);
  void SetModelPath(std::string path);  // default: FaceTracker::DefaultModelPath()

  // Loads the landmark model: 0 on success, negative on failure (the reason is logged).
  // After a failure the camera and its preview still work; landmark, pose and scale calls
  // answer that there is no face.
  int Initialize();
  bool IsInitialized() const;
  // Flashlight on or off: accepted, and ignored where the camera has none (answers whether
  // it has one; no desktop source has).
  bool SetFlashlight(bool on);
  // Opens and starts the camera: the size and rate asked for (a webcam may choose others,
  // a file or folder has its own), the front camera or the back one. False (logged) when
  // the camera cannot be opened. The preview-started slot is called with the first picture.
  bool SetupCamera(int width, int height, int fps, bool front);
  // The last camera set-up asked for (also when the camera could not be opened).
  const FaceCameraRequest& LastCameraRequest() const;
  // The single preview-started slot: setting it replaces any earlier callback. It is called
  // on the main thread with the camera picture (a texture kept up to date with every new
  // frame) and its rotation in degrees (0 for desktop cameras).
  void SetPreviewStarted(PreviewStarted callback);
  // The 30 landmark points of the current frame, x and y alternating, picture pixels.
  // Answers 30, or 0 when there is no face (and -1 when the tracker is not initialised);
  // `points` is written only when a face is found.
  int GetLandmarks(float* points60) const;
  // Sets the intrinsic matrix (9 floats, row by row) for pictures of width x height and
  // answers the fields of view in degrees. The head pose uses it from the next frame on.
  void Calibrate(const float* intrinsic9, int width, int height, float& fovx, float& fovy);
  // The head pose as 16 floats (element i at row i mod 4, column i div 4; millimetres).
  // False, leaving `matrix16` alone, when there is no face.
  bool GetHeadPose(float* matrix16) const;
  // The same for the intrinsic matrix given (9 floats, row by row, for the camera's picture
  // size): the current landmarks are fitted again when it differs from the calibration.
  bool GetHeadPose(const float* intrinsic9, float* matrix16) const;
  // The head's size against the generic model along its own axes; false when no face.
  bool GetHeadScale(float& sx, float& sy, float& sz) const;
  // Stops the worker and the camera; the model stays loaded for a later Initialize.
  void Shutdown();

  // Frame loop (input phase): brings the newest camera frame to the worker and publishes
  // the worker's newest result.
  void BeginFrame(double gameTime);
  const FaceSnapshot& Snapshot() const;
  bool CameraRunning() const;
  // The camera's newest picture size (0 before the first frame).
  int PictureWidth() const;
  int PictureHeight() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt
