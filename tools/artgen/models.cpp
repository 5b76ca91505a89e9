// Low-poly characters built from a handful of solids (ellipsoids, boxes, cones,
// cylinders), flat-coloured from the same palette as the pictures. Every model
// has the same frame: a part "model" that the clips move, turn and scale, holding
// a part "figure" that brings the design size (about 1 unit tall, standing on
// y = 0, facing +z) down to 5 cm, the height of a character on a playing card.

#include "models.hpp"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "palette.hpp"

namespace artgen {
namespace {

using rt::Vec3;
constexpr float kPi = 3.14159265358979f;
// glTF measures in metres, so one design unit becomes 0.05 m.
constexpr float kFigureScale = 0.05f;

// The components are copied without rescaling, and alpha is fixed at 1, so every model colour is
// opaque.
rt::Color C(Rgb c) { return {float(c.r), float(c.g), float(c.b), 1}; }

// The order of the arguments matters: swapping them flips the result, and Tri relies on that sign
// to tell the two sides of a triangle apart.
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// One part's mesh, grown solid by solid. Every solid is convex, so a triangle
// is turned to face away from the solid's centre.
struct MeshBuilder {
  // Shared, because ModelBuilder::Part puts this same pointer in the asset and the mesh must
  // outlive the local builder.
  std::shared_ptr<rt::Mesh> mesh = std::make_shared<rt::Mesh>();
  // The mesh part that Tri adds to. It is null until the first Colour call, so a colour has to be
  // chosen before any triangle is added.
  rt::MeshPart* part = nullptr;

  // Starts a new mesh part on each call, even for a colour used before. The push may move the
  // existing parts in memory, so the pointer is taken again afterwards and must not be kept
  // elsewhere across calls.
  void Colour(Rgb c) {
    mesh->parts.push_back({{}, C(c)});
    part = &mesh->parts.back();
  }
  // Positions are shared by the whole mesh, across its colours, so an index stays valid after a
  // later Colour call.
  std::uint32_t Vertex(Vec3 p) {
    mesh->positions.push_back(p);
    return std::uint32_t(mesh->positions.size() - 1);
  }
  // The cross product of two edges gives the normal that the winding implies, and swapping two
  // corners reverses it. With the centre at the origin, corners (0,0,1), (0,1,1), (1,0,1) give
  // normal (0,0,-1) and a middle at z = 1; the dot product is -1, so b and c swap and the face
  // points to +z. Callers may therefore list corners in either direction, but the centre must lie
  // inside the solid.
  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 centre) {
    const auto& P = mesh->positions;
    Vec3 n = Cross(P[b] - P[a], P[c] - P[a]);
    Vec3 mid = (P[a] + P[b] + P[c]) * (1.0f / 3);
    if (Dot(n, mid - centre) < 0) std::swap(b, c);
    part->indices.insert(part->indices.end(), {a, b, c});
  }
  // The corners must run round the outline, in either direction. The split is along a to c, so a
  // crossed order such as a, c, b, d would give overlapping triangles.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, Vec3 centre) {
    Tri(a, b, c, centre);
    Tri(a, c, d, centre);
  }

  // An ellipsoid of radii r, `around` segments round and `rings` from pole to pole.
  void Ellipsoid(Rgb colour, Vec3 c, Vec3 r, int around = 10, int rings = 6) {
    // The poles are single vertices with rings - 1 circles between them, so rings must be at least
    // 2 and around at least 3. The defaults of 10 and 6 give 2 + 5 * 10 = 52 vertices and 20 + 4 *
    // 10 * 2 = 100 triangles.
    Colour(colour);
    std::uint32_t top = Vertex(c + Vec3{0, r.y, 0});
    std::vector<std::uint32_t> ring;
    for (int i = 1; i < rings; ++i) {
      float phi = kPi * float(i) / float(rings);
      for (int j = 0; j < around; ++j) {
        // Angle 0 points to +z and grows towards +x. The closing column is not stored twice; the
        // lookup below wraps round to column 0 instead.
        float th = 2 * kPi * float(j) / float(around);
        ring.push_back(Vertex(c + Vec3{r.x * std::sin(phi) * std::sin(th), r.y * std::cos(phi),
                                       r.z * std::sin(phi) * std::cos(th)}));
      }
    }
    std::uint32_t bottom = Vertex(c - Vec3{0, r.y, 0});
    // Only the column wraps, so j + 1 may equal around; the row i must stay between 0 and rings -
    // 2.
    auto at = [&](int i, int j) { return ring[std::size_t(i * around + (j % around))]; };
    for (int j = 0; j < around; ++j) {
      Tri(top, at(0, j), at(0, j + 1), c);
      Tri(bottom, at(rings - 2, j + 1), at(rings - 2, j), c);
    }
    // Joins neighbouring circles, so there is one band fewer than there are circles. With rings =
    // 2 there is a single circle and this loop does nothing, leaving the two pole fans.
    for (int i = 0; i + 1 < rings - 1; ++i)
      for (int j = 0; j < around; ++j) Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), c);
  }

  // The vector h holds half sizes, so {0.26, 0.34, 0.07} makes a box 0.52 wide, 0.68 tall and 0.14
  // deep.
  void Box(Rgb colour, Vec3 c, Vec3 h) {
    Colour(colour);
    std::uint32_t v[8];
    // The bits of the corner number choose the signs: bit 0 for x, bit 1 for y, bit 2 for z.
    // Corner 5 is binary 101, so it lies at +x, -y, +z.
    for (int i = 0; i < 8; ++i) v[i] = Vertex(c + Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    // Each row goes round its face, which Quad needs: the -z face is 0, 1, 3, 2, since 0, 1, 2, 3
    // would cross over. Editing the corner numbering above means redoing this table.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (auto& f : faces) Quad(v[f[0]], v[f[1]], v[f[2]], v[f[3]], c);
  }

  // A cone or (with equal radii) a cylinder between two points on an axis, capped; the cap at
  // b may have a colour of its own (a biscuit's face), which keeps the solid one convex body.
  void Frustum(Rgb colour, Vec3 a, Vec3 b, float ra, float rb, int around = 8, const Rgb* capB = nullptr) {
    // The points a and b must differ, because the axis is divided by its length. A zero rb gives a
    // cone with its tip at b; ra has no such case, so a shape that narrows towards a uses a small
    // positive radius there.
    Colour(colour);
    Vec3 axis = b - a;
    float len = axis.Length();
    Vec3 k = axis * (1 / len);
    // Any direction not parallel to the axis will do for the cross product. For an upright axis
    // the y direction would give a zero vector and a division by zero below, so x is used once
    // |k.y| reaches 0.9.
    Vec3 side = std::fabs(k.y) < 0.9f ? Cross(k, {0, 1, 0}) : Cross(k, {1, 0, 0});
    side = side * (1 / side.Length());
    // Both inputs are unit vectors at right angles, so this one has unit length too and d below
    // can be multiplied directly by a radius.
    Vec3 up = Cross(side, k);
    Vec3 centre = (a + b) * 0.5f;
    std::vector<std::uint32_t> ia, ib;
    for (int j = 0; j < around; ++j) {
      float th = 2 * kPi * float(j) / float(around);
      Vec3 d = side * std::cos(th) + up * std::sin(th);
      ia.push_back(Vertex(a + d * ra));
      if (rb > 0) ib.push_back(Vertex(b + d * rb));
    }
    // The vertex at b is the tip of a cone or the middle of the cap of a frustum.
    std::uint32_t ca = Vertex(a), cb = Vertex(b);
    for (int j = 0; j < around; ++j) {
      int n = (j + 1) % around;
      Tri(ca, ia[std::size_t(j)], ia[std::size_t(n)], centre);
      if (rb > 0)
        Quad(ia[std::size_t(j)], ib[std::size_t(j)], ib[std::size_t(n)], ia[std::size_t(n)], centre);
      else
        Tri(cb, ia[std::size_t(n)], ia[std::size_t(j)], centre);
    }
    // A cone has no cap at b, so a cap colour passed along with a zero rb has no effect.
    if (rb <= 0) return;
    // Must follow the side triangles, because from here on new triangles go to the new colour. The
    // cap still uses the existing ring vertices and the same centre.
    if (capB) Colour(*capB);
    for (int j = 0; j < around; ++j) Tri(cb, ib[std::size_t((j + 1) % around)], ib[std::size_t(j)], centre);
  }

  // Two eyes on the +z face of a head centred at c of radius r.
  void Eyes(Vec3 c, float r, float spread = 0.38f, float size = 0.22f) {
    // The pupil's middle lies 0.45 of size * r in front of the white and is 0.25 deep on each
    // side, so it reaches 0.70 where the white ends at 0.50 and stays visible. The eyes are placed
    // from c and r alone, so callers shift these to fit heads that are not round.
    for (float side : {-1.0f, 1.0f}) {
      Vec3 at = c + Vec3{side * spread * r, 0.15f * r, 0.86f * r};
      Ellipsoid(palette::kWhite, at, {size * r, size * r * 1.1f, size * r * 0.5f}, 8, 4);
      Ellipsoid(palette::kInk, at + Vec3{0, -0.02f * r, size * r * 0.45f}, {size * r * 0.55f, size * r * 0.65f, size * r * 0.25f},
                6, 4);
    }
  }
};

// A model under construction: parts below "figure", clips on "model".
struct ModelBuilder {
  rt::ModelAsset asset;
  // Parts 0 and 1 are fixed, and -1 stands for no parent or no mesh. The clips set the scale of
  // "model" outright, back to 1 at the end, so the 0.05 has to live on a part of its own or the
  // first clip would undo it.
  explicit ModelBuilder(std::string name) {
    asset.name = std::move(name);
    asset.parts.push_back({"model", -1, {}, {}, {1, 1, 1}, -1});
    asset.parts.push_back({"figure", 0, {}, {}, {kFigureScale, kFigureScale, kFigureScale}, -1});
  }
  // Adds a part below `parent` (1 = the figure) at `at`, answers its index.
  int Part(const std::string& name, MeshBuilder& mb, int parent = 1, Vec3 at = {}) {
    // Meshes and parts are separate lists, so the part records the index of the mesh just added.
    // The parent must be an index already in the list, and `at` is relative to that parent, which
    // makes it the point the part turns about.
    asset.meshes.push_back(mb.mesh);
    asset.parts.push_back({name, parent, at, {}, {1, 1, 1}, int(asset.meshes.size() - 1)});
    return int(asset.parts.size() - 1);
  }
  // Climbs from the part to the root, putting each name in front, so the elephant's right ear
  // gives "model/figure/head/ear_right". The result starts at the same "model" that the other
  // curves name.
  std::string PathOf(int part) const {
    std::string path;
    for (int p = part; p >= 0; p = asset.parts[std::size_t(p)].parent)
      path = asset.parts[std::size_t(p)].name + (path.empty() ? "" : "/" + path);
    return path;
  }
};

using Prop = rt::TransformCurve::Property;

// Takes degrees and packs the quaternion as x, y, z, w into the four floats that each curve key
// holds.
std::array<float, 4> Turn(float xDeg, float yDeg, float zDeg) {
  rt::Quat q = rt::Quat::Euler(xDeg, yDeg, zDeg);
  return {q.x, q.y, q.z, q.w};
}
// Positions and scales use three of the four floats; the last is padding.
std::array<float, 4> V3(float x, float y, float z) { return {x, y, z, 0}; }

// The three clips every character shares, with `flap` naming a part that flaps
// or wags during idle (empty: none) about the given axis.
void AddClips(ModelBuilder& b, int flap = -1, Vec3 flapAxis = {0, 0, 1}, float flapDeg = 0) {
  // Here flap is a part index as returned by Part, with -1 for none, so AddClips has to run after
  // that part exists. In each curve the times and values pair up by position, so a key added to
  // one list needs its partner in the other.
  rt::AnimationClip appear("appear", 0.7f);
  // Starts at 1 percent instead of zero, which keeps the transform invertible, then overshoots and
  // settles at exactly 1.
  appear.curves.push_back({"model", Prop::Scale, {0, 0.35f, 0.5f, 0.7f},
                           {V3(0.01f, 0.01f, 0.01f), V3(1.18f, 0.9f, 1.18f), V3(0.92f, 1.1f, 0.92f), V3(1, 1, 1)}});
  // Offsets on "model" are outside the figure's scale, so they are in metres: 0.012 is a 12 mm hop
  // for a 5 cm figure.
  appear.curves.push_back({"model", Prop::Position, {0, 0.35f, 0.55f, 0.7f},
                           {V3(0, 0, 0), V3(0, 0.012f, 0), V3(0, 0.002f, 0), V3(0, 0, 0)}});
  appear.curves.push_back({"model", Prop::Rotation, {0, 0.7f}, {Turn(0, -90, 0), Turn(0, 0, 0)}});

  // Every idle curve ends on the value it began with, so a repeat joins without a jump.
  rt::AnimationClip idle("idle", 1.6f);
  idle.curves.push_back({"model", Prop::Position, {0, 0.8f, 1.6f}, {V3(0, 0, 0), V3(0, 0.003f, 0), V3(0, 0, 0)}});
  idle.curves.push_back({"model", Prop::Rotation, {0, 0.4f, 1.2f, 1.6f},
                         {Turn(0, 0, 0), Turn(0, 0, 4), Turn(0, 0, -4), Turn(0, 0, 0)}});
  idle.curves.push_back({"model", Prop::Scale, {0, 0.8f, 1.6f}, {V3(1, 1, 1), V3(1.03f, 0.97f, 1.03f), V3(1, 1, 1)}});
  if (flap >= 0) {
    // Scales the axis into Euler angles: axis {1, 0, 0} with 10 becomes Turn(10, 0, 0). The factor
    // is the true angle only for a single coordinate axis, which is what the callers pass.
    auto turn = [&](float k) { return Turn(flapAxis.x * k, flapAxis.y * k, flapAxis.z * k); };
    // The part turns about its own origin, so a flapping part has its mesh built around the joint
    // and its place set through Part.
    idle.curves.push_back(
        {b.PathOf(flap), Prop::Rotation, {0, 0.4f, 0.8f, 1.2f, 1.6f},
         {turn(0), turn(flapDeg), turn(0), turn(-flapDeg), turn(0)}});
  }

  rt::AnimationClip interaction("interaction", 1.0f);
  // Dips while the body squashes, peaks 3 cm up at 0.45 s and is down by 0.75 s; the landing
  // squash in the scale curve follows at 0.85 s.
  interaction.curves.push_back({"model", Prop::Position, {0, 0.15f, 0.45f, 0.75f, 1.0f},
                                {V3(0, 0, 0), V3(0, -0.002f, 0), V3(0, 0.03f, 0), V3(0, 0, 0), V3(0, 0, 0)}});
  // A full turn needs the steps of 120 degrees: 0 and 360 are the same orientation, so blending
  // straight between them would show no movement.
  interaction.curves.push_back({"model", Prop::Rotation, {0, 0.3f, 0.5f, 0.7f, 0.9f},
                                {Turn(0, 0, 0), Turn(0, 0, 0), Turn(0, 120, 0), Turn(0, 240, 0), Turn(0, 360, 0)}});
  interaction.curves.push_back({"model", Prop::Scale, {0, 0.15f, 0.3f, 0.75f, 0.85f, 1.0f},
                                {V3(1, 1, 1), V3(1.2f, 0.75f, 1.2f), V3(0.9f, 1.15f, 0.9f), V3(1, 1, 1),
                                 V3(1.15f, 0.85f, 1.15f), V3(1, 1, 1)}});
  // The flavour game's reactions: a biscuit eaten (leaning in, two chomps) and a biscuit
  // that hit (knocked back, a shake, upright again).
  rt::AnimationClip eat("eat", 0.9f);
  // The lean is held from 0.15 to 0.75 s, and both chomps, the 0.8 heights at 0.3 and 0.6 s, fall
  // inside that time.
  eat.curves.push_back({"model", Prop::Rotation, {0, 0.15f, 0.75f, 0.9f},
                        {Turn(0, 0, 0), Turn(18, 0, 0), Turn(18, 0, 0), Turn(0, 0, 0)}});
  eat.curves.push_back({"model", Prop::Scale, {0, 0.15f, 0.3f, 0.45f, 0.6f, 0.75f, 0.9f},
                        {V3(1, 1, 1), V3(1.05f, 0.95f, 1.05f), V3(1.18f, 0.8f, 1.18f), V3(0.95f, 1.08f, 0.95f),
                         V3(1.18f, 0.8f, 1.18f), V3(0.97f, 1.04f, 0.97f), V3(1, 1, 1)}});
  rt::AnimationClip hit("hit", 0.8f);
  // The z angles change sign at each key and shrink, 8, -8, 6, -3, while the backward tilt eases
  // from -25 to 0, so the shake dies out as the body rises.
  hit.curves.push_back({"model", Prop::Rotation, {0, 0.1f, 0.25f, 0.4f, 0.55f, 0.8f},
                        {Turn(0, 0, 0), Turn(-25, 0, 8), Turn(-20, 0, -8), Turn(-12, 0, 6), Turn(-5, 0, -3),
                         Turn(0, 0, 0)}});
  hit.curves.push_back({"model", Prop::Position, {0, 0.1f, 0.5f, 0.8f},
                        {V3(0, 0, 0), V3(0, 0.004f, -0.01f), V3(0, 0, -0.006f), V3(0, 0, 0)}});
  // Replaces the whole clip list, so a model's own extra clip has to be added after AddClips. The
  // manifest lists the names in this order.
  b.asset.clips = {appear, idle, interaction, eat, hit};
}

// ---- animals ----

rt::ModelAsset Bebek() {
  ModelBuilder b("ANIMAL_BEBEK");
  const Rgb yellow = Hex(0xFFD43B), beak = Hex(0xFF8A2A);
  MeshBuilder body;
  body.Ellipsoid(yellow, {0, 0.32f, 0}, {0.32f, 0.27f, 0.36f});
  // The feet are short upright cylinders. Their tops at 0.08 reach slightly into the rounded
  // belly, whose underside there is at about 0.07, so no gap shows.
  body.Frustum(beak, {-0.12f, 0.02f, 0.05f}, {-0.12f, 0.08f, 0.05f}, 0.08f, 0.08f);
  body.Frustum(beak, {0.12f, 0.02f, 0.05f}, {0.12f, 0.08f, 0.05f}, 0.08f, 0.08f);
  body.Ellipsoid(Darker(yellow, 0.08), {0, 0.45f, -0.33f}, {0.12f, 0.08f, 0.1f}, 6, 4);  // tail
  b.Part("body", body);
  MeshBuilder head;
  head.Ellipsoid(yellow, {0, 0, 0}, {0.22f, 0.22f, 0.22f});
  head.Ellipsoid(beak, {0, -0.04f, 0.22f}, {0.12f, 0.05f, 0.13f}, 8, 4);
  head.Eyes({0, 0.02f, 0}, 0.22f);
  // The head's mesh is built around its own origin and placed here, so the idle nod of 10 degrees
  // turns it about its middle and carries beak and eyes along.
  int h = b.Part("head", head, 1, {0, 0.72f, 0.12f});
  for (float side : {-1.0f, 1.0f}) {
    MeshBuilder wing;
    // Multiplying by side mirrors the shape, with the left wing on the -x side. The mesh hangs 0.1
    // below the part's origin, which acts as the shoulder.
    wing.Ellipsoid(Darker(yellow, 0.06), {side * 0.04f, -0.1f, 0}, {0.06f, 0.16f, 0.22f}, 8, 4);
    b.Part(side < 0 ? "wing_left" : "wing_right", wing, 1, {side * 0.3f, 0.42f, -0.02f});
  }
  AddClips(b, h, {1, 0, 0}, 10);
  return b.asset;
}

rt::ModelAsset Gajah() {
  ModelBuilder b("ANIMAL_GAJAH");
  const Rgb skin = Hex(0x93BDEB), inner = Hex(0xFFB3C6);
  MeshBuilder body;
  body.Ellipsoid(skin, {0, 0.42f, -0.05f}, {0.3f, 0.26f, 0.36f});
  for (float x : {-0.17f, 0.17f})
    for (float z : {-0.25f, 0.15f}) body.Frustum(Darker(skin, 0.05), {x, 0, z}, {x, 0.3f, z}, 0.09f, 0.1f);
  b.Part("body", body);
  MeshBuilder head;
  head.Ellipsoid(skin, {0, 0, 0}, {0.24f, 0.23f, 0.22f});
  head.Eyes({0, 0.04f, 0}, 0.22f, 0.45f, 0.2f);
  // The trunk is two frustums that share an end point and a radius of 0.05, so the bend closes
  // without a step.
  head.Frustum(skin, {0, -0.05f, 0.18f}, {0, -0.3f, 0.3f}, 0.08f, 0.05f);
  head.Frustum(skin, {0, -0.3f, 0.3f}, {0, -0.4f, 0.38f}, 0.05f, 0.045f);
  int h = b.Part("head", head, 1, {0, 0.68f, 0.25f});
  for (float side : {-1.0f, 1.0f}) {
    MeshBuilder ear;
    ear.Ellipsoid(skin, {side * 0.12f, 0, 0}, {0.14f, 0.19f, 0.03f}, 8, 4);
    // The inner ear reaches z = 0.037 and the outer one 0.03, so the pink shows in front and stays
    // buried from behind.
    ear.Ellipsoid(inner, {side * 0.12f, 0, 0.025f}, {0.09f, 0.13f, 0.012f}, 8, 4);
    // The parent is the head, so the offsets add up: the right ear sits at (0.2, 0.73, 0.2) in the
    // figure and follows the head.
    b.Part(side < 0 ? "ear_left" : "ear_right", ear, h, {side * 0.2f, 0.05f, -0.05f});
  }
  // Flaps the last part added, the right ear. A part added after the loop would take over the
  // movement, so new parts belong before it.
  AddClips(b, int(b.asset.parts.size() - 1), {0, 1, 0}, 18);
  return b.asset;
}

rt::ModelAsset Ikan() {
  ModelBuilder b("ANIMAL_IKAN");
  const Rgb fish = Hex(0xFF9338), fin = Hex(0xFFC93C);
  MeshBuilder body;
  body.Ellipsoid(fish, {0, 0, 0}, {0.17f, 0.3f, 0.42f}, 12, 6);
  body.Eyes({0, 0.06f, 0.16f}, 0.2f, 0.75f, 0.24f);
  body.Frustum(fin, {0, 0.22f, 0}, {0, 0.42f, -0.12f}, 0.09f, 0.0f, 6);
  b.Part("body", body, 1, {0, 0.55f, 0});
  MeshBuilder tail;
  // The narrow end has radius 0.02 because the ring at a is always built. It starts 0.05 in front
  // of the pivot, inside the body, so the joint stays covered while the tail wags.
  tail.Frustum(fin, {0, 0, 0.05f}, {0, 0, -0.25f}, 0.0f + 0.02f, 0.22f, 6);
  int t = b.Part("tail", tail, 1, {0, 0.55f, -0.38f});
  MeshBuilder stand;
  // The splash is 0.16 high and the fish's belly starts at 0.55 - 0.3 = 0.25, so the fish hangs
  // clear above it.
  stand.Ellipsoid(Hex(0x92D8FF), {0, 0.08f, 0}, {0.3f, 0.08f, 0.3f}, 10, 4);  // a splash of water
  b.Part("splash", stand);
  AddClips(b, t, {0, 1, 0}, 25);
  return b.asset;
}

rt::ModelAsset KupuKupu() {
  ModelBuilder b("ANIMAL_KUPUKUPU");
  const Rgb body = Hex(0x7D5BA6), upper = Hex(0xFF8DB5), lower = Hex(0xA97BE3);
  MeshBuilder torso;
  torso.Ellipsoid(body, {0, 0.5f, 0}, {0.08f, 0.32f, 0.08f}, 8, 6);
  torso.Ellipsoid(body, {0, 0.9f, 0.02f}, {0.13f, 0.13f, 0.13f}, 8, 5);
  torso.Eyes({0, 0.9f, 0.02f}, 0.13f, 0.45f, 0.3f);
  torso.Frustum(Darker(body, 0.2), {-0.04f, 1.0f, 0}, {-0.14f, 1.2f, 0.05f}, 0.012f, 0.012f, 5);
  torso.Frustum(Darker(body, 0.2), {0.04f, 1.0f, 0}, {0.14f, 1.2f, 0.05f}, 0.012f, 0.012f, 5);
  // A short stalk down to y = 0 that the torso, whose lowest point is 0.18, overlaps at the top.
  torso.Frustum(body, {0, 0, 0}, {0, 0.2f, 0}, 0.05f, 0.05f, 6);
  b.Part("body", torso);
  int last = -1;
  for (float side : {-1.0f, 1.0f}) {
    MeshBuilder wing;
    wing.Ellipsoid(upper, {side * 0.28f, 0.12f, 0}, {0.26f, 0.22f, 0.02f}, 10, 4);
    wing.Ellipsoid(lower, {side * 0.2f, -0.17f, 0.005f}, {0.17f, 0.15f, 0.02f}, 8, 4);
    wing.Ellipsoid(palette::kWhite, {side * 0.32f, 0.15f, 0.02f}, {0.07f, 0.07f, 0.01f}, 6, 3);
    // The +x side comes second, so `last` ends as the right wing, and that is the part the idle
    // clip turns.
    last = b.Part(side < 0 ? "wing_left" : "wing_right", wing, 1, {side * 0.05f, 0.6f, -0.04f});
  }
  AddClips(b, last, {0, 1, 0}, 35);
  return b.asset;
}

rt::ModelAsset KuraKura() {
  ModelBuilder b("ANIMAL_KURAKURA");
  const Rgb shell = Hex(0x4FAF4A), plate = Hex(0x8ED35A), skin = Hex(0xBEE37A);
  MeshBuilder body;
  body.Ellipsoid(shell, {0, 0.2f, 0}, {0.38f, 0.26f, 0.42f}, 12, 6);
  // Reaches y = 0.48 against the shell's 0.46, so only a shallow cap of the plate shows on top.
  body.Ellipsoid(plate, {0, 0.44f, 0}, {0.16f, 0.04f, 0.18f}, 8, 3);
  for (float x : {-0.22f, 0.22f})
    for (float z : {-0.22f, 0.22f}) body.Ellipsoid(skin, {x * 1.15f, 0.06f, z * 1.15f}, {0.1f, 0.07f, 0.12f}, 6, 4);
  // A flat disc slightly wider than the shell, 0.40 by 0.44 against 0.38 by 0.42, which leaves a
  // dark rim round its lower edge.
  body.Ellipsoid(Darker(shell, 0.15), {0, 0.08f, 0}, {0.4f, 0.05f, 0.44f}, 12, 3);
  b.Part("shell", body);
  MeshBuilder head;
  head.Ellipsoid(skin, {0, 0, 0}, {0.15f, 0.14f, 0.16f}, 8, 5);
  head.Eyes({0, 0.02f, 0}, 0.15f, 0.45f, 0.28f);
  int h = b.Part("head", head, 1, {0, 0.22f, 0.48f});
  AddClips(b, h, {0, 1, 0}, 15);
  return b.asset;
}

// ---- flavours: a round biscuit with a face, wearing its flavour on top ----

enum class Topping { Crystals, Drop, Chunk, Corn, Wedge, Candy, Slice, Skewer, Berry };

rt::ModelAsset Flavour(const char* name, Rgb accent, Topping topping) {
  ModelBuilder b(name);
  const Rgb biscuit = Hex(0xF0AE4E), rim = Hex(0xC97F2F);
  MeshBuilder disc;
  // The axis runs along z, so the cap at b is the side facing +z and gets the biscuit colour,
  // while the edge and the back keep the rim colour.
  disc.Frustum(rim, {0, 0.12f, -0.06f}, {0, 0.12f, 0.07f}, 0.36f, 0.34f, 14, &biscuit);
  // The centre is pushed back to suit a flat face: -0.18 + 0.86 * 0.3 = 0.078 puts the eyes just
  // in front of the cap at 0.07.
  disc.Eyes({0, 0.16f, -0.18f}, 0.3f, 0.4f, 0.2f);
  disc.Ellipsoid(Hex(0xEF4B4B), {0, 0.02f, 0.08f}, {0.07f, 0.035f, 0.02f}, 8, 3);  // smile
  b.Part("disc", disc, 1, {0, 0.3f, 0});
  MeshBuilder feet;
  feet.Ellipsoid(rim, {-0.14f, 0.05f, 0.02f}, {0.08f, 0.05f, 0.11f}, 6, 4);
  feet.Ellipsoid(rim, {0.14f, 0.05f, 0.02f}, {0.08f, 0.05f, 0.11f}, 6, 4);
  b.Part("feet", feet);
  MeshBuilder top;
  // There is no default, so a new topping needs its own case here; without one the part would get
  // a mesh with no triangles.
  switch (topping) {
    case Topping::Crystals:
      // Four cubes 0.07 wide at steps of 0.08, so gaps of 0.01 remain; the odd ones sit 0.02
      // higher.
      for (int i = 0; i < 4; ++i)
        top.Box(accent, {-0.12f + 0.08f * float(i), 0.02f * float(i % 2), 0}, {0.035f, 0.035f, 0.035f});
      break;
    case Topping::Drop:
      top.Ellipsoid(accent, {0, 0.04f, 0}, {0.11f, 0.1f, 0.11f}, 8, 5);
      // The cone starts inside the ball, whose top is at 0.14, and ends in a point at 0.24, which
      // makes the drop shape.
      top.Frustum(accent, {0, 0.1f, 0}, {0, 0.24f, 0}, 0.08f, 0.0f, 8);
      break;
    case Topping::Chunk:
      top.Box(accent, {-0.06f, 0.04f, 0}, {0.07f, 0.05f, 0.06f});
      top.Box(Darker(accent, 0.15), {0.07f, 0.03f, 0.02f}, {0.05f, 0.04f, 0.05f});
      break;
    case Topping::Corn:
      top.Ellipsoid(accent, {0, 0.1f, 0}, {0.07f, 0.14f, 0.07f}, 8, 5);
      top.Ellipsoid(Hex(0x6CC24A), {0.06f, 0.06f, 0}, {0.03f, 0.12f, 0.05f}, 6, 4);
      break;
    case Topping::Wedge:
      // With three segments the frustum is a triangular prism, here tapering along x.
      top.Frustum(accent, {-0.12f, 0.05f, 0}, {0.14f, 0.05f, 0}, 0.08f, 0.02f, 3);
      break;
    case Topping::Candy:
      top.Ellipsoid(accent, {0, 0.06f, 0}, {0.08f, 0.08f, 0.08f}, 8, 5);
      // The wrapper ends start narrow at the ball's surface, 0.08 from its middle, and flare
      // outwards to 0.06.
      top.Frustum(Lighter(accent, 0.4), {-0.08f, 0.06f, 0}, {-0.17f, 0.06f, 0}, 0.0f + 0.01f, 0.06f, 6);
      top.Frustum(Lighter(accent, 0.4), {0.08f, 0.06f, 0}, {0.17f, 0.06f, 0}, 0.01f, 0.06f, 6);
      break;
    case Topping::Slice:
      top.Frustum(accent, {0, 0.04f, -0.12f}, {0, 0.04f, 0.14f}, 0.12f, 0.01f, 3);
      top.Ellipsoid(Hex(0xE0433E), {0, 0.1f, -0.03f}, {0.035f, 0.02f, 0.035f}, 6, 3);
      break;
    case Topping::Skewer:
      top.Frustum(Hex(0xE8C28A), {0, 0, 0}, {0, 0.34f, 0}, 0.012f, 0.012f, 5);
      // The pieces sit at 0.08, 0.16 and 0.24 and are 0.06 tall, which leaves 0.02 of stick
      // showing between them.
      for (int i = 0; i < 3; ++i) top.Box(accent, {0, 0.08f + 0.08f * float(i), 0}, {0.05f, 0.03f, 0.05f});
      break;
    case Topping::Berry:
      top.Ellipsoid(accent, {0, 0.08f, 0}, {0.1f, 0.12f, 0.1f}, 8, 5);
      top.Frustum(Hex(0x3FA448), {0, 0.18f, 0}, {0, 0.24f, 0}, 0.07f, 0.0f, 6);
      break;
  }
  int t = b.Part("topping", top, 1, {0, 0.66f, 0});
  AddClips(b, t, {0, 0, 1}, 12);
  return b.asset;
}

// One function without arguments per flavour, because WriteModels calls each recipe's make with
// none.
rt::ModelAsset Asin() { return Flavour("FLAVOR_ASIN", palette::kWhite, Topping::Crystals); }
rt::ModelAsset Cokelat() { return Flavour("FLAVOR_COKELAT", Hex(0x7A4528), Topping::Chunk); }
rt::ModelAsset JagungManis() { return Flavour("FLAVOR_JAGUNGMANIS", Hex(0xFFD23F), Topping::Corn); }
rt::ModelAsset Keju() { return Flavour("FLAVOR_KEJU", Hex(0xFFC83A), Topping::Wedge); }
rt::ModelAsset Manis() { return Flavour("FLAVOR_MANIS", Hex(0xFF6FA5), Topping::Candy); }
rt::ModelAsset Pizza() { return Flavour("FLAVOR_PIZZA", Hex(0xFFD04A), Topping::Slice); }
rt::ModelAsset SateAyam() { return Flavour("FLAVOR_SATEAYAM", Hex(0xB8672F), Topping::Skewer); }
rt::ModelAsset Stroberi() { return Flavour("FLAVOR_STROBERI", Hex(0xF23F5C), Topping::Berry); }
rt::ModelAsset Susu() { return Flavour("FLAVOR_SUSU", Hex(0xEAF7FF), Topping::Drop); }

// ---- specials ----

rt::ModelAsset Biskuit() {
  ModelBuilder b("BISKUIT");
  const Rgb biscuit = Hex(0xF0AE4E), dark = Hex(0xC97F2F);
  MeshBuilder body;
  body.Box(biscuit, {0, 0.45f, 0}, {0.26f, 0.34f, 0.07f});
  // Nine holes in three rows. Each spans z 0.063 to 0.087, so it is partly sunk in the front at
  // 0.07 and its dark cap stays visible.
  for (float x : {-0.13f, 0.0f, 0.13f})
    for (float y : {0.25f, 0.45f, 0.65f}) body.Ellipsoid(dark, {x, y, 0.075f}, {0.025f, 0.025f, 0.012f}, 6, 3);
  body.Box(dark, {0, 0.08f, 0}, {0.2f, 0.06f, 0.1f});
  b.Part("body", body);
  MeshBuilder face;
  face.Eyes({0, 0, -0.1f}, 0.2f, 0.6f, 0.3f);
  int f = b.Part("face", face, 1, {0, 0.88f, 0.06f});
  AddClips(b, f, {0, 0, 1}, 8);
  return b.asset;
}

rt::ModelAsset Pemo() {
  ModelBuilder b("PEMO");
  const Rgb orange = Hex(0xFF9B38), cream = Hex(0xFFF5DD), hat = Hex(0xEF4B4B);
  MeshBuilder body;
  body.Ellipsoid(orange, {0, 0.38f, 0}, {0.3f, 0.36f, 0.28f}, 12, 7);
  // The belly reaches z = 0.30 where the body ends at about 0.28, so the cream patch stands out in
  // front only.
  body.Ellipsoid(cream, {0, 0.32f, 0.16f}, {0.2f, 0.22f, 0.14f}, 10, 5);
  body.Ellipsoid(Darker(orange, 0.2), {-0.13f, 0.03f, 0.05f}, {0.09f, 0.05f, 0.12f}, 6, 4);
  body.Ellipsoid(Darker(orange, 0.2), {0.13f, 0.03f, 0.05f}, {0.09f, 0.05f, 0.12f}, 6, 4);
  body.Eyes({0, 0.55f, -0.02f}, 0.24f, 0.42f, 0.26f);
  b.Part("body", body);
  MeshBuilder cap;
  // The hat's origin is the middle of its base, 0.04 below the top of the body, so it rocks about
  // its seat and the rim stays sunk in.
  cap.Frustum(hat, {0, 0, 0}, {0, 0.26f, 0}, 0.17f, 0.0f, 10);
  cap.Ellipsoid(palette::kYellow, {0, 0.27f, 0}, {0.05f, 0.05f, 0.05f}, 6, 4);
  int c = b.Part("hat", cap, 1, {0, 0.7f, 0});
  for (float side : {-1.0f, 1.0f}) {
    MeshBuilder arm;
    arm.Ellipsoid(orange, {side * 0.08f, -0.08f, 0}, {0.07f, 0.14f, 0.07f}, 6, 4);
    b.Part(side < 0 ? "arm_left" : "arm_right", arm, 1, {side * 0.3f, 0.45f, 0.02f});
  }
  AddClips(b, c, {0, 0, 1}, 10);
  return b.asset;
}

rt::ModelAsset Black() {
  ModelBuilder b("BLACK");
  const Rgb shadow = Hex(0x2B2430), glow = Hex(0xFFD23F);
  MeshBuilder body;
  body.Ellipsoid(shadow, {0, 0.36f, 0}, {0.3f, 0.36f, 0.3f}, 10, 6);
  body.Frustum(shadow, {0, 0.65f, 0}, {0.05f, 0.95f, -0.05f}, 0.12f, 0.0f, 8);
  for (float side : {-1.0f, 1.0f})
    body.Ellipsoid(glow, {side * 0.11f, 0.45f, 0.27f}, {0.06f, 0.04f, 0.03f}, 6, 3);
  b.Part("body", body);
  MeshBuilder orbit;
  // The cubes lie on opposite sides of the y axis and their part is centred on it, so turning the
  // part carries them round the body. Their inner faces, at 0.34 and 0.35, clear the body's radius
  // of 0.30.
  orbit.Box(Hex(0xA06BDE), {0.38f, 0, 0}, {0.04f, 0.04f, 0.04f});
  orbit.Box(Hex(0xA06BDE), {-0.38f, 0.1f, 0}, {0.03f, 0.03f, 0.03f});
  int o = b.Part("sparks", orbit, 1, {0, 0.4f, 0});
  // The idle curve swings 90 degrees to one side and then to the other, so the cubes move back and
  // forth along an arc.
  AddClips(b, o, {0, 1, 0}, 90);
  return b.asset;
}

// ---- thrown biscuits: flat golden biscuits in the animals' shapes, icing of the animal's
// colour on the face, lying face towards -z ----

struct BiscuitBlob {
  // Centre and radii; the centre's y is measured from the biscuit's middle, which AnimalBiscuit
  // places at 0.5.
  float x, y, rx, ry;  // on the biscuit's face, design units
};

rt::ModelAsset AnimalBiscuit(const char* name, Rgb icing, std::initializer_list<BiscuitBlob> blobs) {
  // No clips are added here, so the manifest shows an empty clip list for these models.
  ModelBuilder b(name);
  const Rgb biscuit = Hex(0xF0AE4E), dark = Hex(0xC97F2F);
  MeshBuilder body;
  bool first = true;
  for (const BiscuitBlob& p : blobs) {
    // The blobs share one thickness and overlap, so together they read as a single flat outline.
    body.Ellipsoid(biscuit, {p.x, p.y + 0.5f, 0}, {p.rx, p.ry, 0.09f}, 12, 5);
    // The first blob is the body: it carries the icing and the docking holes.
    if (!first) continue;
    first = false;
    // The icing reaches z = -0.10, past the biscuit's -0.09, so it shows on the -z side only.
    body.Ellipsoid(icing, {p.x, p.y + 0.5f, -0.06f}, {p.rx * 0.62f, p.ry * 0.62f, 0.04f}, 12, 4);
    // The holes reach -0.107 and so stand out from the icing. Their spacing follows the body's
    // width: for a radius of 0.32 they are 0.096 apart.
    for (float dx : {-0.3f, 0.0f, 0.3f})
      body.Ellipsoid(dark, {p.x + dx * p.rx, p.y + 0.5f, -0.095f}, {0.025f, 0.025f, 0.012f}, 6, 3);
  }
  b.Part("biscuit", body);
  return b.asset;
}

// The order of the blobs matters here and in the functions below: the first is the body and gets
// the icing, the rest are plain biscuit.
rt::ModelAsset BiscuitBebek() {
  return AnimalBiscuit("BISCUIT_BEBEK", Hex(0xFFD43B),
                       {{0, -0.08f, 0.32f, 0.24f}, {0.2f, 0.2f, 0.16f, 0.15f}, {0.38f, 0.18f, 0.1f, 0.05f}});
}
rt::ModelAsset BiscuitGajah() {
  return AnimalBiscuit("BISCUIT_GAJAH", Hex(0x8EC9F0),
                       {{0, 0, 0.3f, 0.28f}, {-0.3f, 0.08f, 0.16f, 0.22f}, {0.3f, 0.08f, 0.16f, 0.22f},
                        {0, -0.3f, 0.08f, 0.16f}});
}
rt::ModelAsset BiscuitIkan() {
  // The two small blobs at x = 0.36, one above and one below the middle, form the forked tail.
  return AnimalBiscuit("BISCUIT_IKAN", Hex(0xFF8A2A),
                       {{-0.05f, 0, 0.34f, 0.2f}, {0.36f, 0.08f, 0.1f, 0.13f}, {0.36f, -0.08f, 0.1f, 0.13f}});
}
rt::ModelAsset BiscuitKupuKupu() {
  return AnimalBiscuit("BISCUIT_KUPUKUPU", Hex(0xFF7EB6),
                       {{0, 0, 0.1f, 0.3f}, {-0.24f, 0.12f, 0.2f, 0.17f}, {0.24f, 0.12f, 0.2f, 0.17f},
                        {-0.2f, -0.16f, 0.15f, 0.12f}, {0.2f, -0.16f, 0.15f, 0.12f}});
}
rt::ModelAsset BiscuitKuraKura() {
  return AnimalBiscuit("BISCUIT_KURAKURA", Hex(0x6CC24A),
                       {{0, 0, 0.3f, 0.24f}, {0, 0.3f, 0.1f, 0.09f}, {-0.26f, 0.18f, 0.08f, 0.06f},
                        {0.26f, 0.18f, 0.08f, 0.06f}, {-0.26f, -0.18f, 0.08f, 0.06f}, {0.26f, -0.18f, 0.08f, 0.06f}});
}

}  // namespace

// The name is both the file name and the manifest key, so it must be unique: a second entry would
// overwrite the first. The builder functions set the asset's own name separately, so a rename has
// to be made in both places.
std::vector<ModelRecipe> AllModels() {
  return {
      {"ANIMAL_BEBEK", "the duck: round yellow body, beak, flapping wings", Bebek},
      {"ANIMAL_GAJAH", "the elephant: pale blue, trunk, waving ears", Gajah},
      {"ANIMAL_IKAN", "the fish: orange body leaping from a splash, wagging tail", Ikan},
      {"ANIMAL_KUPUKUPU", "the butterfly: pink and purple wings that beat", KupuKupu},
      {"ANIMAL_KURAKURA", "the turtle: green shell, nodding head", KuraKura},
      {"FLAVOR_ASIN", "salty biscuit: salt crystals on top", Asin},
      {"BISKUIT", "the plain biscuit, standing, with docking holes", Biskuit},
      {"FLAVOR_COKELAT", "chocolate biscuit: chocolate chunks on top", Cokelat},
      {"FLAVOR_JAGUNGMANIS", "sweet-corn biscuit: a corn cob on top", JagungManis},
      {"FLAVOR_KEJU", "cheese biscuit: a cheese wedge on top", Keju},
      {"FLAVOR_MANIS", "sweet biscuit: a wrapped candy on top", Manis},
      {"FLAVOR_PIZZA", "pizza biscuit: a pizza slice on top", Pizza},
      {"FLAVOR_SATEAYAM", "chicken-satay biscuit: a satay skewer on top", SateAyam},
      {"FLAVOR_STROBERI", "strawberry biscuit: a strawberry on top", Stroberi},
      {"FLAVOR_SUSU", "milk biscuit: a milk drop on top", Susu},
      {"PEMO", "the mascot: orange, cream belly, red party hat", Pemo},
      {"BLACK", "the shadow card's character: dark, glowing eyes, circling sparks", Black},
      {"BISCUIT_BEBEK", "thrown duck-shaped biscuit, yellow icing", BiscuitBebek},
      {"BISCUIT_GAJAH", "thrown elephant-shaped biscuit, blue icing", BiscuitGajah},
      {"BISCUIT_IKAN", "thrown fish-shaped biscuit, orange icing", BiscuitIkan},
      {"BISCUIT_KUPUKUPU", "thrown butterfly-shaped biscuit, pink icing", BiscuitKupuKupu},
      {"BISCUIT_KURAKURA", "thrown turtle-shaped biscuit, green icing", BiscuitKuraKura},
  };
}

void WriteModels(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  nlohmann::ordered_json manifest = nlohmann::ordered_json::object();
  for (const auto& recipe : AllModels()) {
    rt::ModelAsset model = recipe.make();
    std::string error;
    const std::string file = recipe.name + ".gltf";
    // The writer reports failure through its return value and the error text; turning that into an
    // exception stops the run before the manifest is written.
    if (!rt::SaveGltfModel(model, dir / file, &error)) throw std::runtime_error(error);
    std::size_t triangles = 0;
    // Each mesh belongs to exactly one part, so adding up the meshes gives the number of triangles
    // in the whole figure.
    for (const auto& m : model.meshes) triangles += m->TriangleCount();
    nlohmann::ordered_json clips = nlohmann::ordered_json::array();
    for (const auto& c : model.clips) clips.push_back(c.name);
    manifest[recipe.name] = {{"file", file}, {"triangles", triangles}, {"clips", clips}};
  }
  // Written after all models are saved, so its entries describe files that exist. The test after
  // the write also catches a failed open.
  std::ofstream f(dir / "manifest.json", std::ios::binary | std::ios::trunc);
  f << manifest.dump(2) << "\n";
  if (!f) throw std::runtime_error("cannot write " + (dir / "manifest.json").string());
}

}  // namespace artgen
