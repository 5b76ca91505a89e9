#pragma once
// A small reactive-extensions library: observables with next / error / completed channels,
// subjects, reactive properties and collections, per-frame streams, timers, observables run
// as timed steps, and subscriptions released with their owner component.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"

namespace rx {

struct Error {
  std::string message;
};

// A disposable handle; disposing twice does nothing.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> dispose)
      : state_(std::make_shared<State>(State{std::move(dispose), false})) {}
  void Dispose() const {
    if (!state_ || state_->disposed) return;
    state_->disposed = true;
    if (auto d = std::move(state_->dispose)) d();
  }
  bool IsDisposed() const { return !state_ || state_->disposed; }
  // Released when the owner is destroyed.
  const Subscription& AddTo(rt::Component& owner) const {
    auto self = *this;
    owner.BindRelease([self] { self.Dispose(); }, false);
    return *this;
  }
  // Released when the owner is disabled or destroyed.
  const Subscription& AddToDisable(rt::Component& owner) const {
    auto self = *this;
    owner.BindRelease([self] { self.Dispose(); }, true);
    return *this;
  }

 private:
  struct State {
    std::function<void()> dispose;
    bool disposed;
  };
  std::shared_ptr<State> state_;
};

// Owns several subscriptions; disposes them all together.
class CompositeSubscription {
 public:
  void Add(Subscription s) { items_.push_back(std::move(s)); }
  void Dispose() {
    auto items = std::move(items_);
    items_.clear();
    for (auto& s : items) s.Dispose();
  }
  std::size_t size() const { return items_.size(); }
  ~CompositeSubscription() { Dispose(); }

 private:
  std::vector<Subscription> items_;
};

template <class T>
class Observer {
 public:
  using NextFn = std::function<void(const T&)>;
  using ErrorFn = std::function<void(const Error&)>;
  using DoneFn = std::function<void()>;
  Observer() : state_(std::make_shared<State>()) {}
  Observer(NextFn n, ErrorFn e = {}, DoneFn c = {}) : state_(std::make_shared<State>()) {
    state_->next = std::move(n);
    state_->error = std::move(e);
    state_->done = std::move(c);
  }
  void OnNext(const T& v) const {
    if (!state_->stopped && state_->next) state_->next(v);
  }
  void OnError(const Error& e) const {
    if (state_->stopped) return;
    state_->stopped = true;
    if (state_->error) state_->error(e);
  }
  void OnCompleted() const {
    if (state_->stopped) return;
    state_->stopped = true;
    if (state_->done) state_->done();
  }
  bool IsStopped() const { return state_->stopped; }
  void Stop() const { state_->stopped = true; }

 private:
  struct State {
    NextFn next;
    ErrorFn error;
    DoneFn done;
    bool stopped = false;
  };
  std::shared_ptr<State> state_;
};

template <class T>
class Observable {
 public:
  using SubscribeFn = std::function<Subscription(Observer<T>)>;
  Observable() = default;
  explicit Observable(SubscribeFn fn) : fn_(std::move(fn)) {}

  // A sequence that cannot be cancelled: disposing its subscriptions changes nothing, it
  // always runs to its end and reports.
  static Observable<T> Uncancellable(SubscribeFn fn) {
    Observable<T> o(std::move(fn));
    o.cancellable_ = false;
    return o;
  }

  Subscription Subscribe(Observer<T> observer) const {
    if (!fn_) return Subscription([] {});
    auto inner = fn_(observer);
    if (!cancellable_) return Subscription([] {});
    return Subscription([observer, inner] {
      observer.Stop();
      inner.Dispose();
    });
  }
  Subscription Subscribe(typename Observer<T>::NextFn next, typename Observer<T>::ErrorFn error = {},
                         typename Observer<T>::DoneFn done = {}) const {
    return Subscribe(Observer<T>(std::move(next), std::move(error), std::move(done)));
  }

  Observable<T> Where(std::function<bool(const T&)> pred) const {
    auto src = *this;
    return Observable<T>([src, pred](Observer<T> o) {
      return src.Subscribe([o, pred](const T& v) { if (pred(v)) o.OnNext(v); },
                           [o](const Error& e) { o.OnError(e); }, [o] { o.OnCompleted(); });
    });
  }
  template <class F>
  auto Select(F fn) const -> Observable<std::decay_t<decltype(fn(std::declval<const T&>()))>> {
    using U = std::decay_t<decltype(fn(std::declval<const T&>()))>;
    auto src = *this;
    return Observable<U>([src, fn](Observer<U> o) {
      return src.Subscribe([o, fn](const T& v) { o.OnNext(fn(v)); }, [o](const Error& e) { o.OnError(e); },
                           [o] { o.OnCompleted(); });
    });
  }
  // Passes values while the condition holds; the first failing value completes the stream.
  Observable<T> TakeWhile(std::function<bool(const T&)> pred) const {
    auto src = *this;
    return Observable<T>([src, pred](Observer<T> o) {
      auto holder = std::make_shared<Subscription>();
      auto sub = src.Subscribe(
          [o, pred, holder](const T& v) {
            if (pred(v)) {
              o.OnNext(v);
            } else {
              o.OnCompleted();
              holder->Dispose();
            }
          },
          [o](const Error& e) { o.OnError(e); }, [o] { o.OnCompleted(); });
      *holder = sub;
      if (o.IsStopped()) sub.Dispose();
      return sub;
    });
  }
  Observable<T> Take(int count) const {
    auto src = *this;
    return Observable<T>([src, count](Observer<T> o) {
      if (count <= 0) {
        o.OnCompleted();
        return Subscription([] {});
      }
      auto left = std::make_shared<int>(count);
      auto holder = std::make_shared<Subscription>();
      auto sub = src.Subscribe(
          [o, left, holder](const T& v) {
            if (*left <= 0) return;
            --*left;
            o.OnNext(v);
            if (*left == 0) {
              o.OnCompleted();
              holder->Dispose();
            }
          },
          [o](const Error& e) { o.OnError(e); }, [o] { o.OnCompleted(); });
      *holder = sub;
      if (*left == 0) sub.Dispose();
      return sub;
    });
  }
  Observable<T> First() const { return Take(1); }
  Observable<T> Skip(int count) const {
    auto src = *this;
    return Observable<T>([src, count](Observer<T> o) {
      auto seen = std::make_shared<int>(0);
      return src.Subscribe([o, seen, count](const T& v) { if ((*seen)++ >= count) o.OnNext(v); },
                           [o](const Error& e) { o.OnError(e); }, [o] { o.OnCompleted(); });
    });
  }
  Observable<T> DistinctUntilChanged() const {
    auto src = *this;
    return Observable<T>([src](Observer<T> o) {
      auto last = std::make_shared<std::optional<T>>();
      return src.Subscribe(
          [o, last](const T& v) {
            if (*last && **last == v) return;
            *last = v;
            o.OnNext(v);
          },
          [o](const Error& e) { o.OnError(e); }, [o] { o.OnCompleted(); });
    });
  }
  // Runs `fn` for each value before passing it on.
  Observable<T> Do(std::function<void(const T&)> fn) const {
    auto src = *this;
    return Observable<T>([src, fn](Observer<T> o) {
      return src.Subscribe([o, fn](const T& v) { fn(v); o.OnNext(v); }, [o](const Error& e) { o.OnError(e); },
                           [o] { o.OnCompleted(); });
    });
  }

 private:
  SubscribeFn fn_;
  bool cancellable_ = true;
};

// Hot source: forwards to every current subscriber, in subscription order.
template <class T>
class Subject {
 public:
  Subject() : core_(std::make_shared<Core>()) {}
  void OnNext(const T& v) const {
    OnNextWhile(v, [] { return true; });
  }
  // Like OnNext, but stops before the next observer once `keepGoing` answers false.
  template <class F>
  void OnNextWhile(const T& v, F keepGoing) const {
    if (core_->stopped) return;
    auto snapshot = core_->observers;
    for (auto& n : snapshot) {
      if (!keepGoing()) return;
      if (n->alive) n->observer.OnNext(v);
    }
  }
  void OnError(const Error& e) const {
    if (core_->stopped) return;
    core_->stopped = true;
    auto snapshot = std::move(core_->observers);
    core_->observers.clear();
    for (auto& n : snapshot)
      if (n->alive) n->observer.OnError(e);
  }
  void OnCompleted() const {
    if (core_->stopped) return;
    core_->stopped = true;
    auto snapshot = std::move(core_->observers);
    core_->observers.clear();
    for (auto& n : snapshot)
      if (n->alive) n->observer.OnCompleted();
  }
  bool HasObservers() const { return !core_->observers.empty(); }
  std::size_t ObserverCount() const { return core_->observers.size(); }

  Observable<T> AsObservable() const {
    std::weak_ptr<Core> weak = core_;
    return Observable<T>([weak](Observer<T> o) { return Add(weak, std::move(o)); });
  }
  Subscription Subscribe(typename Observer<T>::NextFn next, typename Observer<T>::ErrorFn error = {},
                         typename Observer<T>::DoneFn done = {}) const {
    return AsObservable().Subscribe(std::move(next), std::move(error), std::move(done));
  }

 private:
  struct Node {
    Observer<T> observer;
    bool alive = true;
  };
  struct Core {
    std::vector<std::shared_ptr<Node>> observers;
    bool stopped = false;
  };
  static Subscription Add(const std::weak_ptr<Core>& weak, Observer<T> o) {
    auto core = weak.lock();
    if (!core) return Subscription([] {});
    if (core->stopped) {
      o.OnCompleted();
      return Subscription([] {});
    }
    auto node = std::make_shared<Node>(Node{std::move(o)});
    core->observers.push_back(node);
    return Subscription([weak, node] {
      node->alive = false;
      if (auto c = weak.lock()) std::erase(c->observers, node);
    });
  }
  std::shared_ptr<Core> core_;
};

// A value holder: a new subscriber is told the current value at once, then every change
// to a different value. Changes made inside a notification notify again at once (nested),
// and subscribers not yet told of the superseded value are told only the newer one.
template <class T>
class ReactiveProperty {
 public:
  ReactiveProperty() : value_() {}
  explicit ReactiveProperty(T initial) : value_(std::move(initial)) {}
  ReactiveProperty(const ReactiveProperty&) = delete;
  ReactiveProperty& operator=(const ReactiveProperty&) = delete;

  const T& Value() const { return value_; }
  void SetValue(T v) {
    if (v == value_) return;
    value_ = std::move(v);
    Notify();
  }
  void SetValueAndForceNotify(T v) {
    value_ = std::move(v);
    Notify();
  }
  ReactiveProperty& operator=(T v) {
    SetValue(std::move(v));
    return *this;
  }

  Observable<T> AsObservable() const {
    auto* self = this;
    std::weak_ptr<bool> alive = alive_;
    auto subject = subject_;
    return Observable<T>([self, alive, subject](Observer<T> o) {
      if (alive.expired()) {
        o.OnCompleted();
        return Subscription([] {});
      }
      auto sub = subject.AsObservable().Subscribe(o);
      o.OnNext(self->value_);
      return sub;
    });
  }
  Subscription Subscribe(typename Observer<T>::NextFn next) const { return AsObservable().Subscribe(std::move(next)); }
  bool HasObservers() const { return subject_.HasObservers(); }

 private:
  void Notify() {
    T copy = value_;  // each subscriber gets the value this change set
    // A subscriber that changes the value again has had everyone told the newer value; the
    // rest of this round would hand them the superseded one last.
    std::uint64_t round = ++version_;
    subject_.OnNextWhile(copy, [this, round] { return version_ == round; });
  }
  T value_;
  std::uint64_t version_ = 0;
  Subject<T> subject_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

using IntReactiveProperty = ReactiveProperty<std::int32_t>;
using FloatReactiveProperty = ReactiveProperty<float>;
using BoolReactiveProperty = ReactiveProperty<bool>;
using StringReactiveProperty = ReactiveProperty<std::string>;

template <class T>
struct CollectionAddEvent {
  std::size_t index;
  T value;
};
template <class T>
struct CollectionRemoveEvent {
  std::size_t index;
  T value;
};

// A list that notifies additions, removals and clears.
template <class T>
class ReactiveCollection {
 public:
  void Add(T v) {
    items_.push_back(v);
    added_.OnNext(CollectionAddEvent<T>{items_.size() - 1, std::move(v)});
  }
  void RemoveAt(std::size_t i) {
    if (i >= items_.size()) return;
    T v = items_[i];
    items_.erase(items_.begin() + long(i));
    removed_.OnNext(CollectionRemoveEvent<T>{i, std::move(v)});
  }
  void Clear() {
    items_.clear();
    reset_.OnNext(0);
  }
  std::size_t Count() const { return items_.size(); }
  const T& operator[](std::size_t i) const { return items_.at(i); }
  const std::vector<T>& Items() const { return items_; }
  Observable<CollectionAddEvent<T>> ObserveAdd() const { return added_.AsObservable(); }
  Observable<CollectionRemoveEvent<T>> ObserveRemove() const { return removed_.AsObservable(); }
  Observable<int> ObserveReset() const { return reset_.AsObservable(); }

 private:
  std::vector<T> items_;
  Subject<CollectionAddEvent<T>> added_;
  Subject<CollectionRemoveEvent<T>> removed_;
  Subject<int> reset_;
};

// ---- Factories ----

// Emits the frame number once per frame, from the frame after subscribing.
Observable<std::uint64_t> EveryUpdate();
// Emits 0 once after `seconds` of game time, then completes.
Observable<std::int64_t> Timer(float seconds);
// Emits 0, 1, 2, ... every `seconds` of game time.
Observable<std::int64_t> Interval(float seconds);

template <class T>
Observable<T> Return(T v) {
  return Observable<T>([v](Observer<T> o) {
    o.OnNext(v);
    o.OnCompleted();
    return Subscription([] {});
  });
}
template <class T>
Observable<T> Throw(Error e) {
  return Observable<T>([e](Observer<T> o) {
    o.OnError(e);
    return Subscription([] {});
  });
}

// Cold observable run as a timed step on the runtime: each subscription runs its own
// sequence from the start; disposing stops it.
template <class T>
Observable<T> FromCoroutine(std::function<rt::Routine(Observer<T>)> body);

}  // namespace rx

#include "platform/rx/RxRuntime.h"
