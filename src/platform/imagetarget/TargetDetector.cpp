#include "platform/imagetarget/TargetDetector.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

namespace rt {

namespace {

constexpr float kRatio = 0.85f;          // Lowe's ratio test
constexpr int kMinMatches = 8;          // matches to a target before a homography is tried
constexpr int kMinInliers = 6;          // RANSAC inliers for a candidate
// Candidates with fewer inliers than this must be confirmed by following the card's texture
// from the warped reference into the frame.
constexpr int kStrongInliers = 25;
constexpr int kMinConfirmed = 20;        // points that follow and fit the refined homography
// ... and their share among the points that followed at all. Measured against every texture
// point instead, a small or blurred card (whose fine points cannot be followed) would fail it.
constexpr double kMinConfirmedShare = 0.3;
// ... and the share of the card's area they span.
constexpr double kMinConfirmedSpread = 0.2;
constexpr double kMinInlierShare = 0.2; // inliers among the target's matches
constexpr double kRansacPixels = 4.0;
constexpr int kFrameFeatures = 2500;
constexpr int kNeighbours = 4;
constexpr int kSpareCandidates = 2;
constexpr int kMaxCandidates = 5;
constexpr int kChecks = 96;          // descriptors looked at per query in the index
constexpr float kMaxDistance = 72;     // of 256 bits
constexpr double kSamePointPixels = 6;  // reference pixels
// Two found outlines overlapping more than this are one card; the better supported stays.
constexpr double kMaxOverlap = 0.3;

double Cross(cv::Point2f o, cv::Point2f a, cv::Point2f b) {
  return double(a.x - o.x) * double(b.y - o.y) - double(a.y - o.y) * double(b.x - o.x);
}

double Length(cv::Point2f a, cv::Point2f b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }

}  // namespace

std::vector<cv::Point2f> ProjectCorners(const TargetModel& model, const cv::Matx33d& h) {
  std::vector<cv::Point2f> out;
  cv::perspectiveTransform(model.corners, out, cv::Mat(h));
  return out;
}

bool PlausibleQuad(const std::vector<cv::Point2f>& q, cv::Size frame) {
  if (q.size() != 4) return false;
  for (const auto& p : q) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    // A corner may lie outside the picture, but not absurdly far.
    if (std::abs(p.x) > 4.0 * frame.width || std::abs(p.y) > 4.0 * frame.height) return false;
  }
  // Clockwise in picture coordinates (y down) means every turn has a positive cross product.
  for (int i = 0; i < 4; ++i) {
    if (Cross(q[std::size_t(i)], q[std::size_t((i + 1) % 4)], q[std::size_t((i + 2) % 4)]) <= 0) return false;
  }
  double minSide = 1e300, maxSide = 0;
  for (int i = 0; i < 4; ++i) {
    const double s = Length(q[std::size_t(i)], q[std::size_t((i + 1) % 4)]);
    minSide = std::min(minSide, s);
    maxSide = std::max(maxSide, s);
  }
  if (minSide < 8 || maxSide > 12 * minSide) return false;
  // Interior angles: a card seen up to steep angles keeps them well away from 0 and 180.
  for (int i = 0; i < 4; ++i) {
    const cv::Point2f a = q[std::size_t((i + 3) % 4)], b = q[std::size_t(i)], c = q[std::size_t((i + 1) % 4)];
    const double cosA = ((a.x - b.x) * (c.x - b.x) + (a.y - b.y) * (c.y - b.y)) / (Length(a, b) * Length(c, b));
    if (cosA > std::cos(15.0 * CV_PI / 180) || cosA < std::cos(165.0 * CV_PI / 180)) return false;
  }
  // Opposite sides of a card in perspective do not differ by more than a few times.
  const double r1 = Length(q[0], q[1]) / Length(q[2], q[3]);
  const double r2 = Length(q[1], q[2]) / Length(q[3], q[0]);
  if (r1 > 4 || r1 < 0.25 || r2 > 4 || r2 < 0.25) return false;
  return cv::contourArea(q) >= 300;
}

std::vector<Detection> DetectTargets(const TargetDatabaseData& db, const cv::Mat& grey, const std::vector<bool>& skip,
                                     int maxResults) {
  std::vector<Detection> found;
  if (db.descriptors.empty() || db.index.Empty() || maxResults <= 0) return found;
  std::vector<cv::KeyPoint> keypoints;
  cv::Mat descriptors;
  ExtractFeatures(grey, kFrameFeatures, keypoints, descriptors);
  if (descriptors.rows < kMinMatches) return found;

  std::vector<std::vector<cv::DMatch>> knn(std::size_t(descriptors.rows));
  for (int q = 0; q < descriptors.rows; ++q) {
    BinaryIndex::Neighbour nn[kNeighbours];
    const int n = db.index.Knn(descriptors.ptr<std::uint8_t>(q), kNeighbours, kChecks, nn);
    for (int i = 0; i < n; ++i) knn[std::size_t(q)].emplace_back(q, nn[i].row, float(nn[i].distance));
  }

  const std::size_t targets = db.models.size();
  std::vector<std::vector<std::pair<int, int>>> perTarget(targets);  // (frame keypoint, db row)
  for (const auto& m : knn) {
    if (m.empty()) continue;
    const cv::DMatch& best = m[0];
    if (best.trainIdx < 0 || std::size_t(best.trainIdx) >= db.featureTarget.size()) continue;
    if (best.distance > kMaxDistance) continue;
    const int t = db.featureTarget[std::size_t(best.trainIdx)];
    // The ratio test compares with the nearest neighbour that is another point: the views of
    // one target hold several copies of the same point, which must not veto each other.
    const cv::Point2f at = db.featurePoint[std::size_t(best.trainIdx)];
    const cv::DMatch* rival = nullptr;
    for (std::size_t k = 1; k < m.size() && !rival; ++k) {
      const int row = m[k].trainIdx;
      if (row < 0 || std::size_t(row) >= db.featureTarget.size()) continue;
      const cv::Point2f p = db.featurePoint[std::size_t(row)];
      if (db.featureTarget[std::size_t(row)] != t || std::hypot(p.x - at.x, p.y - at.y) > kSamePointPixels) rival = &m[k];
    }
    if (rival && best.distance >= kRatio * rival->distance) continue;
    if (std::size_t(t) < skip.size() && skip[std::size_t(t)]) continue;
    perTarget[std::size_t(t)].emplace_back(best.queryIdx, best.trainIdx);
  }

  std::vector<int> order(targets);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return perTarget[std::size_t(a)].size() > perTarget[std::size_t(b)].size(); });

  int tried = 0;
  for (int t : order) {
    const auto& matches = perTarget[std::size_t(t)];
    if (int(matches.size()) < kMinMatches) break;
    // Only the best supported targets are worth a homography: the rest are stray matches.
    if (++tried > std::min(maxResults + kSpareCandidates, kMaxCandidates)) break;
    // A frame feature matched twice (two reference scales) counts once.
    std::vector<cv::Point2f> ref, img;
    std::vector<bool> used(keypoints.size(), false);
    for (const auto& [q, row] : matches) {
      if (used[std::size_t(q)]) continue;
      used[std::size_t(q)] = true;
      ref.push_back(db.featurePoint[std::size_t(row)]);
      img.push_back(keypoints[std::size_t(q)].pt);
    }
    if (int(ref.size()) < kMinMatches) continue;
    cv::Mat mask;
    // RHO (PROSAC-style sampling) settles in a fraction of plain RANSAC's time on matches
    // with few inliers, as a small or slanted card gives.
    cv::Mat h = cv::findHomography(ref, img, cv::RHO, kRansacPixels, mask, 2000, 0.995);
    int inliers = h.empty() ? 0 : cv::countNonZero(mask);
    auto acceptable = [&](const cv::Mat& model, int support) {
      return !model.empty() && support >= kMinInliers && support >= kMinInlierShare * double(ref.size()) &&
             PlausibleQuad(ProjectCorners(db.models[std::size_t(t)], cv::Matx33d(model)), grey.size());
    };
    // A card seen small is nearly an affine image of its picture. An affine fit needs three
    // matches instead of four and stays sound where a homography from a handful of matches
    // bends into an impossible shape; refinement then restores the perspective, and must.
    bool affine = false;
    if (!acceptable(h, inliers)) {
      cv::Mat affineMask;
      cv::Mat a = cv::estimateAffine2D(ref, img, affineMask, cv::RANSAC, kRansacPixels, 2000, 0.995);
      if (a.empty()) continue;
      a.push_back(cv::Mat((cv::Mat_<double>(1, 3) << 0, 0, 1)));
      const int support = cv::countNonZero(affineMask);
      if (!acceptable(a, support)) continue;
      h = a;
      mask = affineMask;
      inliers = support;
      affine = true;
    }
    Detection d;
    d.target = t;
    d.homography = cv::Matx33d(h);
    for (int i = 0; i < mask.rows; ++i) {
      if (mask.at<uchar>(i)) {
        d.refPoints.push_back(ref[std::size_t(i)]);
        d.framePoints.push_back(img[std::size_t(i)]);
      }
    }
    d.inliers = inliers;
    if (!RefineHomography(db.models[std::size_t(t)], grey, d) && (affine || inliers < kStrongInliers)) continue;
    const auto quad = ProjectCorners(db.models[std::size_t(t)], d.homography);
    const double area = cv::contourArea(quad);
    const bool overlaps = std::any_of(found.begin(), found.end(), [&](const Detection& other) {
      std::vector<cv::Point2f> common;
      const auto otherQuad = ProjectCorners(db.models[std::size_t(other.target)], other.homography);
      const double shared = cv::intersectConvexConvex(quad, otherQuad, common, true);
      return shared > kMaxOverlap * std::min(area, cv::contourArea(otherQuad));
    });
    if (overlaps) continue;
    found.push_back(std::move(d));
    if (int(found.size()) >= maxResults) break;
  }
  return found;
}

bool RefineHomography(const TargetModel& model, const cv::Mat& grey, Detection& d) {
  const std::vector<cv::Point2f> quad = ProjectCorners(model, d.homography);
  cv::Rect box = cv::boundingRect(quad) & cv::Rect(0, 0, grey.cols, grey.rows);
  if (box.width < 16 || box.height < 16) return false;
  // The reference drawn where the homography puts it, in the frame's box.
  const cv::Matx33d shift(1, 0, -box.x, 0, 1, -box.y, 0, 0, 1);
  const cv::Matx33d toBox = shift * d.homography;
  // Warp from the reference copy nearest the card's size in the frame.
  const double shrink = std::sqrt(std::max(1.0, cv::contourArea(quad)) / cv::contourArea(model.corners));
  const cv::Mat* source = &model.grey;
  double factor = 1;
  for (const cv::Mat& half : model.halves) {
    if (shrink > 0.7 * factor * 0.5) break;
    source = &half;
    factor *= 0.5;
  }
  const cv::Matx33d fromSource = toBox * cv::Matx33d(1 / factor, 0, 0.5 / factor - 0.5, 0, 1 / factor, 0.5 / factor - 0.5, 0, 0, 1);
  cv::Mat warped;
  cv::warpPerspective(*source, warped, cv::Mat(fromSource), box.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
  cv::Mat roi = grey(box);
  // Match the warped reference's brightness and contrast to the frame's view of the card, so
  // optical flow compares like with like.
  cv::Mat mask = cv::Mat::zeros(box.size(), CV_8UC1);
  std::vector<cv::Point> poly;
  for (const auto& p : quad) poly.emplace_back(int(std::lround(p.x - box.x)), int(std::lround(p.y - box.y)));
  cv::fillConvexPoly(mask, poly, cv::Scalar(255));
  cv::Scalar mf, sf, mw, sw;
  cv::meanStdDev(roi, mf, sf, mask);
  cv::meanStdDev(warped, mw, sw, mask);
  if (sw[0] > 1) warped.convertTo(warped, CV_8U, sf[0] / sw[0], mf[0] - mw[0] * sf[0] / sw[0]);

  std::vector<cv::Point2f> ref, start;
  cv::perspectiveTransform(model.trackPoints, start, cv::Mat(toBox));
  std::vector<cv::Point2f> keepStart;
  // Every second texture point: neighbours 7 reference pixels apart tell little more than
  // one of them, and each costs a full optical-flow search.
  for (std::size_t i = 0; i < start.size(); i += 2) {
    const auto& p = start[i];
    if (p.x < 4 || p.y < 4 || p.x > box.width - 5 || p.y > box.height - 5) continue;
    ref.push_back(model.trackPoints[i]);
    keepStart.push_back(p);
  }
  if (ref.size() < 15) return false;
  std::vector<cv::Point2f> moved;
  std::vector<uchar> ok;
  std::vector<float> err;
  // A 15-pixel window and at most 10 steps: a point of the true card settles within a few, and
  // a wrong candidate, whose points never settle, costs half of what it would.
  cv::calcOpticalFlowPyrLK(warped, roi, keepStart, moved, ok, err, cv::Size(15, 15), 2,
                           cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 10, 0.05));
  std::vector<cv::Point2f> r, f;
  for (std::size_t i = 0; i < moved.size(); ++i) {
    if (!ok[i] || Length(moved[i], keepStart[i]) > 12) continue;
    r.push_back(ref[i]);
    f.push_back(moved[i] + cv::Point2f(float(box.x), float(box.y)));
  }
  if (r.size() < 15) return false;
  cv::Mat inl;
  cv::Mat h = cv::findHomography(r, f, cv::RANSAC, 2.0, inl, 1000, 0.995);
  const int confirmed = h.empty() ? 0 : cv::countNonZero(inl);
  if (confirmed < kMinConfirmed || confirmed < kMinConfirmedShare * double(r.size())) return false;
  const cv::Matx33d refined(h);
  if (!PlausibleQuad(ProjectCorners(model, refined), grey.size())) return false;
  std::vector<cv::Point2f> confirmedRef, confirmedFrame, hull;
  for (int i = 0; i < inl.rows; ++i) {
    if (!inl.at<uchar>(i)) continue;
    confirmedRef.push_back(r[std::size_t(i)]);
    confirmedFrame.push_back(f[std::size_t(i)]);
  }
  // Points from one corner of the card pin nothing far from them: the homography they give
  // may swing the far corners anywhere.
  cv::convexHull(confirmedRef, hull);
  if (cv::contourArea(hull) < kMinConfirmedSpread * cv::contourArea(model.corners)) return false;
  d.homography = refined;
  d.refPoints = std::move(confirmedRef);
  d.framePoints = std::move(confirmedFrame);
  d.inliers = int(d.refPoints.size());
  return true;
}

}  // namespace rt
