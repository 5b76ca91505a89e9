#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "SceneFixture.h"
#include "platform/camera/Camera.h"
#include "platform/mesh/Mesh.h"
#include "platform/render/DrawList.h"
#include "platform/runtime/GameObject.h"

using rt::Vec2;
using rt::Vec3;

namespace {

// A camera of a 640x480 picture shown on the middle 720x540 of a 720x1280 screen.
constexpr rt::PinholeIntrinsics kPicture{600, 610, 330, 235, 640, 480};
constexpr float kShownX = 0, kShownY = 370, kShownW = 720, kShownH = 540;

// Where the picture pixel (u, v) (rows from the top) is shown on the screen.
Vec2 Shown(float u, float v) { return {kShownX + u * kShownW / 640, kShownY + kShownH - v * kShownH / 480}; }

// A flat card, 0.2 x 0.1 in its xz plane, facing +y.
std::shared_ptr<rt::Mesh> Card(rt::Color color) {
  auto m = std::make_shared<rt::Mesh>();
  m->positions = {{-0.1f, 0, -0.05f}, {0.1f, 0, -0.05f}, {0.1f, 0, 0.05f}, {-0.1f, 0, 0.05f}};
  m->parts.push_back({{0, 2, 1, 0, 3, 2}, color});
  return m;
}

class MeshDrawTest : public ::testing::Test, public SceneFixture {
 protected:
  rt::Camera* cam = nullptr;
  void SetUp() override {
    auto& o = Make("ar camera");
    o.SetTag("MainCamera");
    cam = &o.AddComponent<rt::Camera>();
    cam->nearClipPlane = 0.05f;
    cam->SetPinholeProjection(kPicture, kShownX, kShownY, kShownW, kShownH);
  }
  rt::GameObject& Place(const char* name, std::shared_ptr<rt::Mesh> mesh, Vec3 at, rt::Quat turn) {
    auto& o = Make(name, at);
    o.transform().SetRotation(turn);
    auto& r = o.AddComponent<rt::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.lit = false;
    return o;
  }
  rt::FrameDrawList Frame() {
    rt::FrameDrawList list;
    rt::CollectFrame(engine.scenes(), 720, 1280, list);
    return list;
  }
};

TEST_F(MeshDrawTest, ACardAtAKnownPoseLandsWhereThePinholeCameraSeesItsCorners) {
  // Card stood up facing the camera, turned 20° about the lens axis, 0.6 ahead, off centre.
  Vec3 centre{0.03f, -0.02f, 0.6f};
  rt::Quat pose = rt::Quat::Euler(0, 0, 20) * rt::Quat::Euler(-90, 0, 0);
  auto& card = Place("card", Card({1, 0, 0, 1}), centre, pose);
  rt::FrameDrawList list = Frame();
  ASSERT_EQ(list.triangleCount, 2u);
  ASSERT_EQ(list.items.back().kind, rt::DrawItem::Kind::Triangles);
  // Every drawn corner is the pin-hole projection of a card corner (camera y is the
  // picture's up, so the picture row grows with -y).
  const auto& mesh = *card.GetComponent<rt::MeshRenderer>()->mesh;
  for (std::size_t i = 0; i < list.vertices.size(); ++i) {
    Vec2 drawn = list.vertices[i].position;
    float best = 1e9f;
    for (Vec3 corner : mesh.positions) {
      Vec3 w = card.transform().TransformPoint(corner);
      Vec2 expect = Shown(float(kPicture.fx * w.x / w.z + kPicture.cx), float(kPicture.fy * -w.y / w.z + kPicture.cy));
      best = std::min(best, (drawn - expect).Length());
      // The camera's own conversions agree.
      Vec3 screen = cam->WorldToScreenPoint(w);
      EXPECT_NEAR(screen.z, w.z, 1e-5f);
      if ((Vec2{screen.x, screen.y} - expect).Length() > 0.01f) ADD_FAILURE() << "WorldToScreenPoint " << i;
      Vec3 back = cam->ScreenToWorldPoint(screen);
      EXPECT_LT((back - w).Length(), 1e-4f);
    }
    EXPECT_LT(best, 0.01f) << "corner " << i << " at " << drawn.x << "," << drawn.y;
  }
  // A ray through the card's drawn centre passes through the card's centre.
  Vec3 c = cam->WorldToScreenPoint(centre);
  rt::CameraRay ray = cam->ScreenPointToRay({c.x, c.y});
  Vec3 toCentre = centre - ray.origin;
  float along = toCentre.x * ray.direction.x + toCentre.y * ray.direction.y + toCentre.z * ray.direction.z;
  EXPECT_LT((ray.origin + ray.direction * along - centre).Length(), 1e-4f);
}

TEST_F(MeshDrawTest, NearerTrianglesDrawLastAndBackFacesAndThoseBehindTheNearPlaneAreLeftOut) {
  rt::Quat facing = rt::Quat::Euler(-90, 0, 0);
  Place("far", Card({0, 0, 1, 1}), {0, 0, 1.0f}, facing);
  Place("near", Card({0, 1, 0, 1}), {0, 0, 0.5f}, facing);
  Place("back", Card({1, 1, 0, 1}), {0, 0.1f, 0.7f}, rt::Quat::Euler(90, 0, 0));
  Place("behind", Card({1, 0, 1, 1}), {0, 0, 0.02f}, facing);
  rt::FrameDrawList list = Frame();
  ASSERT_EQ(list.triangleCount, 4u) << "the turned-away card and the one at the lens are not drawn";
  for (int i = 0; i < 6; ++i) EXPECT_EQ(list.vertices[std::size_t(i)].color.b, 1.0f) << "far first";
  for (int i = 6; i < 12; ++i) EXPECT_EQ(list.vertices[std::size_t(i)].color.g, 1.0f) << "near last";

  // Lit triangles are shaded by their facing; a mirrored projection draws the same set.
  for (auto* r : std::vector<rt::MeshRenderer*>{scene->Find("far")->GetComponent<rt::MeshRenderer>()}) r->lit = true;
  cam->SetProjectionMatrix(cam->projectionMatrix() * rt::Matrix4x4::Scale({-1, 1, 1}));
  list = Frame();
  EXPECT_EQ(list.triangleCount, 4u);
  EXPECT_LT(list.vertices[0].color.b, 1.0f);
  EXPECT_GT(list.vertices[0].color.b, 0.4f);
}

}  // namespace
