/*
 * Connects the game to its server and signs a player in before the first scene.
 * EmbeddedServerTransport starts the server process when a request first uses the placeholder
 * base, rewrites that base to the real address and hands the request to a curl transport. If the
 * start fails, requests are queued as failures and reported from Poll, so callers see the same
 * asynchronous path either way. SignInPlayer turns the asynchronous login and registration into
 * blocking calls by stepping the engine until each one answers or times out.
 */
#include "OnlineSetup.h"

#include <filesystem>
#include <optional>
#include <thread>

#include "account/profile/ProfileSO.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/runtime/Log.h"
#include "server/backend/BackendController.h"
#include "server/protocol/ServerPaths.h"
#include "server/protocol/ZUPLoginResponse.h"
#include "server/protocol/ZUPResponseEnvelope.h"

using namespace std::chrono_literals;

std::string ApiBase(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  // The size test comes first because size() - 4 would wrap round for a shorter string and compare
  // would throw.
  if (url.size() < 4 || url.compare(url.size() - 4, 4, "/api") != 0) url += "/api";
  return url + "/";
}

std::string StartEmbeddedServer(rt::ChildProcess& server, const std::string& dataDir, std::string& error) {
  // The server built beside this game, else one on PATH.
  std::string program = GLINTMASK_SERVER_EXE;
  if (!std::filesystem::exists(program)) program = "glintmask-server";
  auto serverDir = (std::filesystem::path(dataDir) / "server").string();
  std::error_code ec;
  std::filesystem::create_directories(serverDir, ec);
  // Port 0 lets the system pick a free port, so the real one is known only from the server's ready
  // line.
  if (!server.Start(program, {"--listen", "127.0.0.1:0", "--data-dir", serverDir})) {
    error = server.Error();
    return {};
  }
  const std::string ready = "glintmask-server: listening on ";
  // Blocks the calling thread for up to 20 seconds. The text after the prefix is used as host and
  // port, so this prefix must match what the server prints.
  auto line = server.WaitForLine(ready, 20s);
  if (!line) {
    server.Stop();
    error = "the game server did not start";
    return {};
  }
  return "http://" + line->substr(ready.size()) + "/api/";
}

EmbeddedServerTransport::EmbeddedServerTransport(std::string dataDir) : dataDir_(std::move(dataDir)) {}

EmbeddedServerTransport::~EmbeddedServerTransport() { StopServer(); }

void EmbeddedServerTransport::StopServer() {
  // Transfers to a server that is going away are dropped first.
  inner_.reset();
  server_.Stop();
}

rt::HttpTransport& EmbeddedServerTransport::Inner() {
  // Made on first use: a run that sends nothing sets up no web client.
  if (!inner_) inner_ = std::make_unique<rt::CurlHttpTransport>();
  return *inner_;
}

// The outcome is remembered: base_ is set after a success and startError_ after a failure, so the
// start is tried only while both are empty.
bool EmbeddedServerTransport::EnsureServer() {
  if (!base_.empty()) return true;
  if (!startError_.empty()) return false;
  base_ = StartEmbeddedServer(server_, dataDir_, startError_);
  if (base_.empty()) {
    // The error must not stay empty, or the next request would try the start again and could block
    // again.
    if (startError_.empty()) startError_ = "the game server did not start";
    rt::Log::Warning("No game server: " + startError_ + "; scores cannot be sent");
    return false;
  }
  if (onStarted) onStarted(base_);
  return true;
}

rt::HttpRequestHandle EmbeddedServerTransport::Start(rt::HttpRequest request, rt::HttpCallback onDone) {
  if (request.url.rfind(kEmbeddedServerBase, 0) == 0) {
    if (!EnsureServer()) {
      // Ids with the top bit set never meet the inner transport's own.
      rt::HttpRequestHandle handle{(std::uint64_t(1) << 63) | nextFailureId_++};
      failures_.push_back({handle, std::move(onDone), "no game server: " + startError_});
      return handle;
    }
    // Both bases end in "/api/", so what follows the placeholder can be appended as it is.
    request.url = base_ + request.url.substr(kEmbeddedServerBase.size());
  }
  return Inner().Start(std::move(request), std::move(onDone));
}

void EmbeddedServerTransport::Cancel(rt::HttpRequestHandle handle) {
  // A queued failure that is cancelled is dropped without its callback being run.
  if (std::erase_if(failures_, [&](const Failure& f) { return f.handle == handle; }) > 0) return;
  if (inner_) inner_->Cancel(handle);
}

std::size_t EmbeddedServerTransport::Poll() {
  std::size_t reports = inner_ ? inner_->Poll() : 0;
  // Callbacks may start new requests, which can add to failures_. Working on a moved-out list
  // keeps the loop's iterators valid and leaves new failures for the next Poll.
  auto failed = std::move(failures_);
  failures_.clear();
  for (auto& f : failed) {
    rt::HttpResponse r;
    r.handle = f.handle;
    r.error = f.error;
    ++reports;
    if (f.onDone) f.onDone(std::move(r));
  }
  return reports;
}

std::size_t EmbeddedServerTransport::PendingCount() const {
  // Queued failures count as pending until Poll has reported them.
  return (inner_ ? inner_->PendingCount() : 0) + failures_.size();
}

// The condition is tested before the deadline, so one that already holds returns true without a
// frame. Each step adds 1/60 s of game time but may take little more than 5 ms, so game time can
// run about 3.3 times as fast as the clock.
bool RunInWallTime(rt::Engine& engine, const std::function<bool()>& done, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    engine.Step(1.0f / 60.0f);
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

namespace {
// One request through the game's request runner; the answer text, or none with `error`.
std::optional<std::string> Ask(rt::Engine& engine, rx::Observable<std::string> request, std::string& error) {
  std::optional<std::string> answer;
  bool finished = false;
  auto sub = request.Subscribe([&](const std::string& text) { answer = text; },
                               [&](const rx::Error& e) {
                                 error = e.message;
                                 finished = true;
                               },
                               [&] { finished = true; });
  if (!RunInWallTime(engine, [&] { return finished || answer.has_value(); }, 15)) {
    // The callbacks refer to this function's locals, so after a timeout they must be detached
    // before it returns.
    sub.Dispose();
    error = "no answer from the game server";
  }
  return answer;
}
}  // namespace

// On success `error` may still hold the first login's refusal, so only the return value tells the
// outcome. With three requests of up to 15 seconds each, the call can block for about 45 seconds.
bool SignInPlayer(rt::Engine& engine, const std::string& apiBase, const std::string& name, const std::string& province,
                  std::string& error) {
  auto login = [&]() -> std::optional<ZUPProfileData> {
    auto text = Ask(engine, BackendController::TryLogin(apiBase + std::string(ZUPPaths::Login), name, province), error);
    if (!text) return std::nullopt;
    auto r = BackendController::DeserializeWebResponse<ZUPLoginResponse>(*text);
    if (!r.HasValue()) {
      error = "login answer could not be read: " + r.Error();
      return std::nullopt;
    }
    // The empty check also guards front() below.
    if (!r->IsSuccess() || r->data.empty()) {
      error = "login refused: " + r->message;
      return std::nullopt;
    }
    return r->data.front();
  };
  auto profile = login();
  // Any failed login leads here, not only an unknown name; if registration fails too, its reason
  // replaces the login's.
  if (!profile) {
    std::string why;
    auto text = Ask(engine, BackendController::TryRegister(apiBase + std::string(ZUPPaths::Register), name, province), why);
    if (!text) {
      error = why;
      return false;
    }
    auto r = BackendController::DeserializeWebResponse<ZUPRegisterResponse>(*text);
    if (!r.HasValue() || !r->IsSuccess()) {
      error = "registration refused: " + (r.HasValue() ? r->message : r.Error());
      return false;
    }
    // The profile and token are taken from a login answer, so a new player logs in again after
    // registering.
    profile = login();
    if (!profile) return false;
  }
  Orvik::ProfileSO::Load()->SetData(profile->name, profile->id_player, profile->kode, profile->prov);
  Orvik::ProfileSO::Load()->SetSignInToken(profile->token.value_or(""));
  rt::Log::Info("Signed in as " + profile->name + " (" + profile->id_player + ")");
  return true;
}
