#pragma once
// A shared library opened at run time and kept for the process, so that programs that never
// need it never load it (nor what it depends on). Functions are bound by name.
#include <string>
#include <type_traits>

namespace rt {

class SharedLibrary {
 public:
  // Opens `file` (a path, or a name for the loader's search path); `label` names it in errors.
  SharedLibrary(const std::string& file, std::string label);

  bool IsOpen() const { return handle_ != nullptr; }
  // Why opening or the last failed Bind went wrong; empty while all is well.
  const std::string& Error() const { return error_; }

  // Points `fn` at the function `name`; false (and `fn` null, the reason in Error()) when the
  // library has no such function.
  template <class Fn>
  bool Bind(Fn& fn, const char* name) {
    static_assert(std::is_pointer_v<Fn>, "bind a function pointer");
    fn = reinterpret_cast<Fn>(Symbol(name));
    return fn != nullptr;
  }

  // The handle stays open: the bound functions outlive this object.
 private:
  void* Symbol(const char* name);

  void* handle_ = nullptr;
  std::string label_;
  std::string error_;
};

}  // namespace rt
