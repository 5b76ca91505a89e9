#pragma once
// Typed load and save of persisted values over the engine's save store, straight through:
// no state, no cache, no batching. Keys are used verbatim (the key list is in SaveKeys.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class SaveController {
 public:
  // The stored value under dataID, or defaultValue when the key was never written.
  // Loading never writes the default.
  template <class T>
  static T LoadData(std::string_view dataID, T defaultValue) {
    static_assert(IsStored<T>, "stored values are 32-bit ints, bools and texts");
    if constexpr (std::is_same_v<T, bool>)
      return LoadBool(dataID, defaultValue);
    else if constexpr (std::is_same_v<T, std::int32_t>)
      return LoadInt(dataID, defaultValue);
    else
      return LoadText(dataID, defaultValue);
  }
  static std::string LoadData(std::string_view dataID, const char* defaultValue) {
    return LoadText(dataID, defaultValue);
  }

  // Stores value under dataID, replacing any earlier value, at once.
  template <class T>
  static void SaveData(std::string_view dataID, const T& value) {
    static_assert(IsStored<T>, "stored values are 32-bit ints, bools and texts");
    if constexpr (std::is_same_v<T, bool>)
      SaveBool(dataID, value);
    else if constexpr (std::is_same_v<T, std::int32_t>)
      SaveInt(dataID, value);
    else
      SaveText(dataID, value);
  }
  static void SaveData(std::string_view dataID, const char* value) { SaveText(dataID, value); }

 private:
  template <class T>
  static constexpr bool IsStored =
      std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::string>;
  static std::int32_t LoadInt(std::string_view key, std::int32_t defaultValue);
  static bool LoadBool(std::string_view key, bool defaultValue);
  static std::string LoadText(std::string_view key, std::string_view defaultValue);
  static void SaveInt(std::string_view key, std::int32_t value);
  static void SaveBool(std::string_view key, bool value);
  static void SaveText(std::string_view key, std::string_view value);
};
