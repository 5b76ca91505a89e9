#pragma once
// Base of everything the runtime owns (objects, components), with weak references that
// turn empty once the target is gone, so stale scene references never dangle.
#include <atomic>
#include <cstdint>
#include <memory>

namespace rt {

class Object {
 public:
  Object() : token_(std::make_shared<Object*>(this)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::weak_ptr<Object*> Token() const { return token_; }
  // A number no other object of this process has (counted from 1).
  std::uint64_t GetInstanceID() const { return instanceId_; }

 private:
  static std::uint64_t NextInstanceId() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
  }
  std::shared_ptr<Object*> token_;
  std::uint64_t instanceId_ = NextInstanceId();
};

// Weak reference to a runtime object: empty once the object has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) token_ = static_cast<const Object*>(p)->Token();
  }
  Ref(T& p) : Ref(&p) {}
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

 private:
  std::weak_ptr<Object*> token_;
  T* ptr_ = nullptr;
};

}  // namespace rt
