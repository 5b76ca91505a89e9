// glTF 2.0 reading and writing through tinygltf. Only what the game's models use is read:
// triangle primitives, base colour factors, node transforms and node animations.
#include "platform/mesh/Model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"

namespace rt {

// Counts whole triangles only: a part with 7 indices adds 2, as the integer division drops the odd
// one.
std::size_t Mesh::TriangleCount() const {
  std::size_t n = 0;
  for (const auto& p : parts) n += p.indices.size() / 3;
  return n;
}

// Widens `lo` and `hi` over all positions and turns them into the centre and size that Bounds is
// built from: points from x = -1 to x = 3 give centre 1 and size 4. A mesh without positions gets
// default bounds, as there is no first point to start from.
void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    bounds = {};
    return;
  }
  Vec3 lo = positions.front(), hi = lo;
  for (const Vec3& p : positions) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  bounds = Bounds((lo + hi) * 0.5f, hi - lo);
}

// The first clip of that name wins when names repeat. The pointer goes into `clips`, so it is good
// only while the asset lives and that vector is unchanged.
const AnimationClip* ModelAsset::FindClip(std::string_view clipName) const {
  for (const auto& c : clips)
    if (c.name == clipName) return &c;
  return nullptr;
}

namespace {

// Always answers false, so a bool function can store the reason and leave in one statement. A null
// `error` just drops the reason.
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// The elements of an accessor as floats (count × components), or empty when it cannot be read.
std::vector<float> ReadFloats(const tinygltf::Model& m, int accessorIndex, int components) {
  std::vector<float> out;
  if (accessorIndex < 0 || std::size_t(accessorIndex) >= m.accessors.size()) return out;
  const auto& a = m.accessors[std::size_t(accessorIndex)];
  // The stored layout has to match exactly. Integer data is not converted, and four-component data
  // asked for as three reads as empty.
  if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || tinygltf::GetNumComponentsInType(a.type) != components)
    return out;
  if (a.bufferView < 0 || std::size_t(a.bufferView) >= m.bufferViews.size()) return out;
  const auto& view = m.bufferViews[std::size_t(a.bufferView)];
  if (view.buffer < 0 || std::size_t(view.buffer) >= m.buffers.size()) return out;
  const auto& buf = m.buffers[std::size_t(view.buffer)].data;
  // A byteStride of 0 means the elements lie back to back; otherwise it is the distance between
  // the starts of two elements, as in interleaved data.
  std::size_t stride = view.byteStride ? view.byteStride : sizeof(float) * std::size_t(components);
  std::size_t start = view.byteOffset + a.byteOffset;
  // Checks the end of the last element rather than count * stride, because the last element needs
  // no padding after it: 3 elements of 12 bytes at stride 16 need 2 * 16 + 12 = 44 bytes, not 48.
  // The test for a count above 0 keeps `a.count - 1` from wrapping around.
  if (a.count > 0 && start + stride * (a.count - 1) + sizeof(float) * std::size_t(components) > buf.size()) return out;
  out.resize(a.count * std::size_t(components));
  for (std::size_t i = 0; i < a.count; ++i)
    std::memcpy(&out[i * std::size_t(components)], &buf[start + i * stride], sizeof(float) * std::size_t(components));
  return out;
}

// Widens indices of 1, 2 or 4 bytes to 32 bits. An empty result means the accessor cannot be used,
// and LoadGltfModel then skips the primitive.
std::vector<std::uint32_t> ReadIndices(const tinygltf::Model& m, int accessorIndex, std::size_t vertexCount) {
  std::vector<std::uint32_t> out;
  if (accessorIndex < 0) {  // not indexed: the vertices in order
    for (std::size_t i = 0; i < vertexCount; ++i) out.push_back(std::uint32_t(i));
    return out;
  }
  if (std::size_t(accessorIndex) >= m.accessors.size()) return out;
  const auto& a = m.accessors[std::size_t(accessorIndex)];
  if (a.bufferView < 0 || std::size_t(a.bufferView) >= m.bufferViews.size()) return out;
  const auto& view = m.bufferViews[std::size_t(a.bufferView)];
  if (view.buffer < 0 || std::size_t(view.buffer) >= m.buffers.size()) return out;
  const auto& buf = m.buffers[std::size_t(view.buffer)].data;
  std::size_t size = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT     ? 4
                     : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                     : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE  ? 1
                                                                                 : 0;
  if (size == 0) return out;
  std::size_t stride = view.byteStride ? view.byteStride : size;
  std::size_t start = view.byteOffset + a.byteOffset;
  if (a.count > 0 && start + stride * (a.count - 1) + size > buf.size()) return out;
  for (std::size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = &buf[start + i * stride];
    // glTF stores numbers with the lowest byte first, so they are put together byte by byte
    // whatever the host's order or the data's alignment: the bytes 2, 1 give 2 + 1 * 256 = 258.
    // The fourth byte is made unsigned before its shift, so that it cannot run into the sign bit
    // of an int.
    std::uint32_t v = size == 4 ? std::uint32_t(p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24)
                      : size == 2 ? std::uint32_t(p[0] | p[1] << 8)
                                  : std::uint32_t(p[0]);
    // One index past the vertices rejects the whole list, so the meshes built from it never point
    // outside their positions.
    if (v >= vertexCount) return {};
    out.push_back(v);
  }
  return out;
}

// White stands in for a missing material or a factor without exactly four components, which leaves
// the triangles drawable.
Color BaseColor(const tinygltf::Model& m, int material) {
  if (material < 0 || std::size_t(material) >= m.materials.size()) return Color::White();
  const auto& f = m.materials[std::size_t(material)].pbrMetallicRoughness.baseColorFactor;
  if (f.size() != 4) return Color::White();
  return {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
}

}  // namespace

// Goes through the parsed file in three passes: meshes, then nodes flattened into parts, then
// animations, which need the finished parts to build their paths. Primitives and channels that
// cannot be used are skipped one at a time; only an unreadable file or a model without any
// triangle gives null.
std::shared_ptr<const ModelAsset> LoadGltfModel(const std::filesystem::path& file, std::string* error) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model m;
  std::string err, warn;
  bool binary = file.extension() == ".glb";
  bool ok = binary ? loader.LoadBinaryFromFile(&m, &err, &warn, file.string())
                   : loader.LoadASCIIFromFile(&m, &err, &warn, file.string());
  if (!ok) {
    Fail(error, "cannot read " + file.string() + ": " + (err.empty() ? "not glTF" : err));
    return nullptr;
  }
  auto model = std::make_shared<ModelAsset>();
  model->name = file.stem().string();

  for (const auto& gm : m.meshes) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = gm.name;
    for (const auto& prim : gm.primitives) {
      // -1 is tinygltf's value for a mode that was not set, and triangles are glTF's default.
      // Strips, fans, lines and points are left out.
      if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
      auto pos = prim.attributes.find("POSITION");
      if (pos == prim.attributes.end()) continue;
      std::vector<float> p = ReadFloats(m, pos->second, 3);
      std::size_t count = p.size() / 3;
      std::vector<std::uint32_t> idx = ReadIndices(m, prim.indices, count);
      if (count == 0 || idx.size() < 3) continue;
      // Cuts an incomplete last triangle: 8 indices become 6.
      idx.resize(idx.size() / 3 * 3);
      // All primitives of a mesh share one position list, so their indices are moved up by the
      // number of positions already there. If the first primitive brought 4 vertices, index 2 of
      // the second becomes 6.
      auto base = std::uint32_t(mesh->positions.size());
      for (std::size_t i = 0; i < count; ++i) mesh->positions.push_back({p[i * 3], p[i * 3 + 1], p[i * 3 + 2]});
      MeshPart part;
      part.color = BaseColor(m, prim.material);
      for (auto i : idx) part.indices.push_back(base + i);
      mesh->parts.push_back(std::move(part));
    }
    // Added even when no primitive was usable, so that mesh numbers stay the same as in the file
    // and a node's mesh index can be taken over unchanged below.
    model->meshes.push_back(std::move(mesh));
  }

  // Parts in parent-first order: walk the default scene (or every root node).
  std::vector<int> parentOf(m.nodes.size(), -1);
  // glTF nodes list their children only, so the link upwards is built here. Nodes still at -1
  // afterwards are the roots; child numbers outside the node list are ignored.
  for (std::size_t i = 0; i < m.nodes.size(); ++i)
    for (int c : m.nodes[i].children)
      if (c >= 0 && std::size_t(c) < m.nodes.size()) parentOf[std::size_t(c)] = int(i);
  std::vector<int> partOfNode(m.nodes.size(), -1);
  // Depth first from each root, a part after its parent and before its next sibling.
  std::vector<int> order;
  std::vector<bool> seen(m.nodes.size(), false);
  std::vector<int> stack;
  // Pushed from last to first because the stack hands out the newest entry first: roots 0 and 3
  // are pushed as 3, 0 and visited as 0, 3. The children below are reversed for the same reason.
  for (std::size_t r = m.nodes.size(); r-- > 0;)
    if (parentOf[r] < 0) stack.push_back(int(r));
  while (!stack.empty()) {
    int ni = stack.back();
    stack.pop_back();
    if (seen[std::size_t(ni)]) continue;  // a node reached twice (a malformed tree)
    seen[std::size_t(ni)] = true;
    order.push_back(ni);
    const auto& kids = m.nodes[std::size_t(ni)].children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (*it >= 0 && std::size_t(*it) < m.nodes.size() && !seen[std::size_t(*it)]) stack.push_back(*it);
  }
  for (int ni : order) {
    const auto& n = m.nodes[std::size_t(ni)];
    ModelPart part;
    part.name = n.name.empty() ? "node" + std::to_string(ni) : n.name;
    int parentNode = parentOf[std::size_t(ni)];
    // Node numbers and part numbers differ, since parts are numbered in visiting order; partOfNode
    // translates between them. It is filled as parts are added, so `parent` is either an earlier
    // part or -1, which BuildModelInto and SaveGltfModel rely on.
    part.parent = parentNode >= 0 ? partOfNode[std::size_t(parentNode)] : -1;
    if (n.translation.size() == 3)
      part.position = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
    // The vectors are empty when the file gives no value, and the part then keeps its default.
    // glTF orders a quaternion x, y, z, w.
    if (n.rotation.size() == 4)
      part.rotation = {float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])};
    if (n.scale.size() == 3) part.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    // A mesh number out of range leaves -1, so the part still exists as a plain node and can carry
    // children.
    if (n.mesh >= 0 && std::size_t(n.mesh) < model->meshes.size()) part.mesh = n.mesh;
    partOfNode[std::size_t(ni)] = int(model->parts.size());
    model->parts.push_back(std::move(part));
  }
  // Joins the names from the topmost part down to this one, such as "body/arm/hand", by walking up
  // the parents and putting each name in front. The walk ends because a parent always has a lower
  // index than its child.
  auto pathOf = [&](int partIndex) {
    std::string path;
    for (int p = partIndex; p >= 0; p = model->parts[std::size_t(p)].parent)
      path = model->parts[std::size_t(p)].name + (path.empty() ? "" : "/" + path);
    return path;
  };

  for (const auto& ga : m.animations) {
    AnimationClip clip(ga.name, 0, false);
    for (const auto& ch : ga.channels) {
      if (ch.sampler < 0 || std::size_t(ch.sampler) >= ga.samplers.size()) continue;
      if (ch.target_node < 0 || std::size_t(ch.target_node) >= m.nodes.size()) continue;
      // Stays -1 for nodes that the walk never reached, such as those in a cycle without a root;
      // their channels have no part to move.
      int part = partOfNode[std::size_t(ch.target_node)];
      if (part < 0) continue;
      const auto& s = ga.samplers[std::size_t(ch.sampler)];
      TransformCurve c;
      int comps = 3;
      if (ch.target_path == "translation") c.property = TransformCurve::Property::Position;
      else if (ch.target_path == "rotation") c.property = TransformCurve::Property::Rotation, comps = 4;
      else if (ch.target_path == "scale") c.property = TransformCurve::Property::Scale;
      else continue;
      c.times = ReadFloats(m, s.input, 1);
      std::vector<float> v = ReadFloats(m, s.output, comps);
      // Expects exactly one value per key time. Cubic spline output holds three per key (two
      // tangents and the value), so such channels fail this test and are skipped.
      if (c.times.empty() || v.size() != c.times.size() * std::size_t(comps)) continue;
      // Key times must not run backwards; equal neighbours pass.
      if (!std::is_sorted(c.times.begin(), c.times.end())) continue;
      for (std::size_t i = 0; i < c.times.size(); ++i) {
        // Each key has four slots; for positions and scales the last one stays 0.
        std::array<float, 4> key{0, 0, 0, 0};
        for (int j = 0; j < comps; ++j) key[std::size_t(j)] = v[i * std::size_t(comps) + std::size_t(j)];
        c.values.push_back(key);
      }
      if (s.interpolation == "STEP") {  // as linear with a second key just before each change
        TransformCurve stepped = c;
        stepped.times.clear();
        stepped.values.clear();
        for (std::size_t i = 0; i < c.times.size(); ++i) {
          if (i > 0) {
            // Keys A at 0 s and B at 1 s become A at 0, A at 0.9999 and B at 1, so the value holds
            // and then jumps within 0.0001 s. The max() keeps the times in order when two keys lie
            // closer together than that.
            stepped.times.push_back(std::max(c.times[i - 1], c.times[i] - 1e-4f));
            stepped.values.push_back(c.values[i - 1]);
          }
          stepped.times.push_back(c.times[i]);
          stepped.values.push_back(c.values[i]);
        }
        c = std::move(stepped);
      }
      // The clip lasts as long as its longest curve.
      clip.length = std::max(clip.length, c.times.back());
      c.path = pathOf(part);
      clip.curves.push_back(std::move(c));
    }
    // A clip whose keys all sit at time 0, or whose channels were all skipped, still gets a length
    // above zero.
    if (clip.length <= 0) clip.length = 0.001f;
    model->clips.push_back(std::move(clip));
  }

  bool anyTriangles = false;
  for (const auto& mesh : model->meshes) anyTriangles |= mesh->TriangleCount() > 0;
  if (!anyTriangles) {
    Fail(error, file.string() + " holds no triangles");
    return nullptr;
  }
  return model;
}

namespace {

// Appends floats to the single buffer with a view and accessor; answers the accessor.
int AddAccessor(tinygltf::Model& m, const std::vector<float>& data, int type, bool minMax) {
  // Every accessor shares buffer 0, so the caller must have created it first. Padding to a
  // multiple of 4 comes before the offset is taken, because glTF wants 4-byte components aligned.
  auto& buf = m.buffers[0].data;
  while (buf.size() % 4) buf.push_back(0);
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = buf.size();
  view.byteLength = data.size() * sizeof(float);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  buf.insert(buf.end(), bytes, bytes + view.byteLength);
  m.bufferViews.push_back(view);
  tinygltf::Accessor a;
  a.bufferView = int(m.bufferViews.size() - 1);
  a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
  a.type = type;
  int comps = tinygltf::GetNumComponentsInType(std::uint32_t(type));
  a.count = data.size() / std::size_t(comps);
  // glTF requires the smallest and largest values for POSITION and for animation key times; other
  // data goes without. The seeds of ±1e30 are replaced by the first element for any values within
  // that range.
  if (minMax && a.count > 0) {
    a.minValues.assign(std::size_t(comps), 1e30);
    a.maxValues.assign(std::size_t(comps), -1e30);
    for (std::size_t i = 0; i < a.count; ++i)
      for (std::size_t j = 0; j < std::size_t(comps); ++j) {
        a.minValues[j] = std::min(a.minValues[j], double(data[i * std::size_t(comps) + j]));
        a.maxValues[j] = std::max(a.maxValues[j], double(data[i * std::size_t(comps) + j]));
      }
  }
  m.accessors.push_back(a);
  return int(m.accessors.size() - 1);
}

int AddIndices(tinygltf::Model& m, const std::vector<std::uint32_t>& idx) {
  auto& buf = m.buffers[0].data;
  while (buf.size() % 4) buf.push_back(0);
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = buf.size();
  view.byteLength = idx.size() * 4;
  // Written lowest byte first, as ReadIndices expects: 258 becomes 2, 1, 0, 0.
  for (auto v : idx)
    for (int b = 0; b < 4; ++b) buf.push_back(static_cast<unsigned char>((v >> (8 * b)) & 0xFF));
  m.bufferViews.push_back(view);
  tinygltf::Accessor a;
  a.bufferView = int(m.bufferViews.size() - 1);
  a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  a.type = TINYGLTF_TYPE_SCALAR;
  a.count = idx.size();
  m.accessors.push_back(a);
  return int(m.accessors.size() - 1);
}

}  // namespace

// Builds the whole document in memory and writes it in the last step, so a model refused by one of
// the checks leaves no file behind. Meshes and parts are added in their own order, which lets the
// model's indices serve directly as glTF indices.
bool SaveGltfModel(const ModelAsset& model, const std::filesystem::path& file, std::string* error) {
  tinygltf::Model m;
  m.asset.version = "2.0";
  m.asset.generator = "glintmask";
  m.buffers.emplace_back();
  // From colour to material number, so parts of exactly the same colour share one material.
  std::map<std::tuple<float, float, float, float>, int> materials;
  for (const auto& mesh : model.meshes) {
    tinygltf::Mesh gm;
    gm.name = mesh->name;
    for (const auto& part : mesh->parts) {
      // Each part carries only the vertices it uses.
      std::vector<float> pos;
      std::vector<std::uint32_t> idx;
      std::map<std::uint32_t, std::uint32_t> remap;
      for (auto i : part.indices) {
        if (i >= mesh->positions.size()) return Fail(error, "mesh " + mesh->name + " has an index out of range");
        // Numbers vertices in the order they first appear: the indices 7, 3, 7 become 0, 1, 0, and
        // only two positions are stored. The size is read before the insertion, so it is the next
        // free number.
        auto [it, added] = remap.emplace(i, std::uint32_t(remap.size()));
        if (added) {
          Vec3 p = mesh->positions[i];
          pos.insert(pos.end(), {p.x, p.y, p.z});
        }
        idx.push_back(it->second);
      }
      tinygltf::Primitive prim;
      prim.mode = TINYGLTF_MODE_TRIANGLES;
      prim.attributes["POSITION"] = AddAccessor(m, pos, TINYGLTF_TYPE_VEC3, true);
      prim.indices = AddIndices(m, idx);
      auto key = std::tuple(part.color.r, part.color.g, part.color.b, part.color.a);
      auto found = materials.find(key);
      if (found == materials.end()) {
        tinygltf::Material mat;
        mat.pbrMetallicRoughness.baseColorFactor = {part.color.r, part.color.g, part.color.b, part.color.a};
        mat.pbrMetallicRoughness.metallicFactor = 0;
        mat.pbrMetallicRoughness.roughnessFactor = 1;
        m.materials.push_back(mat);
        found = materials.emplace(key, int(m.materials.size() - 1)).first;
      }
      prim.material = found->second;
      gm.primitives.push_back(std::move(prim));
    }
    m.meshes.push_back(std::move(gm));
  }
  tinygltf::Scene scene;
  for (std::size_t i = 0; i < model.parts.size(); ++i) {
    const auto& p = model.parts[i];
    // The child is entered in its parent's node further down, which must already exist by then.
    // This also rules out cycles, on which the path walk below would never end.
    if (p.parent >= int(i)) return Fail(error, "part " + p.name + " comes before its parent");
    tinygltf::Node n;
    n.name = p.name;
    n.mesh = p.mesh;
    n.translation = {p.position.x, p.position.y, p.position.z};
    n.rotation = {p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w};
    n.scale = {p.scale.x, p.scale.y, p.scale.z};
    m.nodes.push_back(std::move(n));
    if (p.parent < 0) scene.nodes.push_back(int(i));
    else m.nodes[std::size_t(p.parent)].children.push_back(int(i));
  }
  m.scenes.push_back(scene);
  m.defaultScene = 0;
  // Builds paths in the same way as LoadGltfModel, so clips survive saving and loading again. When
  // two parts have the same path the first is taken; -1 means there is none.
  auto nodeOfPath = [&](const std::string& path) {
    for (std::size_t i = 0; i < model.parts.size(); ++i) {
      std::string full;
      for (int q = int(i); q >= 0; q = model.parts[std::size_t(q)].parent)
        full = model.parts[std::size_t(q)].name + (full.empty() ? "" : "/" + full);
      if (full == path) return int(i);
    }
    return -1;
  };
  for (const auto& clip : model.clips) {
    tinygltf::Animation a;
    a.name = clip.name;
    for (const auto& c : clip.curves) {
      int node = nodeOfPath(c.path);
      if (node < 0) return Fail(error, "clip " + clip.name + " names no part " + c.path);
      bool rot = c.property == TransformCurve::Property::Rotation;
      std::vector<float> values;
      // Only rotations use all four slots of a key; writing the unused fourth slot of a position
      // or scale would break the three-component layout.
      for (const auto& v : c.values) values.insert(values.end(), v.begin(), v.begin() + (rot ? 4 : 3));
      tinygltf::AnimationSampler s;
      s.input = AddAccessor(m, c.times, TINYGLTF_TYPE_SCALAR, true);
      s.output = AddAccessor(m, values, rot ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, false);
      // Stepped curves need no mode of their own here, because loading has already turned them
      // into pairs of linear keys.
      s.interpolation = "LINEAR";
      a.samplers.push_back(s);
      tinygltf::AnimationChannel ch;
      ch.sampler = int(a.samplers.size() - 1);
      ch.target_node = node;
      ch.target_path = rot ? "rotation" : c.property == TransformCurve::Property::Scale ? "scale" : "translation";
      a.channels.push_back(ch);
    }
    m.animations.push_back(std::move(a));
  }
  m.buffers[0].uri.clear();
  tinygltf::TinyGLTF writer;
  // The flags stand for embedded images, embedded buffers, indented text and no binary form.
  if (!writer.WriteGltfSceneToFile(&m, file.string(), true, true, true, false))
    return Fail(error, "cannot write " + file.string());
  return true;
}

namespace {
// Shared by the whole process; `dir` and `models` may be touched only while `mutex` is held. An
// empty `dir` means that none was set.
struct ModelCache {
  std::mutex mutex;
  std::filesystem::path dir;
  std::map<std::string, std::shared_ptr<const ModelAsset>> models;
};
ModelCache& Cache() {
  static ModelCache cache;
  return cache;
}
}  // namespace

void SetModelDirectory(const std::filesystem::path& dir) {
  auto& c = Cache();
  std::lock_guard lock(c.mutex);
  // Names are looked up relative to the folder, so another folder makes the cached entries stale.
  // Models already handed out live on through their shared pointers.
  if (c.dir != dir) c.models.clear();
  c.dir = dir;
}

std::shared_ptr<const ModelAsset> ModelNamed(const std::string& name) {
  auto& c = Cache();
  // Held during the load as well, so two threads asking for the same model read it once, while
  // requests for other models wait.
  std::lock_guard lock(c.mutex);
  if (auto it = c.models.find(name); it != c.models.end()) return it->second;
  std::filesystem::path dir = c.dir;
  // Without a folder set, the environment variable decides, and the built-in path is used when
  // that is missing or empty. The choice is not stored in `c.dir`.
  if (dir.empty()) {
    const char* env = std::getenv("GLINTMASK_ASSET_DIR");
    dir = env && *env ? std::filesystem::path(env) : std::filesystem::path(GLINTMASK_DEFAULT_ASSET_DIR);
  }
  std::string error;
  auto model = LoadGltfModel(dir / "models" / (name + ".gltf"), &error);
  if (!model) Log::Warning("model '" + name + "': " + error);
  // Failures are stored too, as null: a missing model is tried and reported once, not on each
  // request, until the folder changes.
  c.models[name] = model;
  return model;
}

GameObject& InstantiateModel(Scene& scene, const ModelAsset& model, const std::string& name) {
  GameObject& root = scene.CreateObject(name);
  BuildModelInto(root, model);
  return root;
}

// Creates one object per part, in part order. The meshes are shared with the asset, not copied.
void BuildModelInto(GameObject& root, const ModelAsset& model) {
  Scene& scene = root.scene();
  std::vector<GameObject*> made;
  made.reserve(model.parts.size());
  for (const auto& p : model.parts) {
    GameObject& o = scene.CreateObject(p.name);
    // `made` runs parallel to `parts`, so a parent's index finds its object; this works only
    // because parents come before their children.
    Transform* parent = p.parent >= 0 ? &made[std::size_t(p.parent)]->transform() : &root.transform();
    o.transform().SetParent(parent, false);
    o.transform().SetLocalPosition(p.position);
    o.transform().SetLocalRotation(p.rotation);
    o.transform().SetLocalScale(p.scale);
    if (p.mesh >= 0) o.AddComponent<MeshRenderer>().mesh = model.meshes[std::size_t(p.mesh)];
    made.push_back(&o);
  }
}

}  // namespace rt
