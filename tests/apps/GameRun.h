#pragma once
// The game executable run from a test as a script would run it.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct GameRun {
  int exitCode = -1;
  std::string out;
};

// Runs the game with `args` (and its standard error folded into the output).
inline GameRun RunGame(const std::string& args, const std::string& env = "") {
  std::string cmd = env + " " GLINTMASK_GAME_EXE " " + args + " 2>&1";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}
