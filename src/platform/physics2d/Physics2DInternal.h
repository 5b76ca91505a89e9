#pragma once
// Private to the physics2d sources: the slot tables behind the public handles and the
// per-step event buffers. Box2D types are only forward-declared here; the .cpp files
// include Box2D themselves.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Physics2DBody.h"
#include "platform/physics2d/Physics2DShape.h"

class b2World;
class b2Body;
class b2Fixture;
class b2ContactListener;

namespace rt {

inline constexpr float kDegToRad2D = 3.14159265358979323846f / 180.0f;
inline constexpr float kRadToDeg2D = 180.0f / 3.14159265358979323846f;

struct BodySlot {
  b2Body* body = nullptr;  // null while the slot is free
  std::uint16_t generation = 1;
  std::uint64_t userData = 0;
  std::vector<std::uint32_t> shapes;  // shape slots, creation order
};

enum class ShapeKind : std::uint8_t { Box, Circle, EdgeLoop };

struct ShapeSlot {
  bool alive = false;
  std::uint16_t generation = 1;
  std::uint32_t body = 0;  // body slot
  ShapeKind kind = ShapeKind::Box;
  ShapeDef def;
  BoxGeometry box;
  CircleGeometry circle;
  std::vector<Float2> loop;  // cleaned loop points, not repeating the first
  // Box2D fixtures of the shape (one, or one per loop edge); empty while disabled.
  std::vector<b2Fixture*> fixtures;
};

struct B2WorldDeleter {
  void operator()(b2World* world) const;
};
struct B2ListenerDeleter {
  void operator()(b2ContactListener* listener) const;
};

struct Physics2D::Impl {
  explicit Impl(const WorldDef& def);
  ~Impl();

  std::uint16_t world0 = 0;
  WorldDef def;
  std::unique_ptr<b2World, B2WorldDeleter> world;
  std::unique_ptr<b2ContactListener, B2ListenerDeleter> listener;

  std::vector<BodySlot> bodies;
  std::vector<std::uint32_t> freeBodies;
  std::vector<ShapeSlot> shapes;
  std::vector<std::uint32_t> freeShapes;
  int bodyCount = 0;
  int shapeCount = 0;

  // Events of the last Step, as handed out.
  std::vector<ContactBeginEvent> contactBegin;
  std::vector<ContactEndEvent> contactEnd;
  std::vector<SensorBeginEvent> sensorBegin;
  std::vector<SensorEndEvent> sensorEnd;
  // End events raised between steps, delivered with the next Step.
  std::vector<ContactEndEvent> pendingContactEnd;
  std::vector<SensorEndEvent> pendingSensorEnd;
  // Leading entries of sensorEnd that came from pendingSensorEnd during the current Step,
  // and which of them were cancelled by the pair beginning again.
  std::size_t preStepSensorEnds = 0;
  std::vector<bool> cancelledSensorEnds;
  bool stepping = false;

  // Touching fixture pairs per shape pair (key: lower slot << 32 | higher slot). A pair's
  // begin event goes out when its count leaves 0, the end event when it returns to 0.
  std::unordered_map<std::uint64_t, std::uint32_t> touching;

  BodySlot* Body(BodyId id);
  const BodySlot* Body(BodyId id) const;
  ShapeSlot* Shape(ShapeId id);
  const ShapeSlot* Shape(ShapeId id) const;
  BodyId BodyHandle(std::uint32_t slot) const;
  ShapeId ShapeHandle(std::uint32_t slot) const;

  // Builds the Box2D fixtures of an enabled shape on its body.
  void CreateFixtures(std::uint32_t shapeSlot);
  // Destroys them; Box2D reports the end of their touching pairs.
  void DestroyFixtures(std::uint32_t shapeSlot);
  // Wakes sleeping bodies near a body that appeared or moved, so that their pairs are
  // evaluated in the next Step.
  void WakeAround(b2Body* body);

  // Contact listener entry points (Physics2DEvents.cpp).
  void OnFixturesBegin(b2Fixture* a, b2Fixture* b, bool sensor, Float2 point, Float2 normal,
                       Float2 relativeVelocity);
  void OnFixturesEnd(b2Fixture* a, b2Fixture* b, bool sensor);
  void BeginStepEvents();
  void EndStepEvents();
};

std::unique_ptr<b2ContactListener, B2ListenerDeleter> MakeContactRecorder(Physics2D::Impl& impl);

struct Physics2DAccess {
  static Physics2D::Impl& Get(Physics2D& world) { return *world.impl_; }
  static const Physics2D::Impl& Get(const Physics2D& world) { return *world.impl_; }
};

// Slot index stored in b2Fixture user data.
std::uint32_t ShapeSlotOf(b2Fixture* fixture);

}  // namespace rt
