/*
 * Turns life-cycle calls into lines of text that a test can compare as one ordered list. Recorders
 * append "name.Step" to a Journal they hold by reference, so the journal must outlive them. The
 * fixture supplies such a journal with an engine, a driver and a scene that is ready for objects.
 */
#pragma once
// Test components that record their life-cycle steps into a shared log.
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/HeadlessDriver.h"

struct Journal {
  std::vector<std::string> entries;
  void Add(std::string s) { entries.push_back(std::move(s)); }
  std::size_t CountOf(const std::string& s) const {
    std::size_t n = 0;
    for (auto& e : entries) n += e == s;
    return n;
  }
};

class Recorder : public rt::Component {
 public:
  // With frameSteps false, the three per-frame methods go to the base class and leave no entry, so
  // running more frames does not change the list.
  Recorder(Journal& j, std::string name, bool frameSteps = true) : j_(j), n_(std::move(name)), frameSteps_(frameSteps) {}
  void Awake() override { j_.Add(n_ + ".Awake"); }
  void OnEnable() override { j_.Add(n_ + ".OnEnable"); }
  void Start() override { j_.Add(n_ + ".Start"); }
  void FixedUpdate() override { frameSteps_ ? j_.Add(n_ + ".FixedUpdate") : Component::FixedUpdate(); }
  void Update() override { frameSteps_ ? j_.Add(n_ + ".Update") : Component::Update(); }
  void LateUpdate() override { frameSteps_ ? j_.Add(n_ + ".LateUpdate") : Component::LateUpdate(); }
  void OnDisable() override { j_.Add(n_ + ".OnDisable"); }
  void OnDestroy() override { j_.Add(n_ + ".OnDestroy"); }

 private:
  Journal& j_;
  std::string n_;
  bool frameSteps_;
};

// A runtime with one empty scene "Main" loaded.
struct RuntimeFixture {
  Journal j;  // outlives the runtime, whose shutdown still records steps
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  rt::Scene* scene = nullptr;
  RuntimeFixture() {
    engine.scenes().Register("Main", [](rt::Scene&) {});
    engine.scenes().LoadScene("Main");
    driver.Step();
    // Looked up after the frame that follows LoadScene, so tests can use the pointer at once.
    scene = engine.scenes().GetSceneByName("Main");
  }
};
