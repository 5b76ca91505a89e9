#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "FaceSet.h"
#include "platform/face/FaceLandmarks.h"
#include "platform/face/FaceTracker.h"
#include "platform/face/HeadPoseSolver.h"
#include "platform/face/LandmarkSmoother.h"

namespace {

using facetest::Placement;
using Step = rt::FaceTracker::Step;

TEST(FaceLandmarkTable, ChoosesThirtyDistinctPointsAndCopiesThemInOrder) {
  std::set<int> seen(rt::kFace30From68.begin(), rt::kFace30From68.end());
  EXPECT_EQ(seen.size(), 30u);
  EXPECT_GE(*seen.begin(), 0);
  EXPECT_LE(*seen.rbegin(), 67);

  std::array<float, 136> all{};
  for (int i = 0; i < 68; ++i) {
    all[std::size_t(2 * i)] = float(i);
    all[std::size_t(2 * i + 1)] = float(1000 + i);
  }
  std::array<float, 60> chosen{};
  rt::SelectFace30(all, chosen);
  for (std::size_t k = 0; k < 30; ++k) {
    EXPECT_EQ(chosen[2 * k], float(rt::kFace30From68[k])) << k;
    EXPECT_EQ(chosen[2 * k + 1], float(1000 + rt::kFace30From68[k])) << k;
  }
  // The named places are the features they say (68-point model numbering).
  const struct { int place, landmark; } named[] = {{rt::kFace30NoseTip, 30},      {rt::kFace30RightEyeOuter, 36},
                                                   {rt::kFace30LeftEyeOuter, 45}, {rt::kFace30MouthRight, 48},
                                                   {rt::kFace30MouthLeft, 54}};
  for (const auto& n : named) EXPECT_EQ(rt::kFace30From68[std::size_t(n.place)], n.landmark);
}

TEST(FaceTrackerModel, MissingOrCorruptModelFileIsRefusedWithTheReason) {
  std::string error;
  EXPECT_EQ(rt::FaceTracker::Create("/nonexistent/landmarks.dat", error), nullptr);
  EXPECT_NE(error.find("/nonexistent/landmarks.dat"), std::string::npos) << error;

  const auto junk = std::filesystem::temp_directory_path() / ("glintmask_face_junk_model_" + std::to_string(getpid()) + ".dat");
  std::ofstream(junk, std::ios::binary) << "not a landmark model at all";
  error.clear();
  EXPECT_EQ(rt::FaceTracker::Create(junk.string(), error), nullptr);
  EXPECT_NE(error.find("unreadable"), std::string::npos) << error;
  std::filesystem::remove(junk);
}

class FaceTrackerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { set_ = std::make_unique<facetest::FaceSet>(); }
  static void TearDownTestSuite() { set_.reset(); }
  void SetUp() override {
    std::string error;
    tracker_ = rt::FaceTracker::Create(rt::FaceTracker::DefaultModelPath(), error);
    ASSERT_TRUE(tracker_) << error;
  }
  rt::FaceResult Feed(const facetest::SetFrame& f, double t) {
    auto img = f.image;
    img.timestamp = t;
    return tracker_->Process(img);
  }
  static inline std::unique_ptr<facetest::FaceSet> set_;
  std::unique_ptr<rt::FaceTracker> tracker_;
};

TEST_F(FaceTrackerTest, PicturesWithoutAFaceGiveNoLandmarks) {
  for (int b = 0; b < set_->backgroundCount(); ++b) {
    const auto f = set_->Render(-1, b, {}, {});
    const auto r = Feed(f, b / 30.0);
    EXPECT_FALSE(r.found) << "background " << b;
    EXPECT_EQ(tracker_->lastStep(), Step::Searched);
  }
  EXPECT_FALSE(tracker_->Process(rt::FaceImage{}).found);  // an empty frame is no face either
}

TEST_F(FaceTrackerTest, FaceEnteringIsFoundFollowedAndDroppedWhenItLeaves) {
  // Background, then the face walking across it, then the background again.
  std::vector<Step> steps;
  std::vector<bool> found;
  int t = 0;
  for (int k = 0; k < 3; ++k, ++t) {
    found.push_back(Feed(set_->Render(-1, 3, {}, {}), t / 30.0).found);
    steps.push_back(tracker_->lastStep());
  }
  for (int k = 0; k < 20; ++k, ++t) {
    Placement p;
    p.x = 200.0f + 12.0f * float(k);
    p.rollDeg = float(k) - 10;
    const auto f = set_->Render(0, 3, p, {0.8f, 4, 1, 0, 80});
    const auto r = Feed(f, t / 30.0);
    found.push_back(r.found);
    steps.push_back(tracker_->lastStep());
    if (r.found) {
      EXPECT_LT(facetest::MeanPointError(r, f.reference), 0.15 * facetest::ReferenceEyeDistance(f.reference)) << k;
      EXPECT_GT(r.box.width, 0);
    }
  }
  for (int k = 0; k < 3; ++k, ++t) {
    found.push_back(Feed(set_->Render(-1, 3, {}, {}), t / 30.0).found);
    steps.push_back(tracker_->lastStep());
  }
  const std::vector<bool> expectFound = [] {
    std::vector<bool> v(26, true);
    v[0] = v[1] = v[2] = v[23] = v[24] = v[25] = false;
    return v;
  }();
  EXPECT_EQ(found, expectFound);
  EXPECT_EQ(steps[2], Step::Searched);
  EXPECT_EQ(steps[3], Step::Detected);
  EXPECT_TRUE(std::all_of(steps.begin() + 4, steps.begin() + 23, [](Step s) { return s == Step::Tracked; }));
  EXPECT_EQ(steps[23], Step::Lost);
  EXPECT_EQ(steps[24], Step::Searched);
}

// Angle (degrees) of the rotation taking pose a's rotation to pose b's, and its axis.
double RelativeAngle(const rt::HeadPose& a, const rt::HeadPose& b, std::array<double, 3>* axis = nullptr);

TEST_F(FaceTrackerTest, HeadTurnedInThePictureTurnsThePoseAsMuch) {
  const auto Pose = [&](float roll) {
    tracker_->Reset();
    Placement p;
    p.rollDeg = roll;
    rt::FaceResult r;
    for (int k = 0; k < 4; ++k) r = Feed(set_->Render(1, 2, p, {}), k / 30.0);
    EXPECT_TRUE(r.found) << roll;
    return r.pose;
  };
  const auto upright = Pose(0);
  // A face looking into the camera faces it: the head's forward axis (third column) points
  // back along the camera's view, its up axis (second column) up.
  EXPECT_LT(upright.matrix[10], -0.85f);
  EXPECT_GT(upright.matrix[5], 0.85f);
  EXPECT_GT(upright.t[2], 100);  // millimetres in front of the camera
  for (float roll : {-30.0f, -15.0f, 20.0f, 30.0f}) {
    std::array<double, 3> axis{};
    const double angle = RelativeAngle(upright, Pose(roll), &axis);
    EXPECT_NEAR(angle, std::abs(roll), 3.0) << roll;
    EXPECT_GT(std::abs(axis[2]), 0.95) << roll;  // about the camera's view axis
  }
}

double RelativeAngle(const rt::HeadPose& a, const rt::HeadPose& b, std::array<double, 3>* axis) {
  // Rotation matrices from the runtime matrices (3x3 part, column-major).
  const auto R = [](const rt::HeadPose& p, int row, int col) { return double(p.matrix[std::size_t(col * 4 + row)]); };
  // D = Rb * Ra^T.
  double d[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      d[i][j] = 0;
      for (int k = 0; k < 3; ++k) d[i][j] += R(b, i, k) * R(a, j, k);
    }
  const double c = std::clamp((d[0][0] + d[1][1] + d[2][2] - 1) / 2, -1.0, 1.0);
  if (axis) {
    std::array<double, 3> v = {d[2][1] - d[1][2], d[0][2] - d[2][0], d[1][0] - d[0][1]};
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (auto& x : v) x = n > 0 ? x / n : 0;
    *axis = v;
  }
  return std::acos(c) * 180.0 / 3.14159265358979;
}

// The generic face drawn with a known pose (its points projected into a 640x480 camera):
// the solver gives that pose back.
TEST(HeadPoseSolverTest, RecoversTheKnownPoseOfADrawnFace) {
  const auto camera = rt::FaceCameraIntrinsics::ForPicture(640, 480);
  const struct { double yaw, pitch, roll, x, y, z; } cases[] = {
      {0, 0, 0, 0, 0, 500},     {25, 0, 0, 40, -20, 450}, {-30, 10, 0, -60, 30, 600},
      {0, -20, 15, 0, 0, 400},  {15, 15, -25, 20, 50, 700},
  };
  for (const auto& c : cases) {
    // Object-to-camera rotation in OpenCV's frame: the frontal face (model z towards the
    // camera) is turned by 180 degrees about x, then by yaw, pitch and roll of the head.
    rt::HeadPose truth;
    const double d = 3.14159265358979 / 180;
    const double ry = c.yaw * d, rx = c.pitch * d, rz = c.roll * d;
    // Rodrigues vector of Rz * Ry * Rx * Rflip, via the matrix.
    const double Rz[3][3] = {{std::cos(rz), -std::sin(rz), 0}, {std::sin(rz), std::cos(rz), 0}, {0, 0, 1}};
    const double Ry[3][3] = {{std::cos(ry), 0, std::sin(ry)}, {0, 1, 0}, {-std::sin(ry), 0, std::cos(ry)}};
    const double Rx[3][3] = {{1, 0, 0}, {0, std::cos(rx), -std::sin(rx)}, {0, std::sin(rx), std::cos(rx)}};
    const double F[3][3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    const auto Mul = [](const double A[3][3], const double B[3][3], double C[3][3]) {
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          C[i][j] = 0;
          for (int k = 0; k < 3; ++k) C[i][j] += A[i][k] * B[k][j];
        }
    };
    double A[3][3], B[3][3], M[3][3];
    Mul(Rx, F, A);
    Mul(Ry, A, B);
    Mul(Rz, B, M);
    const double angle = std::acos(std::clamp((M[0][0] + M[1][1] + M[2][2] - 1) / 2, -1.0, 1.0));
    const double s = 2 * std::sin(angle);
    // angle is near 180 degrees for these poses; take the axis from the symmetric part there.
    std::array<double, 3> axis;
    if (std::abs(s) > 1e-3) {
      axis = {(M[2][1] - M[1][2]) / s, (M[0][2] - M[2][0]) / s, (M[1][0] - M[0][1]) / s};
    } else {
      axis = {std::sqrt(std::max(0.0, (M[0][0] + 1) / 2)), std::sqrt(std::max(0.0, (M[1][1] + 1) / 2)),
              std::sqrt(std::max(0.0, (M[2][2] + 1) / 2))};
      if (M[0][1] < 0) axis[1] = -axis[1];
      if (M[0][2] < 0) axis[2] = -axis[2];
    }
    truth.r = {axis[0] * angle, axis[1] * angle, axis[2] * angle};
    truth.t = {c.x, c.y, c.z};
    const auto drawn = rt::ProjectFaceModel(truth, camera);
    std::array<float, 136> points{};
    const auto& model = rt::GenericFaceModel();
    for (std::size_t i = 0; i < model.size(); ++i) {
      points[std::size_t(2 * model[i].landmark)] = drawn[2 * i];
      points[std::size_t(2 * model[i].landmark + 1)] = drawn[2 * i + 1];
    }
    rt::HeadPose found;
    ASSERT_TRUE(rt::SolveHeadPose(points, camera, nullptr, found));
    // Compare through the runtime matrices, which both poses fill the same way.
    rt::HeadPose truthFilled;
    ASSERT_TRUE(rt::SolveHeadPose(points, camera, &truth, truthFilled));
    EXPECT_LT(RelativeAngle(truthFilled, found), 1.0) << c.yaw << " " << c.pitch << " " << c.roll;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(found.t[std::size_t(i)], truth.t[std::size_t(i)], 5.0);
    for (float s3 : found.scale) EXPECT_NEAR(s3, 1.0f, 0.02f);
  }
}

TEST(LandmarkSmootherTest, StillPointsSettleAndMovingPointsKeepUp) {
  rt::LandmarkSmoother smoother;
  std::array<float, 136> p{};
  // Jitter of +-1 pixel around a still point shrinks.
  double rawStep = 0, smoothStep = 0;
  float last = 0;
  for (int k = 0; k < 60; ++k) {
    const float raw = 100.0f + ((k * 7919) % 3 - 1.0f);
    p.fill(raw);
    smoother.Apply(p, k / 30.0, 60);
    if (k > 10) {
      smoothStep += std::abs(p[0] - last);
      rawStep += 1;
    }
    last = p[0];
  }
  EXPECT_LT(smoothStep, 0.4 * rawStep);
  // A face sweeping at 300 pixels a second is followed within a few pixels.
  smoother.Reset();
  for (int k = 0; k < 30; ++k) {
    p.fill(10.0f * float(k));
    smoother.Apply(p, k / 30.0, 60);
  }
  EXPECT_NEAR(p[0], 290.0f, 4.0f);
}

}  // namespace
