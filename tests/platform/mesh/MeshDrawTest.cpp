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

TEST_F(MeshDrawTest, EachCameraDrawsTheLayersItSeesInDepthOrderWithinItsViewport) {
  rt::Quat facing = rt::Quat::Euler(-90, 0, 0);
  auto& flat = Place("flat", Card({1, 0, 0, 1}), {0, 0, 0.6f}, facing);
  auto& sticker = Place("sticker", Card({0, 0, 1, 1}), {0, 0, 0.6f}, facing);
  sticker.layer = 8;
  // A second camera that sees only layer 8, over the main one, drawing into the right half.
  auto& o = Make("overlay camera");
  auto& overlay = o.AddComponent<rt::Camera>();
  overlay.orthographic = false;
  overlay.fieldOfView = 40;
  overlay.nearClipPlane = 0.05f;
  overlay.cullingMask = 1u << 8;
  overlay.depth = 1;
  overlay.rect = {0.5f, 0, 0.5f, 1};
  cam->cullingMask = ~(1u << 8);

  auto items = [&] {
    rt::FrameDrawList list = Frame();
    struct Item {
      float blue;  // of the first corner
      std::size_t corners;
      bool clipped;
      rt::ScreenRect clip;
    };
    std::vector<Item> out;
    for (const rt::DrawItem& item : list.items)
      if (item.kind == rt::DrawItem::Kind::Triangles)
        out.push_back({list.vertices[item.firstVertex].color.b, item.vertexCount, item.clipped, item.clip});
    return out;
  };
  auto drawn = items();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].corners, 6u);
  EXPECT_EQ(drawn[0].blue, 0.0f) << "the main camera's layer-0 card first";
  EXPECT_FALSE(drawn[0].clipped);
  EXPECT_EQ(drawn[1].blue, 1.0f) << "then the overlay's layer-8 card";
  EXPECT_TRUE(drawn[1].clipped);
  EXPECT_EQ(drawn[1].clip, (rt::ScreenRect{360, 0, 360, 1280})) << "drawn only inside the right half";
  // A camera seeing the card on the lens axis puts it in the middle of its viewport.
  rt::Vec3 centre = overlay.WorldToScreenPoint({0, 0, 0.6f});
  EXPECT_NEAR(centre.x, 540.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 640.0f, 1e-3f);

  // Depth orders the items; a card turned away is drawn only by a two-sided renderer.
  overlay.depth = -1;
  drawn = items();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].blue, 1.0f);
  flat.transform().SetRotation(rt::Quat::Euler(90, 0, 0));
  EXPECT_EQ(items().size(), 1u);
  flat.GetComponent<rt::MeshRenderer>()->twoSided = true;
  EXPECT_EQ(items().size(), 2u);
}

TEST(LookRotation, PointsZAlongForwardAndYAsNearUpAsItCan) {
  struct Case {
    Vec3 forward, up;
  };
  const Case cases[] = {{{0, 0, 1}, {0, 1, 0}},   {{0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, -1, 0}},
                        {{0, 2, 0}, {0, 0, 1}},   {{0.3f, -0.4f, 0.8f}, {0.1f, 1, 0.2f}},
                        {{-1, 0, -0.2f}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 0}}};
  for (const Case& c : cases) {
    rt::Quat q = rt::Quat::LookRotation(c.forward, c.up);
    Vec3 f = c.forward * (1 / c.forward.Length());
    Vec3 z = q.Rotate({0, 0, 1}), y = q.Rotate({0, 1, 0});
    EXPECT_LT((z - f).Length(), 1e-4f) << c.forward.x << " " << c.forward.y << " " << c.forward.z;
    EXPECT_NEAR(y.x * f.x + y.y * f.y + y.z * f.z, 0, 1e-4f);
    // The up axis is the given up with its forward part taken away (when it has any other).
    Vec3 side = c.up - f * (c.up.x * f.x + c.up.y * f.y + c.up.z * f.z);
    if (side.Length() > 1e-3f) {
      EXPECT_LT((y - side * (1 / side.Length())).Length(), 1e-4f);
    }
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5f);
  }
  EXPECT_EQ(rt::Quat::LookRotation({0, 0, 0}), rt::Quat::Identity());
}

}  // namespace
