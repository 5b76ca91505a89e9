/*
 * A frame comes in through ProcessFrame on the caller's thread, or through Submit and the worker;
 * both paths end in ProcessAndQueue. There, Process follows known cards by optical flow, calls the
 * detector when needed, and derives poses and statuses. The result and its status changes then
 * wait until PublishResults moves them to the main thread and calls the handlers. The work mutex
 * covers the processing state and shared covers the handover; they are taken one after the other,
 * never nested.
 */
#include "platform/imagetarget/ImageTargetTracker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>
#include <thread>

#include "platform/capture/CameraFrameCv.h"
#include "platform/imagetarget/TargetDetector.h"
#include "platform/runtime/Log.h"

namespace rt {

namespace {

// A track survives a frame when at least this many of its points follow and fit one
// homography; below kDegradedShare of its starting points a re-detection refreshes it.
constexpr int kMinTrackPoints = 12;
constexpr double kDegradedShare = 0.5;
// Below this correlation with the card's picture a followed track is no longer the card.
constexpr double kMinAppearance = 0.3;
// Counts frames in which the track is followed, so the warp and correlation run on every fifth of
// them.
constexpr int kAppearanceEvery = 5;
// The bar is the larger of the two limits: a level of 2 gives max(12, 6) = 12, a level of 10 gives
// 30.
constexpr double kErrorJump = 3;      // times the running level
constexpr double kMinErrorJump = 12;  // grey levels  // frames between two looks at a followed card
// Share of a card outside the picture at which Tracked becomes ExtendedTracked, and back.
constexpr double kExtendedEnter = 0.5;
// The gap between the two shares stops flicker: a card 40% outside keeps whichever of the two
// statuses it has.
constexpr double kExtendedLeave = 0.3;
// Below this side length (frame pixels) or beyond this tilt a pose is too unsure to use.
constexpr double kLimitedSide = 14;
constexpr double kLimitedTilt = 80;

// Collected while a frame is processed and delivered later, so it carries plain values; the track
// may have moved on by then.
struct StatusEvent {
  int target;
  TargetStatus previous;
  TargetStatus current;
};

// refPoints and framePoints run in parallel: entry i is the same spot in the card's picture and in
// the last processed frame. The status can outlast following, because a missed card keeps it
// during the grace time.
struct Track {
  TargetStatus status = TargetStatus::NoPose;
  bool following = false;  // points are being followed from frame to frame
  cv::Matx33d homography;  // reference -> processing-scale frame pixels
  std::vector<cv::Point2f> refPoints, framePoints;
  std::size_t startPoints = 0;
  int framesSinceCheck = 0;
  double errorLevel = -1;  // running median of the flow's matching error; -1 before the first
  double lastSeen = -1e9;
  TargetResult result;
};

// Correlation of the card's picture, drawn where the track puts it, with the frame. Optical
// flow alone would keep following the background where a card was once the card is taken
// away; the background does not look like the card.
double Appearance(const TargetModel& model, const cv::Matx33d& h, const cv::Mat& grey) {
  const auto quad = ProjectCorners(model, h);
  // Clipped to the frame, so a card partly outside is judged by its visible part alone.
  const cv::Rect box = cv::boundingRect(quad) & cv::Rect(0, 0, grey.cols, grey.rows);
  if (box.width < 8 || box.height < 8) return 0;
  const double cardScale = std::sqrt(std::max(1.0, cv::contourArea(quad)) / cv::contourArea(model.corners));
  const cv::Mat* source = &model.grey;
  double factor = 1;
  for (const cv::Mat& half : model.halves) {
    // Picks a smaller copy of the picture for a small card, so that the warp does not skip pixels.
    // A card scale of 0.2 passes 0.35 and takes the first half, then exceeds 0.175 and stops there
    // with factor 0.5.
    if (cardScale > 0.7 * factor * 0.5) break;
    source = &half;
    factor *= 0.5;
  }
  // Read from the right: source pixel to full picture, to frame, to box. With factor 0.5 the first
  // step is 2x + 0.5, since pixel 0 of a half covers pixels 0 and 1, whose middle is 0.5.
  const cv::Matx33d toBox = cv::Matx33d(1, 0, -box.x, 0, 1, -box.y, 0, 0, 1) * h *
                            cv::Matx33d(1 / factor, 0, 0.5 / factor - 0.5, 0, 1 / factor, 0.5 / factor - 0.5, 0, 0, 1);
  cv::Mat warped, mask = cv::Mat::zeros(box.size(), CV_8UC1);
  cv::warpPerspective(*source, warped, cv::Mat(toBox), box.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
  std::vector<cv::Point> poly;
  for (const auto& p : quad) poly.emplace_back(int(std::lround(p.x - box.x)), int(std::lround(p.y - box.y)));
  // The box also holds background around a tilted card; the mask keeps that out of the statistics.
  cv::fillConvexPoly(mask, poly, cv::Scalar(255));
  cv::Mat a, b;
  // Both a little soft, so the frame's blur and noise weigh less than the picture's layout.
  cv::GaussianBlur(warped, a, cv::Size(5, 5), 1.5);
  cv::GaussianBlur(grey(box), b, cv::Size(5, 5), 1.5);
  a.convertTo(a, CV_32F);
  b.convertTo(b, CV_32F);
  cv::Scalar ma, sa, mb, sb;
  cv::meanStdDev(a, ma, sa, mask);
  cv::meanStdDev(b, mb, sb, mask);
  // A flat patch has no layout to compare and would divide by almost zero; 0 counts as no match.
  if (sa[0] < 1e-3 || sb[0] < 1e-3) return 0;
  cv::Mat prod;
  cv::multiply(a - ma[0], b - mb[0], prod);
  // Subtracting the means and dividing by the deviations makes this a correlation of about -1 to
  // 1, which an even change in brightness or contrast hardly moves.
  return cv::mean(prod, mask)[0] / (sa[0] * sb[0]);
}

double OutsideShare(const std::vector<cv::Point2f>& quad, cv::Size frame) {
  const double area = cv::contourArea(quad);
  if (area <= 0) return 1;
  const std::vector<cv::Point2f> box = {{0, 0}, {float(frame.width), 0}, {float(frame.width), float(frame.height)},
                                        {0, float(frame.height)}};
  std::vector<cv::Point2f> inside;
  // For a card of area 1000 with 600 inside the frame, the answer is 1 - 0.6 = 0.4.
  const double in = cv::intersectConvexConvex(quad, box, inside, true);
  return std::clamp(1.0 - in / area, 0.0, 1.0);
}

}  // namespace

struct ImageTargetTracker::Impl {
  TargetDatabase database;
  CameraIntrinsics intrinsics;
  TrackerSettings settings;

  // Processing state, guarded by work.
  std::mutex work;
  std::vector<Track> tracks;
  cv::Mat previousGrey;
  double scale = 1;  // processing pixels per frame pixel
  std::int64_t framesSinceDetection = 1 << 20;
  TrackerSnapshot latest;

  // Shared with the main thread, guarded by shared.
  std::mutex shared;
  std::condition_variable resultReady;
  std::vector<StatusEvent> events;
  TrackerSnapshot published;  // newest result not yet published
  std::int64_t doneIndex = -1;
  double lastMs = 0;

  // Worker.
  std::mutex pendingMutex;
  std::condition_variable pendingReady;
  CameraFrame pending;
  // There is a single slot, not a queue: a newer frame replaces one the worker has not taken yet.
  bool hasPending = false;
  bool stopWorker = false;
  std::thread worker;

  // Main thread only.
  TrackerSnapshot snapshot;
  std::map<int, std::pair<int, StatusHandler>> handlers;  // handle -> (target, handler)
  int nextHandle = 1;
  std::vector<std::function<void()>> started;
  std::vector<std::function<void(bool)>> pausedCallbacks;
  // The paused and enabled flags are set by the caller but also read while a frame is processed,
  // perhaps on the worker, hence atomics.
  std::atomic<bool> isStarted{false}, isPaused{false}, enabled{true};

  Impl(TargetDatabase db, CameraIntrinsics k, TrackerSettings s)
      : database(std::move(db)), intrinsics(k), settings(s) {
    // Tracks, snapshot entries and models are all indexed by target id, so ids must run from 0 to
    // Size() - 1.
    tracks.resize(database.Size());
    latest.targets.resize(database.Size());
    for (const auto& t : database.Targets()) {
      tracks[std::size_t(t.id)].result.id = t.id;
      tracks[std::size_t(t.id)].result.name = t.name;
      latest.targets[std::size_t(t.id)] = tracks[std::size_t(t.id)].result;
    }
    snapshot = latest;
    published = latest;
  }

  // Queues an event only for a real change, and keeps the status in the result in step, as the
  // result is what snapshots carry.
  void SetStatus(Track& track, TargetStatus status, std::vector<StatusEvent>& out) {
    if (track.status == status) return;
    out.push_back({track.result.id, track.status, status});
    track.status = status;
    track.result.status = status;
  }

  // Fills the track's result (corners in frame pixels, pose) from its homography.
  void Describe(Track& track, cv::Size frameSize) {
    const TargetInfo& info = database.Targets()[std::size_t(track.result.id)];
    const TargetModel& model = database.Data().models[std::size_t(track.result.id)];
    const auto quad = ProjectCorners(model, track.homography);
    std::vector<cv::Point2f> full(4);
    for (std::size_t i = 0; i < 4; ++i) {
      // The halves keep pixel centres aligned: at scale 0.5, processing pixel 10 becomes 10.5 /
      // 0.5 - 0.5 = 20.5, midway between frame pixels 20 and 21.
      full[i] = {float((quad[i].x + 0.5) / scale - 0.5), float((quad[i].y + 0.5) / scale - 0.5)};
      track.result.corners[i] = {full[i].x, full[i].y};
    }
    track.result.inliers = int(track.refPoints.size());
    CameraIntrinsics k = intrinsics.Valid() ? intrinsics.ScaledTo(frameSize.width, frameSize.height)
                                            : CameraIntrinsics::FromFieldOfView(frameSize.width, frameSize.height, 60);
    // The origin is the card's centre, so the pose is that of the centre, in the unit of the
    // printed size. The corner order must match ProjectCorners, because solvePnP pairs points by
    // index.
    const double hw = info.printedWidth / 2, hh = info.printedHeight / 2;
    const std::vector<cv::Point3f> object = {{float(-hw), float(-hh), 0}, {float(hw), float(-hh), 0},
                                             {float(hw), float(hh), 0}, {float(-hw), float(hh), 0}};
    const cv::Matx33d K(k.fx, 0, k.cx, 0, k.fy, k.cy, 0, 0, 1);
    cv::Mat dist(1, 5, CV_64F, k.distortion.data());
    cv::Vec3d rvec, tvec;
    try {
      // This solver is made for flat targets, which four corners at z = 0 are. When it finds no
      // solution the previous pose stays as well.
      if (cv::solvePnP(object, full, K, dist, rvec, tvec, false, cv::SOLVEPNP_IPPE)) {
        track.result.pose = Pose3::FromRotationVector({rvec[0], rvec[1], rvec[2]}, {tvec[0], tvec[1], tvec[2]});
      }
    } catch (const cv::Exception&) {
      // A degenerate outline keeps the previous pose.
    }
  }

  // Reads the corners and the pose that Describe writes, so it must run after it. One short side
  // is enough, however long the others are.
  bool LimitedQuality(const Track& track) const {
    const auto& c = track.result.corners;
    double minSide = 1e300;
    for (std::size_t i = 0; i < 4; ++i) {
      minSide = std::min(minSide, double(std::hypot(c[i].x - c[(i + 1) % 4].x, c[i].y - c[(i + 1) % 4].y)));
    }
    return minSide < kLimitedSide || track.result.pose.TiltDegrees() > kLimitedTilt;
  }

  // Follows a track's points from the previous frame; false when it no longer holds.
  bool Follow(Track& track, const cv::Mat& grey) {
    // Flow needs two pictures of equal size; previousGrey is empty after a reset or a change of
    // scale.
    if (!track.following || previousGrey.empty() || previousGrey.size() != grey.size() || track.framePoints.empty())
      return false;
    std::vector<cv::Point2f> moved;
    std::vector<uchar> ok;
    std::vector<float> err;
    cv::calcOpticalFlowPyrLK(previousGrey, grey, track.framePoints, moved, ok, err, cv::Size(21, 21), 3,
                             cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03));
    // A card taken away changes every followed patch at once: the flow's matching error jumps
    // far above what this track has shown so far (noise and blur raise it evenly).
    std::vector<float> errors;
    for (std::size_t i = 0; i < moved.size(); ++i)
      if (ok[i]) errors.push_back(err[i]);
    if (errors.empty()) return false;
    // Puts the median in the middle without a full sort; a few badly matched points then hardly
    // affect it.
    std::nth_element(errors.begin(), errors.begin() + std::ptrdiff_t(errors.size() / 2), errors.end());
    const double medianError = errors[errors.size() / 2];
    // Tested before the level is updated, so a sudden jump cannot raise its own bar.
    if (track.errorLevel >= 0 && medianError > std::max(kMinErrorJump, kErrorJump * track.errorLevel)) return false;
    // The level follows slowly: 4 with a new median of 6 becomes 0.8 * 4 + 0.2 * 6 = 4.4.
    track.errorLevel = track.errorLevel >= 0 ? 0.8 * track.errorLevel + 0.2 * medianError : medianError;
    std::vector<cv::Point2f> ref, img;
    for (std::size_t i = 0; i < moved.size(); ++i) {
      if (!ok[i]) continue;
      if (moved[i].x < 0 || moved[i].y < 0 || moved[i].x >= grey.cols || moved[i].y >= grey.rows) continue;
      ref.push_back(track.refPoints[i]);
      img.push_back(moved[i]);
    }
    if (int(ref.size()) < kMinTrackPoints) return false;
    cv::Mat mask;
    // Fitted from the card's picture straight to this frame rather than multiplied onto the last
    // homography, so the errors of earlier fits do not pile up.
    cv::Mat h = cv::findHomography(ref, img, cv::RANSAC, 3.0, mask, 500, 0.99);
    if (h.empty() || cv::countNonZero(mask) < kMinTrackPoints) return false;
    const cv::Matx33d hm(h);
    const TargetModel& model = database.Data().models[std::size_t(track.result.id)];
    if (!PlausibleQuad(ProjectCorners(model, hm), grey.size())) return false;
    if (++track.framesSinceCheck >= kAppearanceEvery) {
      track.framesSinceCheck = 0;
      if (Appearance(model, hm, grey) < kMinAppearance) return false;
    }
    // The homography and points are replaced only after every test has passed. Just the points
    // that fit are kept, so their number can only fall until a detection brings new ones.
    track.homography = hm;
    track.refPoints.clear();
    track.framePoints.clear();
    for (int i = 0; i < mask.rows; ++i) {
      if (!mask.at<uchar>(i)) continue;
      track.refPoints.push_back(ref[std::size_t(i)]);
      track.framePoints.push_back(img[std::size_t(i)]);
    }
    return true;
  }

  // The last pose and corners remain in the result, so a reader has to go by the status.
  void Lose(Track& track, std::vector<StatusEvent>& out) {
    track.following = false;
    track.refPoints.clear();
    track.framePoints.clear();
    SetStatus(track, TargetStatus::NoPose, out);
  }

  // One frame through detection, tracking and the status rules; answers the snapshot.
  TrackerSnapshot Process(const CameraFrame& frame, std::vector<StatusEvent>& out) {
    const auto begin = std::chrono::steady_clock::now();
    cv::Mat bgr = MatView(frame);
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    const int limit = std::max(64, settings.detectionWidth);
    // Large frames are shrunk, small ones never enlarged: a width of 1280 with a limit of 640
    // gives 0.5.
    const double newScale = grey.cols > limit ? double(limit) / grey.cols : 1.0;
    if (newScale != scale) {
      // A change of frame size invalidates followed points.
      previousGrey.release();
      scale = newScale;
    }
    if (scale != 1.0) cv::resize(grey, grey, cv::Size(), scale, scale, cv::INTER_AREA);
    const double t = frame.timestamp;

    // Marks the cards confirmed in this frame, by flow or by detection; the status rules below go
    // by this alone.
    std::vector<bool> held(tracks.size(), false);
    bool needDetection = false;
    int following = 0;
    for (Track& track : tracks) {
      if (!track.following) continue;
      if (Follow(track, grey)) {
        held[std::size_t(track.result.id)] = true;
        ++following;
        // A track that has lost many points is refreshed by a detection.
        if (track.refPoints.size() < kDegradedShare * double(track.startPoints)) needDetection = true;
      } else {
        // The status is left alone here: the detection below may find the card again in this same
        // frame, and otherwise the grace time decides.
        track.following = false;
        needDetection = true;
      }
    }
    ++framesSinceDetection;
    const bool room = following < std::min<int>(settings.maxTrackedTargets, int(tracks.size()));
    // With nothing followed every frame is searched; with a free slot beside followed cards, only
    // once per redetectEveryFrames frames.
    if (following == 0 || (room && framesSinceDetection >= settings.redetectEveryFrames)) needDetection = true;

    bool detectionRan = false;
    if (needDetection) {
      detectionRan = true;
      framesSinceDetection = 0;
      std::vector<bool> skip(tracks.size(), false);
      int degraded = 0;
      for (const Track& track : tracks) {
        const bool healthy = track.following && track.refPoints.size() >= kDegradedShare * double(track.startPoints);
        // Healthy tracks are left out of the search, while degraded ones stay in it to receive
        // fresh points.
        skip[std::size_t(track.result.id)] = healthy;
        if (track.following && !healthy) ++degraded;
      }
      // Degraded tracks may be refreshed beyond the free slots.
      const int wanted = std::max(0, settings.maxTrackedTargets - following) + degraded;
      for (Detection& d : DetectTargets(database.Data(), grey, skip, std::max(1, wanted))) {
        Track& track = tracks[std::size_t(d.target)];
        const bool refresh = track.following;
        // A new card needs a free slot, whereas a refreshed one already holds its own.
        if (!refresh && following >= settings.maxTrackedTargets) continue;
        track.homography = d.homography;
        track.refPoints = std::move(d.refPoints);
        track.framePoints = std::move(d.framePoints);
        // The degraded share is measured against this new count: after 40 points, fewer than 20
        // call for another detection.
        track.startPoints = track.refPoints.size();
        track.following = true;
        // The new points start a new error history; the next flow sets the level instead of being
        // judged by the old one.
        track.errorLevel = -1;
        if (!refresh) ++following;
        held[std::size_t(d.target)] = true;
      }
    }

    for (Track& track : tracks) {
      const std::size_t id = std::size_t(track.result.id);
      if (held[id]) {
        Describe(track, cv::Size(frame.width, frame.height));
        track.lastSeen = t;
        const bool limited = LimitedQuality(track);
        switch (track.status) {
          case TargetStatus::NoPose:
          case TargetStatus::Limited:
            // A good card goes from NoPose to Detected now and to Tracked in its next good frame;
            // a poor one waits in Limited without repeated events.
            SetStatus(track, limited ? TargetStatus::Limited : TargetStatus::Detected, out);
            break;
          case TargetStatus::Detected:
            // Confirmed in a second frame.
            if (!limited) SetStatus(track, TargetStatus::Tracked, out);
            break;
          case TargetStatus::Tracked:
          // Once tracked, a small or steep view no longer lowers the status; only the share
          // outside the picture or a loss does.
          case TargetStatus::ExtendedTracked: {
            const double outside = OutsideShare(ProjectCorners(database.Data().models[id], track.homography), grey.size());
            if (track.status == TargetStatus::Tracked && outside > kExtendedEnter)
              SetStatus(track, TargetStatus::ExtendedTracked, out);
            else if (track.status == TargetStatus::ExtendedTracked && outside < kExtendedLeave)
              SetStatus(track, TargetStatus::Tracked, out);
            break;
          }
        }
      } else if (track.status != TargetStatus::NoPose) {
        // Missed: a found card keeps its status (and last pose) for the grace time.
        if (t - track.lastSeen > settings.trackingGraceSeconds || t < track.lastSeen) Lose(track, out);
      }
    }

    // This shares the pixels instead of copying them, which works because grey is a new picture in
    // each call. It must be the picture framePoints belong to, as the next flow starts from both.
    previousGrey = grey;
    latest.frameIndex = frame.index;
    latest.timestamp = frame.timestamp;
    latest.detectionRan = detectionRan;
    for (const Track& track : tracks) latest.targets[std::size_t(track.result.id)] = track.result;
    latest.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    return latest;
  }

  TrackerSnapshot ProcessAndQueue(const CameraFrame& frame) {
    std::vector<StatusEvent> out;
    TrackerSnapshot result;
    {
      std::lock_guard lock(work);
      // A frame turned away here adds no event and does not advance doneIndex, so a wait for it
      // ends only with a later frame or the timeout.
      if (frame.Empty() || !enabled.load() || isPaused.load()) return latest;
      try {
        result = Process(frame, out);
      } catch (const cv::Exception& e) {
        Log::Warning(std::string("image targets: frame skipped: ") + e.what());
        return latest;
      }
    }
    {
      std::lock_guard lock(shared);
      // Events add up over frames while the snapshot is replaced, so the main thread gets each
      // queued change but only the newest result.
      events.insert(events.end(), out.begin(), out.end());
      published = result;
      // The maximum keeps the index from falling when frames finish out of order.
      doneIndex = std::max(doneIndex, frame.index);
      lastMs = result.milliseconds;
    }
    resultReady.notify_all();
    return result;
  }

  // With reportLoss, cards that had a status queue a change to NoPose; without it they are cleared
  // silently. Either way the next frame has no points or picture to follow from.
  void ResetTracks(bool reportLoss) {
    std::vector<StatusEvent> out;
    {
      std::lock_guard lock(work);
      for (Track& track : tracks) {
        if (reportLoss) Lose(track, out);
        else {
          track.following = false;
          track.status = TargetStatus::NoPose;
          track.result.status = TargetStatus::NoPose;
        }
        latest.targets[std::size_t(track.result.id)] = track.result;
      }
      previousGrey.release();
      framesSinceDetection = 1 << 20;
    }
    std::lock_guard lock(shared);
    events.insert(events.end(), out.begin(), out.end());
    published.targets = latest.targets;
  }

  void WorkerLoop() {
    for (;;) {
      CameraFrame frame;
      {
        std::unique_lock lock(pendingMutex);
        pendingReady.wait(lock, [&] { return stopWorker || hasPending; });
        // Stopping goes before a waiting frame, which is then not processed.
        if (stopWorker) return;
        frame = std::move(pending);
        hasPending = false;
      }
      // Runs without pendingMutex, so Submit can leave the next frame while this one is being
      // processed.
      ProcessAndQueue(frame);
    }
  }
};

ImageTargetTracker::ImageTargetTracker(TargetDatabase database, CameraIntrinsics intrinsics, TrackerSettings settings)
    : impl_(std::make_unique<Impl>(std::move(database), intrinsics, settings)) {}

// The worker uses impl_ and must be joined first; destroying a running std::thread would end the
// program.
ImageTargetTracker::~ImageTargetTracker() { StopWorker(); }

const TargetDatabase& ImageTargetTracker::Database() const { return impl_->database; }
const CameraIntrinsics& ImageTargetTracker::Intrinsics() const { return impl_->intrinsics; }

void ImageTargetTracker::SetIntrinsics(const CameraIntrinsics& intrinsics) {
  // Waits for a frame in progress, so one frame never mixes two sets of intrinsics.
  std::lock_guard lock(impl_->work);
  impl_->intrinsics = intrinsics;
}

TrackerSnapshot ImageTargetTracker::ProcessFrame(const CameraFrame& frame) { return impl_->ProcessAndQueue(frame); }

void ImageTargetTracker::Reset() { impl_->ResetTracks(false); }

void ImageTargetTracker::StartWorker() {
  if (impl_->worker.joinable()) return;
  {
    std::lock_guard lock(impl_->pendingMutex);
    // Clears the flag of an earlier StopWorker before the thread exists; otherwise the new worker
    // would return at once.
    impl_->stopWorker = false;
  }
  impl_->worker = std::thread([this] { impl_->WorkerLoop(); });
}

void ImageTargetTracker::StopWorker() {
  {
    std::lock_guard lock(impl_->pendingMutex);
    // Set under the mutex, so the worker cannot check the flag, miss the notification and then
    // sleep on.
    impl_->stopWorker = true;
  }
  impl_->pendingReady.notify_all();
  // Waits for the frame in progress to finish. After the join the thread is no longer joinable, so
  // a second stop does nothing and StartWorker can begin again.
  if (impl_->worker.joinable()) impl_->worker.join();
}

void ImageTargetTracker::Submit(const CameraFrame& frame) {
  if (frame.Empty()) return;
  {
    std::lock_guard lock(impl_->pendingMutex);
    impl_->pending = frame;
    impl_->hasPending = true;
  }
  impl_->pendingReady.notify_one();
}

bool ImageTargetTracker::WaitForFrame(std::int64_t index, double timeoutSeconds) {
  std::unique_lock lock(impl_->shared);
  // A later frame also satisfies the wait: if frame 6 replaced frame 5 before the worker took it,
  // waiting for 5 ends once 6 is done.
  return impl_->resultReady.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                     [&] { return impl_->doneIndex >= index; });
}

void ImageTargetTracker::PublishResults() {
  std::vector<StatusEvent> events;
  {
    std::lock_guard lock(impl_->shared);
    // The swap empties the queue in one short step, and the handlers run after the lock is
    // released, so they do not hold up processing.
    events.swap(impl_->events);
    // Set before any handler runs, so a handler that reads Snapshot sees the newest result, which
    // may be later than its event.
    impl_->snapshot = impl_->published;
  }
  for (const StatusEvent& e : events) {
    // Handlers may register or remove handlers; walk a copy.
    std::vector<StatusHandler> call;
    for (const auto& [handle, entry] : impl_->handlers)
      if (entry.first == e.target) call.push_back(entry.second);
    for (auto& h : call) h(e.previous, e.current);
  }
}

const TrackerSnapshot& ImageTargetTracker::Snapshot() const { return impl_->snapshot; }

int ImageTargetTracker::RegisterStatusHandler(const std::string& targetName, StatusHandler handler) {
  const TargetInfo* info = impl_->database.Find(targetName);
  // Handles start at 1, so 0 tells the caller that nothing was registered.
  if (!info || !handler) return 0;
  const int handle = impl_->nextHandle++;
  impl_->handlers.emplace(handle, std::make_pair(info->id, std::move(handler)));
  return handle;
}

void ImageTargetTracker::UnregisterStatusHandler(int handle) { impl_->handlers.erase(handle); }

void ImageTargetTracker::RegisterStartedCallback(std::function<void()> callback) {
  if (!callback) return;
  impl_->started.push_back(callback);
  // A callback registered after Start runs at once, so callers need not care which comes first.
  if (impl_->isStarted.load()) callback();
}

void ImageTargetTracker::RegisterPausedCallback(std::function<void(bool)> callback) {
  if (callback) impl_->pausedCallbacks.push_back(std::move(callback));
}

void ImageTargetTracker::Start() {
  if (impl_->isStarted.exchange(true)) return;
  Log::Info("image targets: tracker started with " + std::to_string(impl_->database.Size()) + " targets");
  // Works on a copy because a callback may register another one, which could move the list during
  // the loop.
  auto callbacks = impl_->started;
  for (auto& c : callbacks) c();
}

bool ImageTargetTracker::Started() const { return impl_->isStarted.load(); }

void ImageTargetTracker::SetPaused(bool paused) {
  if (impl_->isPaused.exchange(paused) == paused) return;
  // Points followed before a pause mean nothing after it.
  if (!paused) impl_->ResetTracks(true);
  // On resuming, the tracks are already reset when these run, but the loss events reach the
  // handlers only with the next PublishResults.
  auto callbacks = impl_->pausedCallbacks;
  for (auto& c : callbacks) c(paused);
}

bool ImageTargetTracker::Paused() const { return impl_->isPaused.load(); }

void ImageTargetTracker::SetEnabled(bool enabled) {
  if (impl_->enabled.exchange(enabled) == enabled) return;
  // The flag is already false here and is read under the work mutex, so no later frame can bring
  // back tracks after this reset.
  if (!enabled) impl_->ResetTracks(true);
}

bool ImageTargetTracker::Enabled() const { return impl_->enabled.load(); }

double ImageTargetTracker::LastFrameMilliseconds() const {
  std::lock_guard lock(impl_->shared);
  return impl_->lastMs;
}

}  // namespace rt
