#pragma once
// 3D models read from glTF 2.0 files: a tree of parts (nodes) with meshes, and transform
// clips for the animator. Instantiating a model makes one object per part under a root
// object, each with a MeshRenderer for its mesh; clips address parts by the path of their
// names below that root.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/mesh/Mesh.h"
#include "platform/runtime/Math.h"

namespace rt {

class GameObject;
class Scene;

struct ModelPart {
  std::string name;
  int parent = -1;  // index into ModelAsset::parts; -1: a child of the root
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
  int mesh = -1;  // index into ModelAsset::meshes
};

struct ModelAsset {
  std::string name;
  std::vector<ModelPart> parts;  // parents before children
  std::vector<std::shared_ptr<const Mesh>> meshes;
  std::vector<AnimationClip> clips;  // looping is the controller's choice; clips load as one-shot
  const AnimationClip* FindClip(std::string_view clipName) const;
};

// Reads a .gltf (with embedded or neighbouring buffers) or .glb file: triangle primitives
// with POSITION and indices, the materials' base colour factors, node translation, rotation
// and scale, and node animations (translation, rotation, scale; linear or step). Null, with
// the reason in `error`, when the file cannot be read or holds no mesh.
std::shared_ptr<const ModelAsset> LoadGltfModel(const std::filesystem::path& file, std::string* error = nullptr);

// Writes a model as a self-contained .gltf file (buffers embedded); false with the reason in
// `error` on failure.
bool SaveGltfModel(const ModelAsset& model, const std::filesystem::path& file, std::string* error = nullptr);

// A model of the game's art by name: "<asset dir>/models/<name>.gltf", read once per process.
std::shared_ptr<const ModelAsset> ModelNamed(const std::string& name);
// Where ModelNamed looks (the render settings' asset folder by default).
void SetModelDirectory(const std::filesystem::path& dir);

// Makes the model's objects in `scene` under a new root object called `name` and answers the
// root.
GameObject& InstantiateModel(Scene& scene, const ModelAsset& model, const std::string& name);
// The same under an existing object (a pooled template's copy).
void BuildModelInto(GameObject& root, const ModelAsset& model);

}  // namespace rt
