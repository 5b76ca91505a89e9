#pragma once
// Runs a shell command line the way a person would type it, with its standard error folded
// into `out`; answers its exit code (-1 when it did not exit normally).
#include <sys/wait.h>

#include <cstdio>
#include <string>

inline int RunCommand(const std::string& commandLine, std::string& out) {
  FILE* p = popen((commandLine + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
