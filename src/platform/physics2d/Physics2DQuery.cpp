// Point and ray queries against the broad-phase.
#include <box2d/box2d.h>

#include <cmath>

#include "platform/physics2d/Physics2DInternal.h"

namespace rt {

namespace {

// Answers point and ray queries by handing Box2D a callback object that gathers one result, which
// the Physics2D method then turns into a shape handle. Both callbacks apply the same filter first:
// sensors count only on request, and the fixture's category must share a bit with the query's
// mask. A disabled shape has no fixtures, so neither query can find it.
bool Passes(b2Fixture* fixture, const QueryFilter& filter) {
  if (!filter.includeSensors && fixture->IsSensor()) return false;
  return (fixture->GetFilterData().categoryBits & filter.maskBits) != 0;
}

class PointQuery final : public b2QueryCallback {
 public:
  PointQuery(b2Vec2 point, const QueryFilter& filter) : point_(point), filter_(filter) {}
  bool ReportFixture(b2Fixture* fixture) override {
    if (Passes(fixture, filter_) && fixture->TestPoint(point_)) {
      const std::uint32_t slot = ShapeSlotOf(fixture);
      // The lowest slot wins, so the answer does not depend on the order in which the tree is
      // visited.
      if (!found || slot < best) best = slot;
      found = true;
    }
    return true;
  }
  bool found = false;
  std::uint32_t best = 0;

 private:
  b2Vec2 point_;
  QueryFilter filter_;
};

class ClosestRay final : public b2RayCastCallback {
 public:
  explicit ClosestRay(const QueryFilter& filter) : filter_(filter) {}
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    if (!Passes(fixture, filter_)) return -1.0f;  // ignore and go on
    // Overwriting without comparing is enough, because returning the fraction below clips the ray
    // to each accepted hit.
    hit = fixture;
    hitPoint = point;
    hitNormal = normal;
    hitFraction = fraction;
    return fraction;  // only closer hits from now on
  }
  b2Fixture* hit = nullptr;
  b2Vec2 hitPoint{0.0f, 0.0f};
  b2Vec2 hitNormal{0.0f, 0.0f};
  float hitFraction = 0.0f;

 private:
  QueryFilter filter_;
};

}  // namespace

ShapeId Physics2D::OverlapPoint(Float2 point, const QueryFilter& filter) const {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return {};
  const b2Vec2 p(point.x, point.y);
  b2AABB box;
  // The small box only gathers candidates; TestPoint makes the exact decision.
  box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
  PointQuery query(p, filter);
  impl_->world->QueryAABB(&query, box);
  return query.found ? impl_->ShapeHandle(query.best) : ShapeId{};
}

RayHit2D Physics2D::CastRayClosest(Float2 origin, Float2 translation, const QueryFilter& filter) const {
  const float length2 = translation.x * translation.x + translation.y * translation.y;
  // Written as a negated test so that NaN is refused along with zero length.
  if (!(length2 > 0.0f) || !std::isfinite(length2) || !std::isfinite(origin.x) || !std::isfinite(origin.y)) {
    return {};
  }
  ClosestRay ray(filter);
  const b2Vec2 p1(origin.x, origin.y);
  impl_->world->RayCast(&ray, p1, p1 + b2Vec2(translation.x, translation.y));
  if (ray.hit == nullptr) return {};
  // The fraction is relative to the translation: a hit 4 m along (10, 0) gives 0.4.
  return RayHit2D{impl_->ShapeHandle(ShapeSlotOf(ray.hit)), {ray.hitPoint.x, ray.hitPoint.y},
                  {ray.hitNormal.x, ray.hitNormal.y}, ray.hitFraction};
}

}  // namespace rt
