#pragma once
// The game run as its own process to its end, with its trace read back, and a request to the
// game server as any client would send it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/process/ChildProcess.h"

struct TracedRun {
  int exitCode = -1;
  std::vector<nlohmann::json> trace;
  std::vector<nlohmann::json> Events(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (auto& e : trace)
      if (e.value("event", "") == name) out.push_back(e);
    return out;
  }
};

// Runs the game to its end (at most `limit`) and reads its trace file.
inline TracedRun RunTracedGame(const std::vector<std::string>& args, const std::filesystem::path& traceFile,
                               std::chrono::seconds limit = std::chrono::seconds(240)) {
  std::vector<std::string> all = args;
  all.push_back("--trace");
  all.push_back(traceFile.string());
  rt::ChildProcess game;
  TracedRun run;
  if (!game.Start(GLINTMASK_GAME_EXE, all)) return run;
  game.WaitForLine("\x01never", limit);  // reads its output until it ends
  run.exitCode = game.Stop();
  std::ifstream in(traceFile);
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded()) run.trace.push_back(j);
  }
  return run;
}

// POSTs a URL-encoded form; the answer's body (empty when there was none).
inline std::string PostForm(const std::string& url, const std::string& body) {
  std::string cmd = "curl -s --max-time 10 -d '" + body + "' '" + url + "'";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}
