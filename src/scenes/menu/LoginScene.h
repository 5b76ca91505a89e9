#pragma once
// The login scene "01-Menu_Login": the online/offline choice, the login and registration
// forms, the pop-ups that tell how a request went, the main menu with the event banner,
// the profile panel and the exit confirmation.
#include "platform/runtime/Scene.h"

namespace scenes {

inline constexpr const char* kLoginScene = "01-Menu_Login";

void BuildLoginScene(rt::Scene& scene);

}  // namespace scenes
