// The game executable: parses the command line, opens the window (or the headless display),
// registers the scenes, and runs the game loop.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "GameOptions.h"
#include "OnlineSetup.h"
#include "minigame/end/MiniGame_SendScore.h"
#include "presentation/audio/AudioManager.h"
#include "server/backend/BackendController.h"
#include "platform/ui/Selectable.h"
#include "scenes/GameSettings.h"
#include "shell/connectivity/InternetStatusMode.h"
#include "minigame/EventController.h"
#include "platform/audio/AudioService.h"
#include "platform/face/FaceTrackerService.h"
#include "platform/render/Screen.h"
#include "platform/render/UiEvents.h"
#include "platform/ui_panels/Panels.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"
#include "platform/store/SaveStore.h"
#include "platform/store/SettingsStore.h"
#include "platform/mesh/Model.h"
#include "platform/tracking/ImageTargetService.h"
#include "scenes/AllScenes.h"
#include "scenes/kurakura/KuraKuraScene.h"
#include "scenes/GameSettings.h"
#include "scenes/menu/LoginScene.h"
#include "scenes/menu/MenuBot.h"
#include "scenes/menu/SplashScene.h"
#include "scenes/scan/ScanBot.h"
#include "scenes/scan/ScanScene.h"
#include "platform/app/Application.h"

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

// Records the shell's notable events in the trace.
struct TraceRecorder {
  void OnLoadingComplete() { rt::Trace::Emit("loading_complete"); }
};
}  // namespace

int main(int argc, char** argv) {
  auto parsed = ParseGameOptions(argc, argv);
  if (!parsed.options) {
    (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << "\n";
    return parsed.exitCode;
  }
  const GameOptions& options = *parsed.options;
  const bool fromSplash = options.scene == scenes::kSplashScene;
  const bool menuBot = options.bot && (fromSplash || options.scene == scenes::kLoginScene);
  // The scan scene's bot plays from the scan scene, and after the way in when a camera is given.
  const bool scanBot =
      options.bot && (options.scene == scenes::kScanScene || (menuBot && !options.CameraName().empty()));
  if (options.bot && !menuBot && !scanBot && !scenes::HasSceneBot(options.scene)) {
    std::cerr << "glintmask: --bot plays the animal games, the scan scene and, from " << scenes::kSplashScene
              << " or " << scenes::kLoginScene << ", the way in; not '" << options.scene << "'\n";
    return 2;
  }

  if (options.steer == "head" && !scenes::HasHeadSteering(options.scene)) {
    std::cerr << "glintmask: --steer head steers only " << scenes::HeadSteeredScenes() << ", not '" << options.scene
              << "'\n";
    return 2;
  }

  std::error_code ec;
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec) {
    std::cerr << "glintmask: cannot create data directory '" << options.dataDir << "': " << ec.message() << "\n";
    return 2;
  }
  if (!options.trace.empty() && !rt::Trace::Open(options.trace)) {
    std::cerr << "glintmask: cannot open trace file '" << options.trace << "'\n";
    return 2;
  }

  rt::Log::SetEcho(true);
  rt::Engine engine;
  if (options.seed)
    engine.random().Seed(*options.seed);
  else
    engine.random().Seed(std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));

  // The player's saved state and the device settings live in the data directory.
  auto storeLog = [](std::string_view line) { rt::Log::Warning(line); };
  auto& saves = engine.AddService<rt::SaveStore>(options.dataDir, storeLog);
  auto& deviceSettings = engine.AddService<rt::SettingsStore>(options.dataDir, storeLog);
  if (rt::Trace::Enabled()) {
    saves.SetChangeHook([](std::string_view key) { rt::Trace::Emit("save", {{"key", std::string(key)}}); });
    deviceSettings.SetChangeHook([](std::string_view key) { rt::Trace::Emit("setting", {{"key", std::string(key)}}); });
  }

  // The game server: the one named on the command line, else one started beside the game
  // when the first request goes to it (a run that sends nothing starts none).
  std::shared_ptr<EmbeddedServerTransport> embeddedServer;
  if (!options.server.empty()) {
    scenes::Settings().serverBase = ApiBase(options.server);
    rt::Trace::Emit("server", {{"base", scenes::Settings().serverBase}});
  } else {
    embeddedServer = std::make_shared<EmbeddedServerTransport>(options.dataDir);
    embeddedServer->onStarted = [](const std::string& base) { rt::Trace::Emit("server", {{"base", base}}); };
    BackendController::SetTransport(embeddedServer);
    scenes::Settings().serverBase = std::string(kEmbeddedServerBase);
  }
  MiniGame_SendScore::anyAnswered.AddListener([](std::int32_t score, const std::string& answer) {
    rt::Trace::Emit("score_answer", {{"value", score}, {"answer", answer}});
  });
  MiniGame_SendScore::anyFailed.AddListener([](std::int32_t score, const std::string& error) {
    rt::Trace::Emit("score_failed", {{"value", score}, {"error", error}});
  });
  InternetStatusMode::Load()->SetInternetMode(options.online ? InternetMode::Online : InternetMode::Offline);
  // From the splash a player signs in only through the login form.
  if (!options.player.empty() && !fromSplash) {
    std::string error;
    if (!SignInPlayer(engine, scenes::Settings().serverBase, options.player, options.province, error)) {
      std::cerr << "glintmask: cannot sign in as '" << options.player << "': " << error << "\n";
      return 1;
    }
    rt::Trace::Emit("signed_in", {{"player", options.player}});
  }

  rt::RenderSettings settings;
  settings.assetDir = options.assetDir.empty() ? rt::DefaultAssetDir() : options.assetDir;
  scenes::Settings().assetDir = settings.assetDir;  // the scenes load their sounds from it
  std::unique_ptr<rt::Display> display;
  if (options.headless) {
    display = rt::MakeHeadlessDisplay(settings);
  } else {
    std::string error;
    display = rt::OpenWindowDisplay(settings, error);
    if (!display) {
      std::cerr << "glintmask: cannot open a window: " << error
                << " (--headless runs without one; SDL_VIDEODRIVER=offscreen draws without a display)\n";
      return 1;
    }
  }
  rt::Screen& screen = rt::Screen::Install(engine, settings, std::move(display));
  rt::SetModelDirectory(settings.assetDir);
  // The image-target tracker's camera; without one the scan scene shows no picture.
  // Head-steered play gives the camera to the face tracker instead (a webcam opens once).
  const bool headSteers = options.steer == "head";
  std::string cameraName = options.CameraName();
  if (cameraName.empty() && !options.headless) cameraName = "0";
  if (!cameraName.empty() && !headSteers) {
    rt::ImageTargetSetup ar;
    ar.source = cameraName;
    ar.databaseDir = options.targets.empty() ? settings.assetDir + "/targets" : options.targets;
    ar.gameClock = options.fixedDt;
    ar.horizontalFov = options.fov;
    ar.calibrationFile = options.calibration;
    std::string error;
    if (rt::ImageTargetService::Install(engine, ar, error))
      rt::Trace::Emit("camera", {{"source", cameraName}});
    else
      rt::Log::Warning("No image-target tracking: " + error);
  }
  auto& audio = rt::AudioService::Install(engine, options.headless);
  if (rt::Trace::Enabled()) rt::TraceSounds(audio);
  if (!fromSplash) AudioManager::Init();  // the splash applies the stored sound switches itself
  AudioManager::ConnectPanelButtonSounds(audio);
  // Addresses open in the desktop's browser; headless runs only record them.
  if (!options.headless) rt::Application::SetBackend(rt::SdlApplicationBackend());
  rt::Application::SetOpenedHook([](const std::string& url) { rt::Trace::Emit("open_url", {{"url", url}}); });

  auto& scenes = engine.scenes();
  scenes::RegisterAllScenes(scenes);
  if (!scenes.HasScene(options.scene)) {
    std::cerr << "glintmask: unknown scene '" << options.scene << "'; known scenes:";
    for (auto& n : scenes.RegisteredNames()) std::cerr << " " << n;
    std::cerr << "\n";
    return 2;
  }

  scenes.sceneLoaded.AddListener([](const rt::SceneInfo& s) { rt::Trace::Emit("scene_loaded", {{"scene", s.name}}); });
  scenes.sceneUnloaded.AddListener([](const rt::SceneInfo& s) { rt::Trace::Emit("scene_unloaded", {{"scene", s.name}}); });
  TraceRecorder recorder;
  EventController::OnLoadingCompleteEvent.Subscribe(&recorder, &TraceRecorder::OnLoadingComplete);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  // Head-steered play: the face tracker on the chosen camera (the front webcam by default).
  if (headSteers) {
    auto& faces = rt::FaceTrackerService::Install(engine);
    faces.SetCameraChoice({options.CameraName(), options.fixedDt, 30});
    if (faces.Initialize() < 0) {
      std::cerr << "glintmask: --steer head: the face tracker cannot start (see the log above)\n";
      return 1;
    }
    if (!faces.SetupCamera(640, 480, 30, true)) {
      std::cerr << "glintmask: --steer head: no camera (see the log above)\n";
      return 1;
    }
  }

  scenes.LoadScene(options.scene);
  if (menuBot) scenes::AttachMenuBot(engine, {options.player, options.province});
  if (scanBot) scenes::AttachScanBot(engine);
  std::uint64_t botSceneId = 0;      // the scene instance the bot plays in
  std::string botScene;              // the game scene it plays
  std::uint64_t steeredSceneId = 0;  // the scene instance the head steers
  int gamesOver = 0;
  bool retryPressed = false;
  std::int64_t retryFrame = 0;

  // Game loop: a window runs in real time at no more than 60 frames a second (the refresh
  // of a vsync display holds it there anyway); headless runs pace in real time too unless
  // stepping a fixed 1/60 s, which then runs as fast as it can.
  using Clock = std::chrono::steady_clock;
  constexpr float kFrame = 1.0f / 60.0f;
  const auto framePeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(kFrame));
  const bool paced = !options.headless || !options.fixedDt;
  auto last = Clock::now();
  auto nextFrame = last + framePeriod;
  std::int64_t frames = 0;
  const char* ending = "quit";
  bool botFailed = false;
  while (!g_stop && !engine.QuitRequested()) {
    float dt = kFrame;
    auto now = Clock::now();
    if (!options.fixedDt) dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
    last = now;
    // The panel service walks its history back on the back key; with none, back leaves.
    auto* panels = engine.GetService<rt::PanelService>();
    const bool panelsTakeBack = panels && panels->BackButtonEnabled() && panels->HistorySize() > 0;
    engine.Step(dt);
    ++frames;
    if (menuBot) {
      if (scenes::MenuBotFinished(engine) && !scanBot) {
        ending = "home";
        break;
      }
      if (auto why = scenes::MenuBotFailure(engine); !why.empty()) {
        std::cerr << "glintmask: the bot gave up: " << why << "\n";
        ending = "bot_failed";
        botFailed = true;
        break;
      }
    }
    if (scanBot) {
      if (auto why = scenes::ScanBotEnding(engine); !why.empty()) {
        ending = why == "no_energy" ? "no_energy" : "scan_ended";
        break;
      }
    }
    if (options.bot) {
      // A game scene loads during the first frame (or from the scan scene's Play), and again
      // for each further game.
      for (rt::Scene* playing : scenes.LoadedScenes())
        if (scenes::HasSceneBot(playing->name()) && playing->id() != botSceneId) {
          scenes::AttachSceneBot(engine, playing->name(), /*steers=*/!headSteers);
          botSceneId = playing->id();
          botScene = playing->name();
          retryPressed = false;
        }
    }
    if (headSteers) {
      auto* playing = scenes.GetSceneByName(options.scene);
      if (playing && playing->id() != steeredSceneId) {
        scenes::AttachHeadSteering(engine, options.scene);
        steeredSceneId = playing->id();
      }
    }
    if (screen.closeRequested()) {
      ending = "window_closed";
      break;
    }
    if (auto* ui = rt::UiEvents::Find(); ui && ui->BackKeyUnclaimed() && !panelsTakeBack) {
      ending = "back_key";
      break;
    }
    if (!botScene.empty() && !retryPressed && scenes::SceneGameOver(engine, botScene)) {
      if (++gamesOver >= options.games) {
        ending = "result";
        break;
      }
      // The next game starts from the result panel, as a player's would.
      auto* scene = scenes.GetSceneByName(botScene);
      auto* retry = scene ? scene->Find("RetryButton") : nullptr;
      auto* button = retry ? retry->GetComponent<rt::Button>() : nullptr;
      if (!button || !button->Click()) {
        std::cerr << "glintmask: the result panel's play-again button cannot be pressed\n";
        ending = "result";
        break;
      }
      retryPressed = true;
      retryFrame = frames;
    }
    if (retryPressed && frames - retryFrame > 120) {
      ending = "no_energy";  // the energy pop-up came instead of a new game
      break;
    }
    if (options.frames > 0 && frames >= options.frames) {
      ending = "frames";
      break;
    }
    if (options.seconds > 0 && engine.time() + 1e-9 >= options.seconds) {
      ending = "seconds";
      break;
    }
    if (paced) {
      now = Clock::now();
      if (nextFrame < now - 4 * framePeriod) nextFrame = now;  // after a stall, do not race to catch up
      std::this_thread::sleep_until(nextFrame);
      nextFrame += framePeriod;
    }
  }
  // Scores on their way to the server are waited for, in wall time.
  if (MiniGame_SendScore::PendingCount() > 0)
    RunInWallTime(engine, [] { return MiniGame_SendScore::PendingCount() == 0; }, 15);
  rt::Trace::Emit("run_end", {{"reason", ending}, {"frames", std::int64_t(frames)}});

  int rc = botFailed ? 1 : 0;
  if (!options.screenshot.empty()) {
    std::string error;
    if (rt::SaveFramePng(options.screenshot, &error)) {
      rt::Log::Info("screenshot written to " + options.screenshot);
    } else {
      std::cerr << "glintmask: cannot write the screenshot: " << error << "\n";
      rc = 1;
    }
  }
  EventController::OnLoadingCompleteEvent.Unsubscribe(&recorder, &TraceRecorder::OnLoadingComplete);
  if (auto* faces = rt::FaceTrackerService::Find()) faces->Shutdown();
  engine.Shutdown();
  if (embeddedServer) embeddedServer->StopServer();
  rt::Trace::Close();
  return rc;
}
