#pragma once
// Parts of the reactive library that run on the frame loop.
#include "platform/runtime/Engine.h"

namespace rx {

template <class T>
Observable<T> FromCoroutine(std::function<rt::Routine(Observer<T>)> body) {
  return Observable<T>([body](Observer<T> o) {
    auto handle = rt::Engine::Get().scheduler().Start(body(o), nullptr);
    return Subscription([handle] {
      if (rt::Engine::Exists()) handle.Stop();
    });
  });
}

}  // namespace rx
