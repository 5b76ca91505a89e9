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
struct ScaleStep {
  double scale;
  int features;
};
constexpr ScaleStep kScales[] = {{1.0, 900}, {0.45, 300}};

// A picture with fewer features than this cannot be told apart from others reliably.
constexpr int kMinTargetFeatures = 60;

}  // namespace

void ExtractFeatures(const cv::Mat& grey, int maxFeatures, std::vector<cv::KeyPoint>& keypoints,
                     cv::Mat& descriptors) {
  // A low FAST threshold keeps corners in blurred and low-contrast frames; Harris ranking then
  // keeps the strongest, so noise corners lose to real ones.
  static thread_local cv::Ptr<cv::ORB> orb;
  if (!orb) orb = cv::ORB::create(maxFeatures, 1.2f, 8, 19, 0, 2, cv::ORB::HARRIS_SCORE, 31, 10);
  orb->setMaxFeatures(maxFeatures);
  keypoints.clear();
  descriptors.release();
  orb->detectAndCompute(grey, cv::noArray(), keypoints, descriptors);
}

void TargetDatabaseData::RebuildIndex() {
  matcher = cv::makePtr<cv::FlannBasedMatcher>(cv::makePtr<cv::flann::LshIndexParams>(6, 14, 2),
                                               cv::makePtr<cv::flann::SearchParams>(48));
  if (descriptors.empty()) return;
  matcher->add(std::vector<cv::Mat>{descriptors});
  matcher->train();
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
  for (const ScaleStep& step : kScales) {
    cv::Mat scaled;
    if (step.scale == 1.0) scaled = model.grey;
    else cv::resize(model.grey, scaled, cv::Size(), step.scale, step.scale, cv::INTER_AREA);
    std::vector<cv::KeyPoint> kps;
    cv::Mat desc;
    ExtractFeatures(scaled, step.features, kps, desc);
    for (std::size_t i = 0; i < kps.size(); ++i) {
      points.emplace_back(float((kps[i].pt.x + 0.5) / step.scale - 0.5), float((kps[i].pt.y + 0.5) / step.scale - 0.5));
    }
    if (!desc.empty()) rows.push_back(desc);
  }
  if (int(points.size()) < kMinTargetFeatures) return fail("picture too plain to be tracked");
  cv::goodFeaturesToTrack(model.grey, model.trackPoints, 400, 0.01, 7);
  if (model.trackPoints.size() < 20) return fail("picture too plain to be tracked");

  const int id = int(targets_.size());
  cv::Mat all;
  cv::vconcat(rows, all);
  if (data_->descriptors.empty()) data_->descriptors = all;
  else cv::vconcat(data_->descriptors, all, data_->descriptors);
  data_->featureTarget.insert(data_->featureTarget.end(), points.size(), id);
  data_->featurePoint.insert(data_->featurePoint.end(), points.begin(), points.end());
  data_->models.push_back(std::move(model));
  data_->RebuildIndex();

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
  return db;
}

}  // namespace rt
