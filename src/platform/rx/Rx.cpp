#include "platform/rx/Rx.h"

#include "platform/runtime/Engine.h"

namespace rx {
namespace {
// Keeps a timer alive; the runtime drops the timer once this lifeline is gone.
struct Lifeline : rt::Object {};

void ScheduleTick(const std::shared_ptr<Lifeline>& life, float seconds, std::shared_ptr<std::int64_t> count,
                  Observer<std::int64_t> o, bool repeat) {
  std::weak_ptr<Lifeline> weak = life;
  rt::Engine::Get().After(seconds, rt::Ref<rt::Object>(life.get()), [weak, seconds, count, o, repeat] {
    o.OnNext((*count)++);
    auto life = weak.lock();
    if (repeat && life)
      ScheduleTick(life, seconds, count, o, true);
    else
      o.OnCompleted();
  });
}

Observable<std::int64_t> MakeTimer(float seconds, bool repeat) {
  return Observable<std::int64_t>([seconds, repeat](Observer<std::int64_t> o) {
    auto life = std::make_shared<Lifeline>();
    ScheduleTick(life, seconds, std::make_shared<std::int64_t>(0), o, repeat);
    auto holder = std::make_shared<std::shared_ptr<Lifeline>>(life);
    return Subscription([holder] { holder->reset(); });
  });
}
}  // namespace

Observable<std::uint64_t> EveryUpdate() {
  return Observable<std::uint64_t>([](Observer<std::uint64_t> o) {
    auto& engine = rt::Engine::Get();
    std::uint64_t startFrame = engine.frameCount();
    bool startedInFrame = engine.InFrame();
    auto id = engine.AddFrameCallback([o, startFrame, startedInFrame] {
      if (o.IsStopped()) return false;
      auto frame = rt::Engine::Get().frameCount();
      if (startedInFrame && frame == startFrame) return true;  // begin with the next frame
      o.OnNext(frame);
      return !o.IsStopped();
    });
    return Subscription([id] {
      if (rt::Engine::Exists()) rt::Engine::Get().RemoveFrameCallback(id);
    });
  });
}

Observable<std::int64_t> Timer(float seconds) { return MakeTimer(seconds, false); }
Observable<std::int64_t> Interval(float seconds) { return MakeTimer(seconds, true); }

}  // namespace rx
