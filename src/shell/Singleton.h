#pragma once
// A component of which exactly one instance exists for the whole process: found in the
// loaded scenes or created on first use, and kept across scene changes.
#include <mutex>
#include <string>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

template <class T>
class Singleton : public rt::Component {
 public:
  // The instance, or none once it has been destroyed or the application is quitting.
  static T* Instance() {
    RegisterReset();
    if (m_ShuttingDown) {
      rt::Log::Warning(std::string("[Singleton] Instance '") + T::kTypeName + "' already destroyed. Returning null.");
      return nullptr;
    }
    std::lock_guard lock(m_Lock);
    if (!m_Instance) {
      auto& engine = rt::Engine::Get();
      if (T* found = engine.scenes().template FindObjectOfType<T>()) {
        m_Instance = found;
      } else {
        rt::Scene* scene = engine.scenes().ActiveScene();
        if (!scene) scene = &engine.scenes().PersistentScene();
        auto& object = scene->CreateObject(std::string(T::kTypeName) + " (Singleton)");
        m_Instance = &object.template AddComponent<T>();
        object.DontDestroyOnLoad();
      }
    }
    return m_Instance.get();
  }

  void OnApplicationQuit() override { m_ShuttingDown = true; }
  void OnDestroy() override { m_ShuttingDown = true; }

 private:
  static void RegisterReset() {
    static const bool registered = [] {
      // A new runtime (each test) starts with no instance.
      rt::Engine::AddResetHook([] {
        m_ShuttingDown = false;
        m_Instance.reset();
      });
      return true;
    }();
    (void)registered;
  }
  static inline bool m_ShuttingDown = false;
  static inline std::mutex m_Lock;
  static inline rt::Ref<T> m_Instance;
};

// Host of the scene navigation's step sequences, so they outlive the scenes that ask for them.
class StepRunnerInstance : public Singleton<StepRunnerInstance> {
 public:
  static constexpr const char* kTypeName = "StepRunnerInstance";
};

// Keeps the object it sits on across scene changes.
class PersistentInstance : public rt::Component {
 public:
  void Awake() override { gameObject().DontDestroyOnLoad(); }
};
