#pragma once
// A player for headless runs of the scan scene, acting only through the screen as a person
// would. It waits for cards to be found and collects each one while Collect can be pressed;
// once the first animal card it has collected (or found on cooldown) is in view it opens the
// album and pages through its three pages, opens the recipes, looks at the first one's
// ingredients, crafts every recipe it can on both pages, and then presses Play on that card.
// It gives up when a game cannot be paid for or when the camera has nothing more to show.
#include <string>

#include "platform/runtime/Engine.h"

namespace scenes {

// Adds the bot to the process (it acts whenever the scan scene is the scene on screen).
void AttachScanBot(rt::Engine& engine);
// Why the bot stopped without starting a game ("no_energy", "scan_ended"); empty while it
// goes on or once a game was started.
std::string ScanBotEnding(rt::Engine& engine);
// The bot pressed Play and the game scene was asked for.
bool ScanBotStartedGame(rt::Engine& engine);

}  // namespace scenes
