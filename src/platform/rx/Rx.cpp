#include "platform/rx/Rx.h"

#include "platform/runtime/Engine.h"

namespace rx {
namespace {
// Keeps a timer alive; the runtime drops the timer once this lifeline is gone.
struct Lifeline : rt::Object {};

// The scheduled call keeps the timer alive; disposing only marks it cancelled, so a
// subscription that is dropped without disposing still fires.
void ScheduleTick(const std::shared_ptr<Lifeline>& life, float seconds, std::shared_ptr<std::int64_t> count,
                  Observer<std::int64_t> o, bool repeat, std::shared_ptr<bool> cancelled) {
  rt::Engine::Get().After(seconds, rt::Ref<rt::Object>(life.get()), [life, seconds, count, o, repeat, cancelled] {
    if (*cancelled) return;
    o.OnNext((*count)++);
    if (repeat && !*cancelled)
      ScheduleTick(life, seconds, count, o, true, cancelled);
    else
      o.OnCompleted();
  });
}

Observable<std::int64_t> MakeTimer(float seconds, bool repeat) {
  return Observable<std::int64_t>([seconds, repeat](Observer<std::int64_t> o) {
    auto cancelled = std::make_shared<bool>(false);
    ScheduleTick(std::make_shared<Lifeline>(), seconds, std::make_shared<std::int64_t>(0), o, repeat, cancelled);
    return Subscription([cancelled] { *cancelled = true; });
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
