#pragma once
// Observer pattern: an ordered list of callbacks that can be attached, detached, cleared
// and fired. Callbacks attached or removed while firing take effect from the next fire.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rt {

template <class... Args>
class Notification {
 public:
  using Callback = std::function<void(Args...)>;
  using ListenerId = std::uint64_t;

  ListenerId AddListener(Callback cb) {
    auto next = std::make_shared<List>(list_ ? *list_ : List{});
    ListenerId id = ++lastId_;
    next->push_back({id, std::move(cb)});
    list_ = std::move(next);
    return id;
  }
  // Removes one listener; an unknown id changes nothing.
  void RemoveListener(ListenerId id) {
    if (!list_) return;
    auto next = std::make_shared<List>();
    for (auto& e : *list_)
      if (e.id != id) next->push_back(e);
    list_ = next->empty() ? nullptr : std::move(next);
  }
  void RemoveAllListeners() { list_.reset(); }
  std::size_t ListenerCount() const { return list_ ? list_->size() : 0; }

  void Invoke(Args... args) const {
    auto snapshot = list_;  // fire the list as it stood when firing began
    if (!snapshot) return;
    for (auto& e : *snapshot) e.cb(args...);
  }

 private:
  struct Entry {
    ListenerId id;
    Callback cb;
  };
  using List = std::vector<Entry>;
  std::shared_ptr<const List> list_;
  ListenerId lastId_ = 0;
};

}  // namespace rt
