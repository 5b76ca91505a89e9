#pragma once
// Payload-typed scene-wired notifications of the minigame controllers.
#include <cstdint>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Notification.h"

class floatEvent : public rt::Notification<float> {};
class intEvent : public rt::Notification<std::int32_t> {};
// Carries no payload, its name notwithstanding.
class miniGameStateEvent : public rt::Notification<> {};
// The platform that was landed on.
class JumpPlatformEvent : public rt::Notification<rt::GameObject*> {};
