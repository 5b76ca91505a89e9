/*
 * Starts a headless browser as a child process and turns each page action into one JSON command
 * and its answer over a pair of pipes. The constructor forks the child, then opens a page target
 * and attaches to it; the session it gets is added to every later page command. All traffic goes
 * through Call, which sends one command and reads until the answer with the same id arrives, so
 * the class is meant for one thread. The destructor asks the browser to close, kills it if it
 * lingers, and then deletes its profile.
 */
#include "browser_support.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "test_support.hpp"

namespace glintmask::server::testing {

// A path from the environment is returned without checking that it exists, so a wrong one shows
// only when the browser is started. On PATH the name is the outer loop: chromium in the last
// directory wins over chromium-browser in the first.
std::optional<std::filesystem::path> FindChromium() {
  if (const char* env = std::getenv("GLINTMASK_CHROMIUM"); env && *env) return std::filesystem::path(env);
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (const char* name : {"chromium", "chromium-browser"}) {
    std::size_t start = 0;
    // The `<=` also takes an empty entry at the end. With "/usr/bin:/bin" (13 characters) the
    // entries start at 0 and 9, and the next start, 14, ends the loop. An empty entry leaves the
    // bare name, looked up in the current directory.
    while (start <= dirs.size()) {
      std::size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
  }
  return std::nullopt;
}

HeadlessBrowser::HeadlessBrowser(const std::filesystem::path& chromium) {
  profile_dir_ = MakeTempDir("chromium-profile");
  // A browser that dies must fail the test, not end it with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  int commands[2], answers[2];
  // Close-on-exec keeps the parent's pipe ends out of the browser, which would otherwise hold its
  // own command pipe open.
  if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::filesystem::path log = profile_dir_ / "chromium.log";
  std::vector<std::string> argv = {chromium.string(), "--headless", "--remote-debugging-pipe", "--no-sandbox",
                                   "--disable-gpu", "--no-first-run", "--no-default-browser-check",
                                   "--disable-extensions", "--hide-scrollbars", "--mute-audio",
                                   "--user-data-dir=" + profile_dir_.string(), "about:blank"};
  pid_ = fork();
  if (pid_ == 0) {
    // The child's fd 3 reads our commands, its fd 4 carries the answers.
    int in = fcntl(commands[0], F_DUPFD, 10);
    int out = fcntl(answers[1], F_DUPFD, 10);
    dup2(in, 3);
    dup2(out, 4);
    int quiet = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (quiet >= 0) {
      dup2(quiet, 1);
      dup2(quiet, 2);
    }
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    // _exit skips the exit handlers and stdio buffers copied from the test process. The parent
    // notices the failed start when its first Call finds the pipe closed.
    _exit(127);
  }
  // The parent must drop the child's ends: with answers[1] still open here, a read would never
  // report end of file after the browser died.
  close(commands[0]);
  close(answers[1]);
  to_browser_ = commands[1];
  from_browser_ = answers[0];
  if (pid_ < 0) throw std::runtime_error("fork failed");

  // These two calls are browser-level because there is no session yet. With `flatten`, page
  // commands travel on the same pipe and are told apart by the sessionId that Call adds.
  std::string target = Call("Target.createTarget", {{"url", "about:blank"}}, true)["targetId"];
  session_ = Call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}, true)["sessionId"];
  Call("Page.enable", nlohmann::json::object());
  Call("Runtime.enable", nlohmann::json::object());
}

HeadlessBrowser::~HeadlessBrowser() {
  if (pid_ > 0) {
    try {
      Call("Browser.close", nlohmann::json::object(), true, 10000);
    } catch (const std::exception&) {
    }
    int status = 0;
    // waitpid gives 0 while the child still runs, so this waits up to 100 × 50 ms, about five
    // seconds, after the close command.
    for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // If the loop already reaped the child, this call gives -1, not 0, so the signal never goes to
    // a process ID that may have been reused.
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  if (to_browser_ >= 0) close(to_browser_);
  if (from_browser_ >= 0) close(from_browser_);
  // The profile goes only after the browser has ended, so nothing writes into it meanwhile; the
  // error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(profile_dir_, ignored);
}

nlohmann::json HeadlessBrowser::Call(const std::string& method, const nlohmann::json& params, bool browser_level,
                                     int timeout_ms) {
  int id = next_id_++;
  nlohmann::json message = {{"id", id}, {"method", method}, {"params", params}};
  if (!browser_level) message["sessionId"] = session_;
  std::string text = message.dump();
  // The JSON text escapes control characters, so a NUL byte can only be the end of a message.
  text.push_back('\0');
  for (std::size_t sent = 0; sent < text.size();) {
    ssize_t n = ::write(to_browser_, text.data() + sent, text.size() - sent);
    if (n <= 0) throw std::runtime_error("the browser closed its command pipe (" + method + ")");
    sent += static_cast<std::size_t>(n);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Every whole message read so far: events and other answers are passed over.
    for (std::size_t end; (end = buffer_.find('\0')) != std::string::npos;) {
      // Text that does not parse becomes a discarded value instead of an exception, and is then
      // passed over as no object. An answer that comes after its own Call timed out is skipped
      // too, because its id no longer matches.
      auto answer = nlohmann::json::parse(buffer_.substr(0, end), nullptr, false);
      buffer_.erase(0, end + 1);
      if (!answer.is_object() || !answer.contains("id") || answer["id"] != id) continue;
      if (answer.contains("error")) throw std::runtime_error(method + " failed: " + answer["error"].dump());
      return answer.value("result", nlohmann::json::object());
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) throw std::runtime_error("no answer from the browser to " + method);
    pollfd p{from_browser_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check, which decides whether to
    // give up.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char chunk[65536];
    ssize_t n = ::read(from_browser_, chunk, sizeof chunk);
    if (n <= 0) throw std::runtime_error("the browser went away during " + method);
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

void HeadlessBrowser::SetViewport(int width, int height, bool mobile) {
  Call("Emulation.setDeviceMetricsOverride",
       {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", mobile}});
}

void HeadlessBrowser::Navigate(const std::string& url) {
  auto result = Call("Page.navigate", {{"url", url}});
  if (result.contains("errorText")) throw std::runtime_error("cannot open " + url + ": " + result["errorText"].dump());
}

nlohmann::json HeadlessBrowser::Evaluate(const std::string& expression) {
  auto result = Call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
  if (result.contains("exceptionDetails")) throw std::runtime_error("script failed: " + result["exceptionDetails"].dump());
  // An expression that yields undefined has no "value" in the answer and comes back as JSON null.
  return result["result"].value("value", nlohmann::json());
}

// The expression is checked at least once, even with a timeout of 0. The deadline is looked at
// only between checks, so one slow Evaluate can overrun it.
bool HeadlessBrowser::WaitFor(const std::string& expression, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  do {
    // A page still loading may have no body yet: an expression that throws is not true yet.
    if (Evaluate("(() => { try { return Boolean(" + expression + "); } catch (e) { return false; } })()") == true) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

void HeadlessBrowser::Screenshot(const std::filesystem::path& png) {
  auto result = Call("Page.captureScreenshot", {{"format", "png"}});
  std::filesystem::create_directories(png.parent_path());
  std::ofstream(png, std::ios::binary) << DecodeBase64(result["data"].get<std::string>());
}

// Collects six bits a character and emits a byte once eight are there. For "TWFu", T (19) and W
// (22) give 12 bits, 1238; shifted right by the 4 left over that is 77, 'M', and the 4 bits wait
// for the next character. Older bits shifted out at the top of `bits` are already written.
std::string DecodeBase64(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    int v = value(c);
    if (v < 0) continue;  // padding and line breaks
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return out;
}

}  // namespace glintmask::server::testing
