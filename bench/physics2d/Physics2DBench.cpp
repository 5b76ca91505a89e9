// Cost of one 0.02 s physics step at the sizes the games use and well beyond.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Physics2DBody.h"
#include "platform/physics2d/Physics2DShape.h"

namespace {

using namespace rt;

constexpr float kStep = 0.02f;

ShapeId AddWalls(Physics2D& world, float left, float bottom, float right, float top) {
  const BodyId body = CreateBody(world, BodyDef{});
  const Float2 points[] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}, {left, bottom}};
  return CreateEdgeLoopShape(world, body, ShapeDef{}, EdgeLoopGeometry{points});
}

// Elastic circles in a closed box without gravity: they never settle or sleep, so every
// step costs the same.
void BM_StepCirclesInBox(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  WorldDef def;
  def.gravity = {0, 0};
  Physics2D world(def);
  const float half = count <= 100 ? 5.0f : 12.0f;
  AddWalls(world, -half, -half, half, half);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-half + 0.5f, half - 0.5f);
  std::uniform_real_distribution<float> vel(-4.0f, 4.0f);
  ShapeDef ball;
  ball.restitution = 1.0f;
  ball.friction = 0.0f;
  for (int i = 0; i < count; ++i) {
    BodyDef bd;
    bd.type = BodyType::Dynamic;
    bd.position = {pos(rng), pos(rng)};
    bd.linearVelocity = {vel(rng), vel(rng)};
    CreateCircleShape(world, CreateBody(world, bd), ball, CircleGeometry{0.15f, {}});
  }
  for (int i = 0; i < 50; ++i) world.Step(kStep);  // let initial overlaps resolve
  std::size_t events = 0;
  for (auto _ : state) {
    world.Step(kStep);
    events += world.ContactBeginEvents().size();
  }
  state.counters["contact_begins_per_step"] =
      benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StepCirclesInBox)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The paddle-ball game's field: one ball, screen-edge walls, a kinematic paddle, a bottom
// strip, a coin and an obstacle, and a few sensors.
void BM_StepPaddleBallField(benchmark::State& state) {
  WorldDef def;
  def.gravity = {0, 0};
  Physics2D world(def);
  AddWalls(world, -2.7f, -4.8f, 2.7f, 4.8f);
  AddWalls(world, -2.7f, -4.8f, 2.7f, -4.6f);  // bottom strip
  ShapeDef solid;
  solid.friction = 0.0f;
  BodyDef paddleDef;
  paddleDef.type = BodyType::Kinematic;
  paddleDef.position = {0, -4.0f};
  paddleDef.linearVelocity = {1.5f, 0};
  const BodyId paddle = CreateBody(world, paddleDef);
  CreateBoxShape(world, paddle, solid, BoxGeometry{{0.6f, 0.1f}, {}, 0});
  for (const Float2 p : {Float2{-1.0f, 1.0f}, Float2{1.2f, 2.0f}}) {  // coin, obstacle
    BodyDef bd;
    bd.position = p;
    CreateCircleShape(world, CreateBody(world, bd), solid, CircleGeometry{0.3f, {}});
  }
  ShapeDef sensor;
  sensor.isSensor = true;
  for (const Float2 p : {Float2{-1.5f, -1.0f}, Float2{0.0f, 0.0f}, Float2{1.5f, 3.0f}}) {
    BodyDef bd;
    bd.position = p;
    CreateBoxShape(world, CreateBody(world, bd), sensor, BoxGeometry{{0.5f, 0.5f}, {}, 0});
  }
  BodyDef ballDef;
  ballDef.type = BodyType::Dynamic;
  ballDef.linearVelocity = {2.2f, 4.5f};
  ShapeDef ball;
  ball.restitution = 1.0f;
  ball.friction = 0.0f;
  CreateCircleShape(world, CreateBody(world, ballDef), ball, CircleGeometry{0.2f, {}});

  int tick = 0;
  for (auto _ : state) {
    if (++tick % 100 == 0) {  // the paddle goes back and forth
      const Float2 v = BodyGetLinearVelocity(world, paddle);
      BodySetLinearVelocity(world, paddle, {-v.x, 0});
    }
    world.Step(kStep);
    benchmark::DoNotOptimize(world.ContactBeginEvents().size());
  }
}
BENCHMARK(BM_StepPaddleBallField)->Unit(benchmark::kMicrosecond);

}  // namespace
