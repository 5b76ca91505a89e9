#include "platform/imagetarget/TargetDatabase.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/capture/CameraFrameCv.h"
#include "platform/capture/CameraSource.h"
#include "platform/imagetarget/TargetFeatures.h"
#include "platform/runtime/Log.h"

namespace rt {

namespace fs = std::filesystem;

namespace {

// The reference picture is cut into these scales so that a card far away (small in the
// frame) is matched against features taken at a similar size.
// Views of the reference, each an affine warp of it (ORB is not invariant to a change of
// viewpoint, so cards seen at a slant are matched against slanted copies): scale, tilt (the
// angle of the simulated view from the card's normal) and the direction of the slant.
struct View {
  double scale;
  double tiltDegrees;
  double directionDegrees;
  int features;
};
// The small views keep far more corners for their size than the large ones: a card far away
// shows few, and each of them needs a partner taken at its own size.
constexpr View kViews[] = {
    {1.0, 0, 0, 600},    {0.5, 0, 0, 400},   {0.3, 0, 0, 900},   {0.18, 0, 0, 750}, {0.12, 0, 0, 450},
    {1.0, 45, 0, 220},   {1.0, 45, 45, 220}, {1.0, 45, 90, 220}, {1.0, 45, 135, 220},
    {0.8, 63, 0, 200},   {0.8, 63, 45, 200}, {0.8, 63, 90, 200}, {0.8, 63, 135, 200},
};

// The affine map of a view: rotate the slant direction onto x, shorten x by cos(tilt),
// rotate back, scale; translated so the whole picture lands at positive coordinates.
cv::Matx23d ViewMap(const View& v, cv::Size picture, cv::Size& viewSize) {
  const double a = v.directionDegrees * CV_PI / 180, t = std::cos(v.tiltDegrees * CV_PI / 180);
  const cv::Matx22d r(std::cos(a), -std::sin(a), std::sin(a), std::cos(a));
  const cv::Matx22d m = v.scale * (r * cv::Matx22d(t, 0, 0, 1) * r.t());
  const cv::Point2d corners[4] = {{0, 0}, {double(picture.width), 0}, {double(picture.width), double(picture.height)},
                                  {0, double(picture.height)}};
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const auto& c : corners) {
    const cv::Vec2d p = m * cv::Vec2d(c.x, c.y);
    x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]), x1 = std::max(x1, p[0]), y1 = std::max(y1, p[1]);
  }
  viewSize = cv::Size(int(std::ceil(x1 - x0)), int(std::ceil(y1 - y0)));
  return cv::Matx23d(m(0, 0), m(0, 1), -x0, m(1, 0), m(1, 1), -y0);
}

// A picture with fewer features than this cannot be told apart from others reliably.
constexpr int kMinTargetFeatures = 60;

}  // namespace

void ExtractFeatures(const cv::Mat& grey, int maxFeatures, std::vector<cv::KeyPoint>& keypoints,
                     cv::Mat& descriptors) {
  // A low FAST threshold keeps corners in blurred and low-contrast frames; Harris ranking then
  // keeps the strongest, so noise corners lose to real ones. One pyramid level above the
  // picture (1.2x) gives small cards' fine detail its own features.
  static thread_local cv::Ptr<cv::ORB> orb;
  if (!orb) orb = cv::ORB::create(maxFeatures, 1.2f, 9, 19, 1, 2, cv::ORB::HARRIS_SCORE, 31, 10);
  orb->setMaxFeatures(maxFeatures);
  keypoints.clear();
  descriptors.release();
  orb->detectAndCompute(grey, cv::noArray(), keypoints, descriptors);
}

void TargetDatabaseData::RebuildIndex() {
  index.Build(descriptors.ptr<std::uint8_t>(), descriptors.rows);
}

TargetDatabase::TargetDatabase() : data_(std::make_unique<TargetDatabaseData>()) {}
TargetDatabase::~TargetDatabase() = default;
TargetDatabase::TargetDatabase(TargetDatabase&&) noexcept = default;
TargetDatabase& TargetDatabase::operator=(TargetDatabase&&) noexcept = default;

const TargetInfo* TargetDatabase::Find(const std::string& name) const {
  for (const auto& t : targets_)
    if (t.name == name) return &t;
  return nullptr;
}

bool TargetDatabase::Add(const std::string& name, const CameraFrame& picture, double printedWidth,
                         std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = name + ": " + why;
    return false;
  };
  if (name.empty()) return fail("empty name");
  if (Find(name)) return fail("name already in the database");
  if (picture.Empty() || picture.width < 32 || picture.height < 32) return fail("picture missing or too small");
  if (!(printedWidth > 0)) return fail("printed width must be positive");

  cv::Mat grey;
  cv::cvtColor(MatView(picture), grey, cv::COLOR_BGR2GRAY);
  TargetModel model;
  model.toPicture = double(picture.width) / kReferenceWidth;
  const int refHeight = std::max(1, int(std::lround(picture.height / model.toPicture)));
  cv::resize(grey, model.grey, cv::Size(kReferenceWidth, refHeight), 0, 0, cv::INTER_AREA);
  const float w = float(kReferenceWidth), h = float(refHeight);
  model.corners = {{-0.5f, -0.5f}, {w - 0.5f, -0.5f}, {w - 0.5f, h - 0.5f}, {-0.5f, h - 0.5f}};

  std::vector<cv::Point2f> points;
  std::vector<cv::Mat> rows;
  for (const View& view : kViews) {
    cv::Size size;
    const cv::Matx23d map = ViewMap(view, model.grey.size(), size);
    cv::Mat warped;
    // ORB takes no corner within its border distance of the picture's edge; a neutral margin
    // lets the card's own edge region carry features too (it matters most for small views).
    constexpr int kMargin = 20;
    cv::Matx23d padded = map;
    padded(0, 2) += kMargin;
    padded(1, 2) += kMargin;
    cv::warpAffine(model.grey, warped, cv::Mat(padded), size + cv::Size(2 * kMargin, 2 * kMargin), cv::INTER_AREA,
                   cv::BORDER_CONSTANT, cv::Scalar(128));
    std::vector<cv::KeyPoint> kps;
    cv::Mat desc;
    ExtractFeatures(warped, view.features, kps, desc);
    cv::Matx23d back;
    cv::invertAffineTransform(cv::Mat(padded), back);
    const cv::Rect2f inside(-0.5f, -0.5f, float(model.grey.cols), float(model.grey.rows));
    for (int i = 0; i < int(kps.size()); ++i) {
      const cv::Vec3d p(kps[std::size_t(i)].pt.x, kps[std::size_t(i)].pt.y, 1);
      const cv::Point2f at(float(back.row(0).dot(p.t())), float(back.row(1).dot(p.t())));
      if (!inside.contains(at)) continue;  // a corner of the margin, not of the card
      points.push_back(at);
      rows.push_back(desc.row(i));
    }
  }
  if (int(points.size()) < kMinTargetFeatures) return fail("picture too plain to be tracked");
  cv::goodFeaturesToTrack(model.grey, model.trackPoints, 400, 0.01, 7);
  cv::Mat level = model.grey;
  for (int i = 0; i < 3; ++i) {
    cv::Mat half;
    cv::resize(level, half, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
    model.halves.push_back(half);
    level = half;
  }
  if (model.trackPoints.size() < 20) return fail("picture too plain to be tracked");

  const int id = int(targets_.size());
  cv::Mat all;
  cv::vconcat(rows, all);
  if (data_->descriptors.empty()) data_->descriptors = all;
  else cv::vconcat(data_->descriptors, all, data_->descriptors);
  data_->featureTarget.insert(data_->featureTarget.end(), points.size(), id);
  data_->featurePoint.insert(data_->featurePoint.end(), points.begin(), points.end());
  data_->models.push_back(std::move(model));
  if (rebuildIndex_) data_->RebuildIndex();

  TargetInfo info;
  info.id = id;
  info.name = name;
  info.printedWidth = printedWidth;
  info.printedHeight = printedWidth * double(picture.height) / double(picture.width);
  info.pictureWidth = picture.width;
  info.pictureHeight = picture.height;
  targets_.push_back(std::move(info));
  return true;
}

std::optional<TargetDatabase> TargetDatabase::Load(const fs::path& dir, std::string* error,
                                                   std::vector<std::string>* warnings) {
  auto fail = [&](std::string why) -> std::optional<TargetDatabase> {
    if (error) *error = why;
    return std::nullopt;
  };
  const fs::path list = dir / "targets.json";
  std::ifstream in(list);
  if (!in) return fail("no target list " + list.string());
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("targets") || !doc["targets"].is_array())
    return fail(list.string() + " is not a target list");

  TargetDatabase db;
  db.rebuildIndex_ = false;  // one index over everything, built once at the end
  for (const auto& entry : doc["targets"]) {
    std::string why;
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("file") ||
        !entry["file"].is_string() || !entry.contains("width") || !entry["width"].is_number()) {
      why = "target entry without name, file and width";
    } else {
      const std::string name = entry["name"].get<std::string>();
      const fs::path file = entry["file"].get<std::string>();
      // Pictures live in the database folder; a path that climbs out of it is refused.
      if (file.is_absolute() || file.lexically_normal().string().starts_with("..")) {
        why = name + ": picture path outside the database folder";
      } else {
        std::string readError;
        CameraFrame picture = LoadPictureFrame(dir / file, &readError);
        if (picture.Empty()) why = name + ": " + readError;
        else db.Add(name, picture, entry["width"].get<double>(), &why);
      }
    }
    if (!why.empty()) {
      Log::Warning("image targets: skipping " + why);
      if (warnings) warnings->push_back(why);
    }
  }
  if (db.Size() == 0) return fail("no usable target in " + list.string());
  db.rebuildIndex_ = true;
  db.data_->RebuildIndex();
  return db;
}

}  // namespace rt
