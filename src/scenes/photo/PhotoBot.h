#pragma once
// The photo booth played by a bot, as a person would with the mouse and keyboard: it waits
// for a face, opens the stickers, places two balloons from two thumbnails (moving, resizing
// and turning them by hand), types "Halo!" into the first, takes the photo, approves and
// saves it.
#include <string>

#include "platform/runtime/Engine.h"

namespace scenes {

void AttachPhotoBot(rt::Engine& engine);
// True once the bot's photo was saved.
bool PhotoBotFinished(rt::Engine& engine);
// Why the bot gave up; empty while it plays or after it finished.
std::string PhotoBotFailure(rt::Engine& engine);

}  // namespace scenes
