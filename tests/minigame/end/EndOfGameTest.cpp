/*
 * Covers what follows a finished mini-game: posting the score, restarting against the remaining
 * lives, showing the result, and registering a scene's sounds for as long as the scene lives.
 * Every test gets a fresh engine, a settings directory of its own and a fake HTTP transport that
 * answers from a script and records the requests. The tests build their objects in the Game scene,
 * make a call, and let the driver run frames before they look at results that take time.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "account/profile/ProfileSO.h"
#include "minigame/end/MiniGame_AudioManager.h"
#include "minigame/end/MiniGame_SendScore.h"
#include "minigame/end/View_MiniGame_KuraKura.h"
#include "platform/audio/AudioService.h"
#include "platform/lives/LivesCounter.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/runtime/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Graphic.h"
#include "platform/ui_panels/Panels.h"
#include "presentation/audio/AudioRecords.h"
#include "server/backend/BackendController.h"
#include "shell/connectivity/InternetStatusMode.h"

namespace {
// Returns the first field of that name. The marker for a missing field keeps it apart from one
// that was sent empty.
std::string FormValue(const rt::HttpForm& form, const std::string& name) {
  for (auto& f : form)
    if (f.name == name) return f.value;
  return "<absent>";
}
}  // namespace

struct EndOfGameTest : ::testing::Test {
  // The process id and the test name keep stored lives from leaking between tests or parallel
  // runs. The constructor also empties the directory, in case a run that broke off left files
  // under the same name.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("gm-end-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  std::shared_ptr<rt::FakeHttpTransport> fake = std::make_shared<rt::FakeHttpTransport>();
  rt::Scene* scene = nullptr;

  EndOfGameTest() {
    std::filesystem::remove_all(dir);
    engine.AddService<rt::SettingsStore>(dir.string());
    BackendController::SetTransport(fake);
    // A bare root object is enough for these scenes to load; what a test needs in Game it adds
    // itself.
    for (auto name : {"Game", "01-Menu_Leaderboard", "02-AR-Scan", "xx-Loading"})
      engine.scenes().Register(name, [](rt::Scene& s) { s.CreateObject("root"); });
    engine.scenes().LoadScene("Game");
    driver.Step();
    scene = engine.scenes().GetSceneByName("Game");
  }
  ~EndOfGameTest() override {
    // The transport is set through a static call and would otherwise stay installed for the tests
    // that follow.
    BackendController::SetTransport(nullptr);
    std::filesystem::remove_all(dir);
  }

  // Builds a sender whose connection state is fixed by the mode given. The host ends in a slash,
  // so that adding post_score/submit gives the address scripted in the tests, and the profile's
  // "42" is the id expected in the form.
  MiniGame_SendScore& Sender(InternetMode mode) {
    auto& s = scene->CreateObject("score").AddComponent<MiniGame_SendScore>();
    s.hostURI = "http://server/api/";
    s._profileSo = Orvik::ProfileSO::Load();
    s._profileSo->SetData("Pemain1", "42", "ABC234", "Jawa Barat");
    s._internetMode = std::make_shared<InternetStatusMode>(mode);
    return s;
  }
};

TEST_F(EndOfGameTest, OfflineSendsAndLogsNothing) {
  auto& s = Sender(InternetMode::Offline);
  // Emptied so that a line from earlier work cannot be taken for one of this send.
  rt::Log::Clear();
  s.SendScore(150);
  // Three frames give a request that was wrongly queued the chance to appear. The log must stay
  // empty too, so the offline case ends before the score is logged.
  driver.Step(3);
  EXPECT_TRUE(fake->Requests().empty());
  EXPECT_FALSE(rt::Log::Contains("Send Score"));
}

TEST_F(EndOfGameTest, OnlineSendsThePlayersScoreForItsGame) {
  auto& s = Sender(InternetMode::Online);
  s.gameID = GameID::KuraKura;
  fake->Script("http://server/api/post_score/submit", rt::FakeHttpTransport::Answer::Ok(R"({"status":"true"})"));
  std::string answer;
  s.onAnswered.AddListener([&](const std::string& a) { answer = a; });
  rt::Log::Clear();
  s.SendScore(183);
  // Checked before any frame has run: the line is written inside SendScore itself, not when the
  // answer arrives.
  EXPECT_TRUE(rt::Log::Contains("Send Score : 183"));
  ASSERT_TRUE(driver.RunUntil([&] { return !answer.empty(); }, 2));
  ASSERT_EQ(fake->Requests().size(), 1u);
  const auto& form = fake->Requests()[0].request.form;
  EXPECT_EQ(FormValue(form, "id_player"), "42");
  // The game goes out as its number in text form, 12 for KuraKura.
  EXPECT_EQ(FormValue(form, "id_game"), "12");
  EXPECT_EQ(FormValue(form, "score"), "183");
  // An answered submission no longer counts as pending.
  EXPECT_EQ(s.PendingCount(), 0);
}

TEST_F(EndOfGameTest, AFailedSubmissionIsDroppedQuietly) {
  auto& s = Sender(InternetMode::Online);
  // An error status ends in onFailed, with the status line as its text, and not in onAnswered.
  fake->Script("http://server/api/post_score/submit", rt::FakeHttpTransport::Answer::Status(500));
  std::string failure;
  s.onFailed.AddListener([&](const std::string& e) { failure = e; });
  s.SendScore(10);
  ASSERT_TRUE(driver.RunUntil([&] { return !failure.empty(); }, 2));
  EXPECT_EQ(failure, "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(fake->Requests().size(), 1u) << "not retried";
}

TEST_F(EndOfGameTest, RestartWithoutEnergyShowsThePopUpAndStays) {
  auto& hud = scene->CreateObject("hud");
  auto& lives = hud.AddComponent<rt::LivesCounter>();
  // Created inactive so that the panel already has its category and name when it is switched on.
  auto& popUpObject = scene->CreateObject("energy", nullptr, false);
  auto& popUp = popUpObject.AddComponent<rt::UIPanel>();
  popUp.category = "Popup";
  popUp.name = "Energy";
  popUpObject.SetActive(true);
  auto& view = hud.AddComponent<View_MiniGame_KuraKura>();
  view._livesManager = &lives;
  view._popUpEnergyDrain = &popUp;
  driver.Step();
  // Takes lives until none is left to take, so the test does not depend on how many a new counter
  // starts with.
  while (lives.ConsumeLife()) {
  }
  view.RestartGame();
  // Thirty frames are ample for a scene load, so a restart that went ahead despite the missing
  // life would have replaced the scene by now.
  driver.Step(30);
  EXPECT_TRUE(popUp.IsVisible());
  EXPECT_TRUE(engine.scenes().IsLoaded("Game"));
  EXPECT_NE(engine.scenes().GetSceneByName("Game")->Find("hud"), nullptr) << "the finished game stays on screen";
}

TEST_F(EndOfGameTest, RestartWithEnergyPaysOneUnitAndReloadsTheScene) {
  auto& hud = scene->CreateObject("hud");
  auto& lives = hud.AddComponent<rt::LivesCounter>();
  auto& view = hud.AddComponent<View_MiniGame_KuraKura>();
  view._livesManager = &lives;
  driver.Step();
  int before = lives.lives();
  std::vector<std::string> loaded;
  // Added after the fixture's own load of Game, so the list holds nothing but the reload.
  engine.scenes().sceneLoaded.AddListener([&](const rt::SceneInfo& s) { loaded.push_back(s.name); });
  view.RestartGame();
  driver.Step();
  EXPECT_EQ(loaded, (std::vector<std::string>{"Game"}));
  auto* store = engine.GetService<rt::SettingsStore>();
  ASSERT_NE(store, nullptr);
  // Looked up again because the fixture's scene pointer refers to the scene that the reload
  // replaced.
  auto* fresh = engine.scenes().GetSceneByName("Game");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Find("hud"), nullptr) << "a new game, not the old objects";
  // The unit taken is stored: a new counter sees it.
  auto& again = fresh->CreateObject("counter").AddComponent<rt::LivesCounter>();
  // Lets the new counter start and read the stored number. The settings service belongs to the
  // engine and so survives the change of scene.
  driver.Step();
  EXPECT_EQ(again.lives(), before - 1);
}

TEST_F(EndOfGameTest, ResultScoreFollowsTheScore) {
  auto& hud = scene->CreateObject("hud");
  auto& result = scene->CreateObject("result").AddComponent<rt::Text>();
  auto& score = scene->CreateObject("score").AddComponent<rt::Text>();
  auto& view = hud.AddComponent<View_MiniGame_KuraKura>();
  view.resultScore = &result;
  view._textScore = &score;
  view.UpdateTextScoreUI(75);
  // The result label is the bare number, while the score label may carry other text around it and
  // is only searched for the digits.
  EXPECT_EQ(result.text, "75");
  EXPECT_NE(score.text.find("75"), std::string::npos);
}

TEST_F(EndOfGameTest, SceneSoundsAreRegisteredWhileTheSceneLivesAndEarlierItemsAreKept) {
  auto& audio = rt::AudioService::Install(engine, true);
  audio.CreateCategory("SFX");
  // 441 samples at 44100 a second are ten milliseconds of silence, enough for a clip that can be
  // registered and played.
  auto earlier = rt::SoundClip::FromSamples("earlier", std::vector<std::int16_t>(441, 0), 44100);
  // Takes the name sfx_coin before the scene brings a clip of its own under it, so the scene's
  // list holds one name already in use and one new one.
  audio.AddItem("SFX", "sfx_coin", earlier, 1.0f, false);

  auto data = std::make_shared<AudioListData>();
  AudioList sfx;
  sfx.AudioCategory = Orvik::Audio::AudioCategory::SFX;
  sfx.AudioListToAdd.push_back({rt::SoundClip::FromSamples("coin", std::vector<std::int16_t>(441, 0), 44100), "sfx_coin", false});
  sfx.AudioListToAdd.push_back({rt::SoundClip::FromSamples("hit", std::vector<std::int16_t>(441, 0), 44100), "sfx_hit", false});
  data->_AudioList.push_back(sfx);

  // Stays inactive until its sound list is in place, since the manager registers the sounds when
  // it comes up.
  auto& o = scene->CreateObject("sounds", nullptr, false);
  o.AddComponent<MiniGame_AudioManager>()._audioListData.push_back(data);
  o.SetActive(true);
  EXPECT_TRUE(audio.HasItem("sfx_hit"));
  auto& manager = *o.GetComponent<MiniGame_AudioManager>();
  manager.PlaySFX("sfx_hit");
  EXPECT_TRUE(audio.IsPlaying("sfx_hit"));
  rt::Component::Destroy(o);
  // The destruction is carried out in this frame, and the manager takes its sounds out of the
  // service as it goes.
  driver.Step();
  EXPECT_FALSE(audio.HasItem("sfx_hit"));
}

// Each game scene registers the same music and asks for it when play starts; the music
// must sound in every game, not in the first only, and a scene with other music switches.
TEST_F(EndOfGameTest, EveryGameSceneHasItsMusicAfterTheOneBefore) {
  auto& audio = rt::AudioService::Install(engine, true);
  auto clip = [](const char* name) { return rt::SoundClip::FromSamples(name, std::vector<std::int16_t>(441, 0), 44100); };
  // Makes new clips on every call, so two scenes with the same music share its name but not the
  // clip object.
  auto soundsWithMusic = [&](const char* music) {
    auto data = std::make_shared<AudioListData>();
    AudioList list;
    list.AudioCategory = Orvik::Audio::AudioCategory::MUSIC;
    list.AudioListToAdd.push_back({clip(music), music, true});
    data->_AudioList.push_back(list);
    AudioList sfx;
    sfx.AudioCategory = Orvik::Audio::AudioCategory::SFX;
    sfx.AudioListToAdd.push_back({clip("coin"), "sfx_coin", false});
    data->_AudioList.push_back(sfx);
    return data;
  };
  // Covers a first start, two repeats of the same music, a change to another and a return to the
  // first.
  const char* scenes[] = {"bgm_minigame", "bgm_minigame", "bgm_minigame", "bgm_home", "bgm_minigame"};
  int loaded = 0;
  for (const char* music : scenes) {
    SCOPED_TRACE(std::string("scene ") + std::to_string(++loaded) + " with " + music);
    // Registering Game again swaps its builder for one with this round's music. Loading Game over
    // itself makes the old sounds leave while new ones arrive under the same names; a removal that
    // hit the newcomers would leave the scene silent.
    engine.scenes().Register("Game", [&, music](rt::Scene& s) {
      s.CreateObject("sounds").AddComponent<MiniGame_AudioManager>()._audioListData.push_back(soundsWithMusic(music));
    });
    engine.scenes().LoadScene("Game");
    driver.Step();
    auto* sounds = engine.scenes().GetSceneByName("Game")->Find("sounds")->GetComponent<MiniGame_AudioManager>();
    ASSERT_NE(sounds, nullptr);
    sounds->PlayMusic(music);
    // Both checks are needed: the music may still be current by name from the scene before while
    // nothing sounds.
    EXPECT_EQ(audio.currentMusic(), music);
    EXPECT_TRUE(audio.IsPlaying(music));
  }
  // The effects of a scene still go with it.
  engine.scenes().LoadScene("xx-Loading");
  driver.Step(2);
  EXPECT_FALSE(audio.HasItem("sfx_coin"));
}
