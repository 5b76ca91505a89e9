#pragma once
// Animation state machine: data-driven states that play clips, entered by name or through
// triggers, with behaviours told when their state is entered and left (the hook that game
// code uses to announce animations), and a clip override table.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/Component.h"

namespace rt {

// Keyframes of one part's position, rotation or scale, the part named by its path of
// object names below the animator's object ("body/head"; empty: the animator's own object).
// Values between keys are interpolated linearly (rotations: spherical blend of quaternions,
// the shorter way round); before the first key and after the last the end
// values hold.
struct TransformCurve {
  enum class Property { Position, Rotation, Scale };
  std::string path;
  Property property = Property::Position;
  std::vector<float> times;                   // seconds, ascending
  std::vector<std::array<float, 4>> values;   // x, y, z (and w for rotations)
};

struct AnimationClip {
  AnimationClip() = default;
  AnimationClip(std::string name_, float length_ = 1, bool loop_ = false, std::vector<TransformCurve> curves_ = {})
      : name(std::move(name_)), length(length_), loop(loop_), curves(std::move(curves_)) {}
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::vector<TransformCurve> curves;  // none: a clip that only times its state
};

// The clip's curves at `time` seconds (wrapped for a looping clip), applied to the parts
// below `root`; parts that cannot be found are skipped.
void SampleClip(const AnimationClip& clip, float time, Transform& root);

struct AnimatorState {
  std::string name;
  std::string tag;
  AnimationClip clip;
  float speed = 1;
  // Entered when a clip that does not loop has played to its end; empty: hold the last frame.
  std::string next;
};

// Leaves `from` (any state when empty) for `to` when `trigger` is set.
struct AnimatorTransition {
  std::string from;
  std::string to;
  std::string trigger;
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // the first state when empty
  const AnimatorState* FindState(std::string_view name) const;
};

struct AnimatorStateInfo {
  std::string name;
  std::string tag;
  std::string clip;       // the clip that plays, after overrides
  float length = 0;       // seconds, after overrides
  float normalizedTime = 0;  // 0 at entry, 1 at the clip's end (grows on with loops)
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
  bool IsTag(std::string_view t) const { return tag == t; }
};

class Animator;

// Attached to a state; told when the animator enters and leaves it.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) {}
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state) {}
};

class Animator : public Component {
 public:
  float speed = 1;

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }

  // Enters a state by its name (or, failing that, by the name of the clip it plays) and
  // plays it from the start; a state that is playing already restarts.
  bool Play(std::string_view stateName);
  void SetTrigger(std::string_view trigger);
  void ResetTrigger(std::string_view trigger);
  bool HasState(std::string_view stateName) const;

  // Override table: the named clip is replaced, wherever a state plays it.
  void SetClipOverride(const std::string& originalClip, AnimationClip replacement);
  void ClearClipOverrides();

  void AddBehaviour(const std::string& stateName, std::shared_ptr<StateMachineBehaviour> behaviour);
  template <class T>
  std::vector<T*> GetBehaviours() const {
    std::vector<T*> out;
    for (auto& [state, list] : behaviours_)
      for (auto& b : list)
        if (auto* p = dynamic_cast<T*>(b.get())) out.push_back(p);
    return out;
  }

  bool HasCurrentState() const { return current_ != nullptr; }
  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;

  // Enabling enters the default state; the machine restarts on every activation.
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // Advances by dt seconds (Update calls this with the frame's delta time).
  void Advance(float dt);

 private:
  void Enter(const AnimatorState& state);
  const AnimationClip& EffectiveClip(const AnimatorState& state) const;
  std::shared_ptr<const AnimatorController> controller_;
  const AnimatorState* current_ = nullptr;
  float time_ = 0;  // seconds in the current state
  std::set<std::string, std::less<>> triggers_;
  std::map<std::string, AnimationClip, std::less<>> overrides_;
  std::map<std::string, std::vector<std::shared_ptr<StateMachineBehaviour>>, std::less<>> behaviours_;
};

}  // namespace rt
