#pragma once
// Shared data assets by name: one record per name for the whole run, shared by every scene.
// A new runtime is a new program run, so the records start again from their stored values.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/runtime/Engine.h"

namespace rt {

template <class T>
std::map<std::string, std::shared_ptr<T>, std::less<>>& DataAssets() {
  static std::map<std::string, std::shared_ptr<T>, std::less<>> assets;
  static const bool resetWithRuntime = [] {
    Engine::AddResetHook([] { DataAssets<T>().clear(); });
    return true;
  }();
  (void)resetWithRuntime;
  return assets;
}

}  // namespace rt
