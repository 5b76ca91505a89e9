#pragma once
// A runtime with one empty scene "Main" loaded, stepped at fixed 1/60 s frames.
#include "platform/runtime/Engine.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/runtime/Log.h"

struct SceneFixture {
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  rt::Scene* scene = nullptr;
  SceneFixture() {
    rt::Log::Clear();
    engine.scenes().Register("Main", [](rt::Scene&) {});
    engine.scenes().LoadScene("Main");
    driver.Step();
    scene = engine.scenes().GetSceneByName("Main");
  }
  rt::GameObject& Make(const char* name, rt::Vec3 at = {}) {
    auto& o = scene->CreateObject(name);
    o.transform().SetPosition(at);
    return o;
  }
};
