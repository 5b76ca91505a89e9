#pragma once
// A player for headless runs of the menu scenes. It acts only as a person would, through the
// input service: it taps what is on screen, types its name, scrolls the province list and
// presses Return. From the splash it accepts the disclaimer; with a player name it logs in
// through the login form and, when the login fails, registers through the registration form
// and logs in again; without one it plays as a guest. Then it opens the leaderboard from the
// main menu, shows each list, closes it and goes on to the home scene, where it is done.
#include <string>

#include "platform/runtime/Engine.h"

namespace scenes {

struct MenuBotPlan {
  std::string player;  // empty: play as a guest
  std::string province;
  double giveUpSeconds = 120;  // of wall time without reaching the home scene
};

void AttachMenuBot(rt::Engine& engine, const MenuBotPlan& plan);
// The bot reached the home scene.
bool MenuBotFinished(rt::Engine& engine);
// Why the bot gave up (empty while it has not).
std::string MenuBotFailure(rt::Engine& engine);

}  // namespace scenes
