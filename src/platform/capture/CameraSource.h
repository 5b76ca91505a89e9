#pragma once
// Camera sources: one interface over a webcam, a video file, a folder of pictures and a
// synthetic scene. A source is read from one thread at a time; CameraFeed (CameraFeed.h)
// runs it off the main thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/capture/CameraFrame.h"
#include "platform/capture/CameraGeometry.h"

namespace rt {

enum class FocusMode {
  ContinuousAuto,  // the camera keeps refocusing by itself
  TriggerAuto,     // focus once now, then hold
  Fixed,           // no focusing (files, folders, fixed-focus lenses)
  Infinity,
  Macro,
};
const char* FocusModeName(FocusMode mode);

enum class CameraFacing { Unknown, Front, Back, External };

struct CameraDevice {
  int index = -1;        // the number given to --camera
  std::string name;      // e.g. "/dev/video0 (USB Camera)"
  CameraFacing facing = CameraFacing::Unknown;
};

enum class SourceKind { Webcam, VideoFile, PictureFolder, Synthetic };

enum class ReadStatus {
  Frame,   // a frame was read
  Ended,   // the stream is over (end of file or folder); later reads answer Ended again
  Failed,  // the device or file failed; Error() tells why; later reads answer Failed again
};

class CameraSource {
 public:
  virtual ~CameraSource() = default;

  virtual SourceKind Kind() const = 0;
  // A one-line description for logs ("video file clip.avi", "webcam 0").
  virtual std::string Describe() const = 0;
  // False when opening failed; Error() tells why.
  virtual bool IsOpen() const = 0;
  virtual std::string Error() const = 0;

  // Size of the frames in pixels and frames per second (the file's rate, the folder's
  // chosen rate, or what the webcam agreed to).
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual double Fps() const = 0;
  // Number of frames when known (files, folders, synthetic scenes), else -1.
  virtual std::int64_t FrameCount() const { return -1; }

  // Reads the next frame into out. Webcams block until the device delivers one. Frames of
  // files and folders carry timestamp = index / Fps().
  virtual ReadStatus Read(CameraFrame& out) = 0;

  // Asks for a focus mode; answers whether the source accepted it. Files and folders
  // accept only Fixed (and TriggerAuto, which does nothing on them), like a fixed-focus
  // camera; webcams accept what their driver allows.
  virtual bool SetFocusMode(FocusMode mode) = 0;
  virtual FocusMode CurrentFocusMode() const = 0;

  // The camera's intrinsics when the source knows them (a synthetic scene does); otherwise
  // invalid and the caller chooses a field-of-view default or a calibration file.
  virtual CameraIntrinsics KnownIntrinsics() const { return {}; }

  // While its feed is stopped a webcam lets the device go, so that another service (the
  // face tracker after the image-target tracker) can open it; Resume opens it again with the
  // same size, rate and focus and answers whether it could. Files, folders and synthetic
  // scenes keep their place and answer IsOpen().
  virtual void Suspend() {}
  virtual bool Resume() { return IsOpen(); }
};

// The cameras this machine has (V4L2 devices that deliver video), in number order.
std::vector<CameraDevice> ListCameraDevices();

// Opens webcam number index through OpenCV's video capture, asking for the given size and
// rate (the device may choose others; Width()/Height()/Fps() tell what it chose).
std::unique_ptr<CameraSource> OpenWebcam(int index, int width = 640, int height = 480, double fps = 30);
// Opens a video file (anything OpenCV's FFmpeg back end reads).
std::unique_ptr<CameraSource> OpenVideoFile(const std::filesystem::path& file);
// Opens a folder of pictures (PNG, JPEG, BMP, ...) played as frames in file-name order at
// fps. Frames are delivered at the size of the first picture; later pictures of another
// size are scaled to it. A picture that cannot be decoded is skipped and logged.
std::unique_ptr<CameraSource> OpenPictureFolder(const std::filesystem::path& dir, double fps = 30);

// Opens a source from the command-line forms: a non-negative number is a webcam, a folder
// is a picture folder, anything else a video file. Logs and answers a closed source on
// failure (never null).
std::unique_ptr<CameraSource> OpenCameraSource(const std::string& name, double folderFps = 30);

// A card placed in a synthetic scene: its picture (BGR) and where its four corners land in
// the frame, clockwise from the card's top-left.
struct SyntheticCard {
  CameraFrame picture;
  std::array<Point2f, 4> corners{};
};

// A synthetic scene: a background photo with cards drawn into it in perspective. cardsAt(k)
// gives the cards of frame k. The source answers intrinsics when the scene has them.
struct SyntheticScene {
  CameraFrame background;                 // frames take its size
  std::int64_t frameCount = 1;
  double fps = 30;
  std::function<std::vector<SyntheticCard>(std::int64_t frame)> cardsAt;
  CameraIntrinsics intrinsics;            // optional
};
std::unique_ptr<CameraSource> OpenSyntheticSource(SyntheticScene scene);

// Four frame corners (clockwise from the top-left) of a card of printed size
// width x height (centred on the pose's origin, x along the width, y down the card) seen
// at pose by a camera with intrinsics.
std::array<Point2f, 4> ProjectCardCorners(const CameraIntrinsics& intrinsics, const Pose3& pose,
                                          double width, double height);

// Reads a picture file into a BGR frame; empty frame (and error filled) when unreadable.
CameraFrame LoadPictureFrame(const std::filesystem::path& file, std::string* error = nullptr);
// Writes a frame as PNG / JPEG by extension; false when it cannot.
bool SavePictureFrame(const CameraFrame& frame, const std::filesystem::path& file);

}  // namespace rt
