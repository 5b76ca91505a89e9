// Contact recording: Box2D's listener calls are turned into per-shape-pair events and
// buffered; user code only sees them after Step returns.
#include <box2d/box2d.h>

#include <algorithm>

#include "platform/physics2d/Physics2DInternal.h"

namespace rt {

namespace {

Float2 ToFloat2(const b2Vec2& v) { return {v.x, v.y}; }

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

bool SamePair(ShapeId a1, ShapeId b1, ShapeId a2, ShapeId b2) {
  return (a1 == a2 && b1 == b2) || (a1 == b2 && b1 == a2);
}

class ContactRecorder final : public b2ContactListener {
 public:
  explicit ContactRecorder(Physics2D::Impl& impl) : impl_(impl) {}

  // Called before the solver of the sub-step (or TOI sub-step) runs, so the bodies still
  // have their velocities of the moment of impact.
  void BeginContact(b2Contact* contact) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    const bool sensor = fa->IsSensor() || fb->IsSensor();
    Float2 point;
    Float2 normal;
    Float2 relative;
    if (!sensor) {
      b2WorldManifold wm;
      contact->GetWorldManifold(&wm);
      const int count = contact->GetManifold()->pointCount;
      b2Vec2 p(0.0f, 0.0f);
      for (int i = 0; i < count; ++i) p += wm.points[i];
      if (count > 0) p *= 1.0f / static_cast<float>(count);
      const b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(p);
      const b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(p);
      point = ToFloat2(p);
      normal = ToFloat2(wm.normal);
      relative = ToFloat2(vb - va);
    }
    impl_.OnFixturesBegin(fa, fb, sensor, point, normal, relative);
  }

  // One-way shapes let through whatever is not above their top at this moment; Box2D asks
  // again on every step, so a body that has risen clear of the top is held from then on.
  void PreSolve(b2Contact* contact, const b2Manifold*) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    const bool aOneWay = impl_.shapes[ShapeSlotOf(fa)].def.oneWay;
    const bool bOneWay = impl_.shapes[ShapeSlotOf(fb)].def.oneWay;
    if (aOneWay == bOneWay) return;
    b2Fixture* platform = aOneWay ? fa : fb;
    b2Fixture* other = aOneWay ? fb : fa;
    const int platformChild = aOneWay ? contact->GetChildIndexA() : contact->GetChildIndexB();
    const int otherChild = aOneWay ? contact->GetChildIndexB() : contact->GetChildIndexA();
    b2AABB top, visitor;
    platform->GetShape()->ComputeAABB(&top, platform->GetBody()->GetTransform(), platformChild);
    other->GetShape()->ComputeAABB(&visitor, other->GetBody()->GetTransform(), otherChild);
    constexpr float kTolerance = 0.05f;  // metres of sinking in that still count as on top
    if (visitor.lowerBound.y < top.upperBound.y - kTolerance) contact->SetEnabled(false);
  }

  void EndContact(b2Contact* contact) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    impl_.OnFixturesEnd(fa, fb, fa->IsSensor() || fb->IsSensor());
  }

 private:
  Physics2D::Impl& impl_;
};

}  // namespace

std::unique_ptr<b2ContactListener, B2ListenerDeleter> MakeContactRecorder(Physics2D::Impl& impl) {
  return std::unique_ptr<b2ContactListener, B2ListenerDeleter>(new ContactRecorder(impl));
}

void Physics2D::Impl::OnFixturesBegin(b2Fixture* a, b2Fixture* b, bool sensor, Float2 point,
                                      Float2 normal, Float2 relativeVelocity) {
  const std::uint32_t sa = ShapeSlotOf(a);
  const std::uint32_t sb = ShapeSlotOf(b);
  if (++touching[PairKey(sa, sb)] != 1) return;  // another edge of the same pair already touches
  const ShapeId ida = ShapeHandle(sa);
  const ShapeId idb = ShapeHandle(sb);
  if (!sensor) {
    contactBegin.push_back(ContactBeginEvent{ida, idb, shapes[sa].def.userData, shapes[sb].def.userData,
                                             point, normal, relativeVelocity});
    return;
  }
  // A pair that ended between steps and touches again now has not changed: drop both.
  for (std::size_t i = 0; i < preStepSensorEnds; ++i) {
    if (!cancelledSensorEnds[i] && SamePair(sensorEnd[i].sensorShape, sensorEnd[i].visitorShape, ida, idb)) {
      cancelledSensorEnds[i] = true;
      return;
    }
  }
  const bool aIsSensor = a->IsSensor();
  const std::uint32_t sensorSlot = aIsSensor ? sa : sb;
  const std::uint32_t visitorSlot = aIsSensor ? sb : sa;
  sensorBegin.push_back(SensorBeginEvent{ShapeHandle(sensorSlot), ShapeHandle(visitorSlot),
                                         shapes[sensorSlot].def.userData, shapes[visitorSlot].def.userData});
}

void Physics2D::Impl::OnFixturesEnd(b2Fixture* a, b2Fixture* b, bool sensor) {
  const std::uint32_t sa = ShapeSlotOf(a);
  const std::uint32_t sb = ShapeSlotOf(b);
  const auto it = touching.find(PairKey(sa, sb));
  if (it == touching.end()) return;
  if (--it->second != 0) return;
  touching.erase(it);
  if (!sensor) {
    const ContactEndEvent e{ShapeHandle(sa), ShapeHandle(sb), shapes[sa].def.userData, shapes[sb].def.userData};
    (stepping ? contactEnd : pendingContactEnd).push_back(e);
    return;
  }
  const bool aIsSensor = a->IsSensor();
  const std::uint32_t sensorSlot = aIsSensor ? sa : sb;
  const std::uint32_t visitorSlot = aIsSensor ? sb : sa;
  const SensorEndEvent e{ShapeHandle(sensorSlot), ShapeHandle(visitorSlot), shapes[sensorSlot].def.userData,
                         shapes[visitorSlot].def.userData};
  (stepping ? sensorEnd : pendingSensorEnd).push_back(e);
}

void Physics2D::Impl::BeginStepEvents() {
  contactBegin.clear();
  sensorBegin.clear();
  contactEnd.swap(pendingContactEnd);
  pendingContactEnd.clear();
  sensorEnd.swap(pendingSensorEnd);
  pendingSensorEnd.clear();
  preStepSensorEnds = sensorEnd.size();
  cancelledSensorEnds.assign(preStepSensorEnds, false);
}

void Physics2D::Impl::EndStepEvents() {
  if (std::find(cancelledSensorEnds.begin(), cancelledSensorEnds.end(), true) != cancelledSensorEnds.end()) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < sensorEnd.size(); ++i) {
      if (i < preStepSensorEnds && cancelledSensorEnds[i]) continue;
      sensorEnd[out++] = sensorEnd[i];
    }
    sensorEnd.resize(out);
  }
  preStepSensorEnds = 0;
  cancelledSensorEnds.clear();
}

}  // namespace rt
