#pragma once
// Process-wide broadcast hub: components that do not hold each other meet through its
// eight events. Subscribing and unsubscribing replace an event's callback list with an
// atomic compare-and-swap; a send works on the list it read when it began.
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "shared/SharedTypes.h"

template <class... Args>
class EventField {
 public:
  // A callback is identified by its target object and method, so the pair can be removed.
  struct Callback {
    const void* target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    std::function<void(Args...)> fn;
    bool SameAs(const Callback& o) const { return target == o.target && method == o.method; }
  };

  template <class T>
  static Callback Bind(T* target, void (T::*method)(Args...)) {
    Callback cb;
    cb.target = target;
    static_assert(sizeof(method) <= sizeof(cb.method));
    std::memcpy(cb.method.data(), &method, sizeof(method));
    cb.fn = [target, method](Args... a) { (target->*method)(a...); };
    return cb;
  }

  void Subscribe(Callback cb) {
    auto current = list_.load();
    while (true) {
      auto next = std::make_shared<List>(current ? *current : List{});
      next->push_back(cb);
      if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
    }
  }
  // Removes the last occurrence of the same target and method; an absent one changes nothing.
  void Unsubscribe(const Callback& cb) {
    auto current = list_.load();
    while (true) {
      if (!current) return;
      auto next = std::make_shared<List>(*current);
      auto it = std::find_if(next->rbegin(), next->rend(), [&](const Callback& c) { return c.SameAs(cb); });
      if (it == next->rend()) return;
      next->erase(std::next(it).base());
      std::shared_ptr<const List> stored = next->empty() ? nullptr : std::shared_ptr<const List>(std::move(next));
      if (list_.compare_exchange_weak(current, stored)) return;
    }
  }
  template <class T>
  void Subscribe(T* target, void (T::*method)(Args...)) { Subscribe(Bind(target, method)); }
  template <class T>
  void Unsubscribe(T* target, void (T::*method)(Args...)) { Unsubscribe(Bind(target, method)); }

  void Send(Args... args) const {
    auto snapshot = list_.load();
    if (!snapshot) return;
    for (auto& cb : *snapshot) cb.fn(args...);
  }
  bool IsEmpty() const { return !list_.load(); }
  std::size_t Count() const {
    auto l = list_.load();
    return l ? l->size() : 0;
  }
  void Clear() { list_.store(nullptr); }

 private:
  using List = std::vector<Callback>;
  std::atomic<std::shared_ptr<const List>> list_;
};

class EventController {
 public:
  using BoolEvent = EventField<bool>;
  using GameStateEvent = EventField<MiniGameState>;
  using RasaTypeEvent = EventField<ZUPType>;
  using RasaCollidedEvent = EventField<ZUPType, ZUPType>;
  using LoadingComplete = EventField<>;

  static GameStateEvent OnGameStateChangedEvent;
  static BoolEvent OnBonusActiveEvent;
  static RasaTypeEvent OnTargetRasaChangedEvent;
  static RasaCollidedEvent OnBiscuitRasaCollidedEvent;
  static BoolEvent OnSFXToggleChangedEvent;
  static BoolEvent OnMusicToggleChangedEvent;
  static LoadingComplete OnLoadingCompleteEvent;
  static BoolEvent OnObstaclePermitChangedEvent;

  static void SendGameStateEvent(MiniGameState miniGameState) { OnGameStateChangedEvent.Send(miniGameState); }
  static void SendBonusChangeEvent(bool isActive) { OnBonusActiveEvent.Send(isActive); }
  static void SendChangeTargetRasaEvent(ZUPType type) { OnTargetRasaChangedEvent.Send(type); }
  static void SendBiscuitRasaCollidedEvent(ZUPType sourceType, ZUPType targetType) {
    OnBiscuitRasaCollidedEvent.Send(sourceType, targetType);
  }
  static void SendSFXToggleEvent(bool flag) { OnSFXToggleChangedEvent.Send(flag); }
  static void SendMusicToggleEvent(bool flag) { OnMusicToggleChangedEvent.Send(flag); }
  static void CompleteLoading() { OnLoadingCompleteEvent.Send(); }
  static void ChangeObstaclePermit(bool flag) { OnObstaclePermitChangedEvent.Send(flag); }

  // Drops every subscription (a new runtime starts with an empty hub).
  static void ClearAll();
};
