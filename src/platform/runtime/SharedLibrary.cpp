/*
 * Wraps dlopen and dlsym: RTLD_NOW resolves undefined functions while loading, so a missing
 * dependency fails in the constructor, where the reason is kept as text.
 */
#include "platform/runtime/SharedLibrary.h"

#include <dlfcn.h>

namespace rt {

SharedLibrary::SharedLibrary(const std::string& file, std::string label) : label_(std::move(label)) {
  handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = ::dlerror();
    error_ = why ? why : file + " cannot be loaded";
  }
}

void* SharedLibrary::Symbol(const char* name) {
  if (!handle_) return nullptr;
  void* symbol = ::dlsym(handle_, name);
  if (!symbol) error_ = label_ + " has no " + name;
  return symbol;
}

}  // namespace rt
