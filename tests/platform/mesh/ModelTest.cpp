/*
 * Checks that a model survives being written as glTF and read back, and that unusable files are
 * refused. Puppet builds a small model in memory, with parts that refer to parents and meshes by
 * index and a clip that refers to parts by path. The first test saves and loads it, compares the
 * pieces, then places it in a scene and samples the clip, following the data from file to moving
 * transforms. The second expects LoadGltfModel to return null and give a reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "SceneFixture.h"
#include "platform/mesh/Model.h"
#include "platform/runtime/GameObject.h"

namespace fs = std::filesystem;
using rt::Vec3;

namespace {

struct TempDir {
  // Process id and test name keep simultaneous runs apart. The name comes from the running test,
  // so a TempDir has to be created inside one.
  fs::path path = fs::temp_directory_path() / ("gm_model_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
};

// A body with a head on top, a nod clip turning the head.
rt::ModelAsset Puppet() {
  rt::ModelAsset m;
  auto cube = std::make_shared<rt::Mesh>();
  cube->name = "cube";
  // The three lowest bits of i pick the sign of x, y and z. Corner 5 is binary 101, which gives
  // (0.5, -0.5, 0.5).
  for (int i = 0; i < 8; ++i) cube->positions.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  // Three indices make a triangle, so this part has four and the next has two, the six counted
  // after loading.
  cube->parts.push_back({{0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5}, {1, 0.5f, 0, 1}});
  cube->parts.push_back({{0, 4, 5, 0, 5, 1}, {0.2f, 0.4f, 1, 1}});
  m.meshes.push_back(cube);
  // The number after the name is the parent's index in this list and the last one is the mesh's
  // index; -1 stands for none.
  m.parts.push_back({"body", -1, {0, 0.5f, 0}, {}, {1, 1, 1}, 0});
  m.parts.push_back({"head", 0, {0, 1, 0}, rt::Quat::Euler(0, 30, 0), {0.5f, 0.5f, 0.5f}, 0});
  m.parts.push_back({"empty", -1, {2, 0, 0}, {}, {1, 1, 1}, -1});
  rt::AnimationClip nod("nod", 0, false);
  // The second key is a quaternion with sin 15° in x and cos 15° in w, a turn of 30° about x.
  nod.curves.push_back({"body/head", rt::TransformCurve::Property::Rotation, {0, 0.5f},
                        {{0, 0, 0, 1}, {0.258819f, 0, 0, 0.9659258f}}});
  nod.curves.push_back({"body", rt::TransformCurve::Property::Position, {0, 0.25f, 0.5f},
                        {{0, 0.5f, 0, 0}, {0, 0.7f, 0, 0}, {0, 0.5f, 0, 0}}});
  nod.length = 0.5f;
  m.clips.push_back(nod);
  return m;
}

TEST(ModelTest, AModelWrittenAsGltfReadsBackWithItsPartsColoursAndClips) {
  TempDir dir;
  fs::path file = dir.path / "puppet.gltf";
  std::string error;
  ASSERT_TRUE(rt::SaveGltfModel(Puppet(), file, &error)) << error;
  auto back = rt::LoadGltfModel(file, &error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->parts.size(), 3u);
  EXPECT_EQ(back->parts[1].name, "head");
  EXPECT_EQ(back->parts[1].parent, 0);
  EXPECT_EQ(back->parts[2].mesh, -1);
  EXPECT_NEAR(back->parts[1].rotation.EulerAngles().y, 30.0f, 1e-3f);
  EXPECT_EQ(back->parts[1].scale, (Vec3{0.5f, 0.5f, 0.5f}));
  ASSERT_EQ(back->meshes.size(), 1u);
  const rt::Mesh& mesh = *back->meshes[0];
  EXPECT_EQ(mesh.TriangleCount(), 6u);
  ASSERT_EQ(mesh.parts.size(), 2u);
  EXPECT_EQ(mesh.parts[1].color, (rt::Color{0.2f, 0.4f, 1, 1}));
  // Each part keeps the corners it uses, in place.
  const auto& p = mesh.parts[1];
  // Compared by position and not by index, since corners may be renumbered in the file. The third
  // index of this part was 5 in Puppet.
  EXPECT_EQ(mesh.positions[p.indices[2]], (Vec3{0.5f, -0.5f, 0.5f}));
  const rt::AnimationClip* nod = back->FindClip("nod");
  ASSERT_NE(nod, nullptr);
  EXPECT_FLOAT_EQ(nod->length, 0.5f);
  ASSERT_EQ(nod->curves.size(), 2u);
  EXPECT_EQ(nod->curves[0].path, "body/head");
  EXPECT_EQ(nod->curves[1].values[1][1], 0.7f);

  // Instantiated, the clip reaches the parts by their paths.
  SceneFixture f;
  rt::GameObject& root = rt::InstantiateModel(*f.scene, *back, "puppet");
  rt::Transform* head = root.transform().Find("body")->Find("head");
  ASSERT_NE(head, nullptr);
  EXPECT_NE(head->gameObject().GetComponent<rt::MeshRenderer>(), nullptr);
  // A part without a mesh still becomes an object, so that paths and children work, but gets no
  // renderer.
  EXPECT_EQ(root.transform().Find("empty")->gameObject().GetComponent<rt::MeshRenderer>(), nullptr);
  // At 0.5 both curves are on their last key. The head's original turn about y is replaced by 30°
  // about x, and its height is the body's 0.5 plus its own 1, as the body is neither scaled nor
  // turned.
  rt::SampleClip(*nod, 0.5f, root.transform());
  EXPECT_NEAR(head->localEulerAngles().x, 30.0f, 0.01f);
  EXPECT_NEAR(head->position().y, 1.5f, 1e-4f);
}

TEST(ModelTest, FilesThatAreNoModelsAreRefusedWithAReason) {
  TempDir dir;
  struct Case {
    const char* what;
    const char* text;
  };
  const Case cases[] = {
      {"missing", nullptr},
      {"not json", "this is not a model"},
      {"no mesh", R"({"asset":{"version":"2.0"},"nodes":[{"name":"a"}],"scenes":[{"nodes":[0]}]})"},
      {"index out of range",
       R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":48,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAEAAAAHAAAA"}],)"
       R"("bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":12}],)"
       R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},)"
       R"({"bufferView":1,"componentType":5125,"count":3,"type":"SCALAR"}],)"
       R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}]})"},
  };
  for (const Case& c : cases) {
    fs::path file = dir.path / (std::string(c.what) + ".gltf");
    // A null text writes no file at all, which makes the "missing" case. An empty string would
    // instead create an empty file.
    if (c.text) std::ofstream(file) << c.text;
    std::string error;
    EXPECT_EQ(rt::LoadGltfModel(file, &error), nullptr) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
