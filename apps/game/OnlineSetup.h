#pragma once
// The game's connection to its server: the embedded server started beside the game, and the
// command line's player signed in before the first scene.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpTransport.h"
#include "platform/process/ChildProcess.h"
#include "platform/runtime/Engine.h"

// "http://host:port", "http://host:port/" and ".../api/" all become ".../api/".
std::string ApiBase(std::string url);

// Starts glintmask-server on loopback with its SQLite database under `dataDir`; the API base
// address, or empty with `error` set.
std::string StartEmbeddedServer(rt::ChildProcess& server, const std::string& dataDir, std::string& error);

// The address the game's requests use for the embedded server. Requests to it go through
// EmbeddedServerTransport, which starts the server on the first of them.
inline constexpr std::string_view kEmbeddedServerBase = "http://embedded-server.invalid/api/";

// The game's transport when no server address is given: the first request to
// kEmbeddedServerBase, of any kind, starts the embedded server (waiting for its ready line)
// and every request to that base goes to the address the server listens on. Other requests
// pass straight through. A server that cannot be started fails the requests to it.
class EmbeddedServerTransport final : public rt::HttpTransport {
 public:
  explicit EmbeddedServerTransport(std::string dataDir);
  ~EmbeddedServerTransport() override;  // stops the server

  rt::HttpRequestHandle Start(rt::HttpRequest request, rt::HttpCallback onDone) override;
  void Cancel(rt::HttpRequestHandle handle) override;
  std::size_t Poll() override;
  std::size_t PendingCount() const override;

  // The API base the server listens on; empty before it has started.
  const std::string& ServerBase() const { return base_; }
  // Fired once, with the API base, when the server is up.
  std::function<void(const std::string& base)> onStarted;
  void StopServer();

 private:
  rt::HttpTransport& Inner();
  bool EnsureServer();

  std::string dataDir_;
  rt::ChildProcess server_;
  std::unique_ptr<rt::HttpTransport> inner_;
  std::string base_;
  std::string startError_;  // set once a start has failed; later requests fail at once
  struct Failure {
    rt::HttpRequestHandle handle;
    rt::HttpCallback onDone;
    std::string error;
  };
  std::vector<Failure> failures_;
  std::uint64_t nextFailureId_ = 1;
};

// Logs the player in through the server's protocol, registering the name first if the
// server does not know it, and fills the profile as a login does. Runs frames of `engine`
// in wall time while the requests are under way.
bool SignInPlayer(rt::Engine& engine, const std::string& apiBase, const std::string& name, const std::string& province,
                  std::string& error);

// Runs frames in wall time until `done` holds or `seconds` pass; true when it held.
bool RunInWallTime(rt::Engine& engine, const std::function<bool()>& done, double seconds);
