#pragma once
// The end of a turtle game: energy, the result panel with its three actions, the energy
// pop-up, score submission and the scene's sounds, wired to the controller.
#include <nlohmann/json.hpp>

#include "platform/runtime/Scene.h"

class MiniGameController_KuraKura;
class View_MiniGame_KuraKura;

namespace scenes {

// `data` is the "endOfGame" section of the scene's designer values.
void AddKuraKuraEndOfGame(rt::Scene& scene, MiniGameController_KuraKura& game, View_MiniGame_KuraKura& hud,
                          rt::Transform& canvas, const nlohmann::json& data);

}  // namespace scenes
