/*
 * Handlers run on the HTTP library's threads while the test thread steps frames, so one mutex
 * guards the recorded requests, pictures, banner body and hold state. A held handler waits on a
 * condition variable, which frees the mutex meanwhile, until Release() or a ten-second limit.
 * Tests usually wait for Holding() to rise, act, and then call Release(), which stays in force for
 * the life of the object.
 */
#pragma once
// A stand-in for the game server on loopback for client tests: answers the endpoints
// with fixed bodies, records every request, can hold an answer back, and serves pictures.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct ReceivedRequest {
  std::string method;
  std::string path;
  std::string contentType;
  std::string body;
};

class LoopbackGameServer {
 public:
  // All routes are registered before the listening thread starts, and the constructor returns only
  // when the server is running, so a test can send its first request straight away.
  LoopbackGameServer() {
    // A held handler occupies its thread for the whole wait. Sixteen threads leave room for other
    // requests to be answered meanwhile.
    server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
    server_.set_keep_alive_max_count(1);  // no idle connection delays stop()
    // Runs after routing with the body read, for routed and unrouted requests alike.
    server_.set_logger([this](const httplib::Request& req, const httplib::Response&) {
      std::lock_guard lock(mutex_);
      received_.push_back({req.method, req.path, req.get_header_value("Content-Type"), req.body});
    });
    server_.Get("/api/get_ads/list", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      WaitIfHeld(req.path, lock);
      // The body is read after the wait, so a SetAdsBody() call made during a hold decides what
      // the held request gets.
      res.set_content(adsBody_, "application/json");
    });
    server_.Post("/api/register/register_post", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"status":"false","code":"409","message":"name taken"})", "application/json");
    });
    // Repeats the submitted t_name in the answer, while the player ID is fixed at "77".
    server_.Post("/api/login/login_post", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(R"({"status":"true","code":"200","message":"ok","data":[{"id_player":"77","name":")" +
                          req.get_param_value("t_name") + R"(","kode":"K-77","prov":"Bali"}]})",
                      "application/json");
    });
    server_.Post("/api/post_score/submit", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"status":"true","code":"200","message":"saved"})", "application/json");
    });
    server_.Post("/api/get_profile/profile", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"status":"true","data":{"profile":{"id_player":"77","name":"Ayu"},"my_rank":{"ranking":"3"}}})",
                      "application/json");
    });
    // Answers once the test calls Release().
    server_.Post("/api/get_leaderboard/highscore", [this](const httplib::Request&, httplib::Response& res) {
      // This route waits without being named in Hold(). After Release() the condition is already
      // true and it answers at once.
      std::unique_lock lock(mutex_);
      ++holding_;
      changed_.notify_all();
      changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
      res.set_content(R"({"status":"true","highscore":[{"ranking":"1","id_player":"9","name":"Sari","score":"120"}],)"
                      R"("myranking":{"ranking":"4","name":"Ayu","score":"50"}})",
                      "application/json");
    });
    server_.Get("/api/Get_master_game/Get_MasterGame", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("not json at all", "text/plain");
    });
    // The captured name leaves out the extension but may contain slashes: "/img/a/b.png" looks up
    // "a/b". Hold() compares the full request path instead, so it needs "/img/a/b.png".
    server_.Get(R"(/img/([\w/]+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      WaitIfHeld(req.path, lock);
      auto it = images_.find(req.matches[1]);
      if (it == images_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "image/png");
    });
    // Has no ".png" ending, so the picture route above cannot match it.
    server_.Get("/img/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("boom", "text/plain");
    });
    // Binding happens here and not on the thread, so port_ is set before anyone can ask for
    // Base(). The system picks the port, which lets several servers exist side by side.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackGameServer() {
    // Waiting handlers are let go first; otherwise shutdown could last until their ten seconds run
    // out. The join must follow stop(), since the thread sits in the listening loop until then.
    Release();
    server_.stop();
    thread_.join();
  }

  // Ends with a slash, so callers append paths without a leading one.
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::string Api() const { return Base() + "api/"; }

  void SetAdsBody(std::string body) {
    std::lock_guard lock(mutex_);
    adsBody_ = std::move(body);
  }
  void AddImage(std::string name, std::string pngBytes) {
    std::lock_guard lock(mutex_);
    images_[std::move(name)] = std::move(pngBytes);
  }
  // Requests to `path` (the banner list, a picture) wait for Release() too.
  void Hold(std::string path) {
    std::lock_guard lock(mutex_);
    held_.push_back(std::move(path));
  }
  void RemoveImages() {
    std::lock_guard lock(mutex_);
    images_.clear();
  }
  // Returns a copy, because handler threads may add to the list as soon as the lock is released.
  std::vector<ReceivedRequest> Received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  std::size_t CountTo(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    // The comparison adds 1 or 0. Paths must match exactly, including the leading slash.
    for (auto& r : received_) n += r.path == path;
    return n;
  }
  // Held requests that have arrived and wait for Release().
  int Holding() const {
    std::lock_guard lock(mutex_);
    return holding_;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  // The caller must already hold the lock: held_ is read under it, and the wait gives it up and
  // takes it back before returning.
  void WaitIfHeld(const std::string& path, std::unique_lock<std::mutex>& lock) {
    if (std::find(held_.begin(), held_.end(), path) == held_.end()) return;
    ++holding_;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<ReceivedRequest> received_;
  std::map<std::string, std::string> images_;
  std::vector<std::string> held_;
  std::string adsBody_ = R"({"status":"true","data":[]})";
  // Goes up once for each request that enters a waiting route and is not lowered when the request
  // is answered.
  int holding_ = 0;
  bool released_ = false;
};

}  // namespace testsupport
