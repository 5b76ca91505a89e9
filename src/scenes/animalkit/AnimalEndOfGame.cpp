/*
 * Builds what a finished game needs and connects it: the result panel, the energy pop-up, the
 * score sender and the sounds. AddEndOfGame creates the parts from the scene's data and returns
 * pointers to them, with no tie to a particular controller. AddAnimalEndOfGame then hands them to
 * the HUD and subscribes them to the controller's events, so the end of play opens the panel and a
 * score event reaches the sender. The listeners refer to scene objects, which have to live as long
 * as the events can fire.
 */
#include "scenes/animalkit/AnimalKit.h"

#include <filesystem>

#include "account/profile/ProfileSO.h"
#include "minigame/MiniGameAnimalController.h"
#include "minigame/end/MiniGame_AudioManager.h"
#include "minigame/end/MiniGame_SendScore.h"
#include "minigame/end/View_MiniGame_KuraKura.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui_panels/Panels.h"
#include "presentation/audio/AudioRecords.h"
#include "scenes/GameSettings.h"
#include "scenes/SceneData.h"
#include "scenes/SceneParts.h"
#include "scenes/economy/EnergyParts.h"
#include "shell/connectivity/InternetStatusMode.h"

namespace scenes {
namespace {

using nlohmann::json;

rt::Text& Caption(rt::Scene& scene, const std::string& name, rt::Transform& parent, rt::Vec2 at, int size,
                const std::string& text) {
  auto& t = Widget(scene, name, parent, at, {600, 80}).AddComponent<rt::Text>();
  t.fontSize = size;
  t.text = text;
  return t;
}

rt::Button& PictureButton(rt::Scene& scene, const std::string& name, rt::Transform& parent, rt::Vec2 at,
                          const std::string& picture) {
  auto& o = Widget(scene, name, parent, at, {128, 128});
  o.AddComponent<rt::Image>().sprite = picture;
  return o.AddComponent<rt::Button>();
}

// The object stays inactive until category, name and hidden scale are set, so the panel is
// activated with its identity complete. New fields belong before the last SetActive. Category
// "Popup" with name "EnergyDrain" gives the object name "Popup_EnergyDrain".
rt::UIPanel& Panel(rt::Scene& scene, const std::string& category, const std::string& name, rt::Transform& parent,
                   rt::Vec2 size, const std::string& picture) {
  auto& o = Widget(scene, category + "_" + name, parent, {0, 0}, size);
  o.SetActive(false);
  o.AddComponent<rt::Image>().sprite = picture;
  auto& panel = o.AddComponent<rt::UIPanel>();
  panel.category = category;
  panel.name = name;
  panel.hiddenScale = 0.8f;
  o.SetActive(true);
  return panel;
}

}  // namespace

EndOfGameParts AddEndOfGame(rt::Scene& scene, rt::Transform& canvas, const json& data, GameID gameID) {
  EndOfGameParts out;
  // Energy: the counter that pays for another game.
  EnergyParts energy = AddEnergy(scene, LoadSceneData(kEnergyData));
  out.energy = energy.counter;

  // value() copies these sections, so the lookups below don't refer back into data.
  const json texts = data.value("texts", json::object());
  const json pictures = data.value("pictures", json::object());
  // Each picture has its own fallback, so the data may replace a single one and leave the rest.
  auto picture = [&](const char* key, const char* fallback) { return pictures.value(key, std::string(fallback)); };

  // Result panel.
  rt::UIPanel& result = Panel(scene, "MiniGame", "Result", canvas, {640, 860}, picture("resultPanel", "result_panel"));
  out.result = &result;
  rt::Transform& r = result.transform();
  // The panel's picture carries its title and the "Skor" caption; the score sits in its box.
  out.resultScore = &Caption(scene, "ResultScore", r, {0, 35}, 72, "0");
  out.resultScore->color = {0.45f, 0.25f, 0.08f, 1.0f};
  out.retry = &PictureButton(scene, "RetryButton", r, {-180, -250}, picture("retry", "button_retry"));
  out.board = &PictureButton(scene, "LeaderboardButton", r, {0, -250}, picture("leaderboard", "button_leaderboard"));
  out.home = &PictureButton(scene, "HomeButton", r, {180, -250}, picture("home", "button_home"));
  // The listeners capture this name by value because they outlive the local string.
  const std::string click = data.value("buttonSound", std::string("sfx_button"));
  for (rt::Button* b : {out.retry, out.board, out.home})
    b->onClick.AddListener([click] { rt::ButtonSoundPlayer::Get().Play(click); });

  // Energy pop-up, over the result panel.
  rt::UIPanel& drain = Panel(scene, "Popup", "EnergyDrain", canvas, {600, 400}, picture("popup", "panel"));
  Caption(scene, "EnergyDrainText", drain.transform(), {0, 60}, 40,
        texts.value("noEnergy", std::string("Energi habis! Tunggu sebentar.")));
  rt::Button& close = PictureButton(scene, "EnergyDrainClose", drain.transform(), {0, -110}, picture("close", "button_back"));
  // drain refers to the panel itself, so the listener stays valid after this function returns, as
  // long as the scene keeps the panel.
  close.onClick.AddListener([&drain] { drain.Hide(); });
  out.energyDrain = &drain;

  // Score submission.
  auto& sender = scene.CreateObject("SendScore").AddComponent<MiniGame_SendScore>();
  // The address comes from the settings as they stand when the scene is built, while the path
  // comes from the scene's data.
  sender.hostURI = Settings().serverBase;
  sender.scoreURI = data.value("scoreURI", std::string("post_score/submit"));
  sender.gameID = gameID;
  sender._profileSo = Orvik::ProfileSO::Load();
  sender._internetMode = InternetStatusMode::Load();
  out.sender = &sender;

  // Sounds.
  auto& soundsObject = scene.CreateObject("SceneSounds", nullptr, false);
  // The object is created inactive so that the sound list is in place before the manager is
  // activated.
  auto& sounds = soundsObject.AddComponent<MiniGame_AudioManager>();
  sounds._audioListData.push_back(SoundItems(data.value("sounds", json::object())));
  soundsObject.SetActive(true);
  out.sounds = &sounds;
  out.cues = data.value("soundCues", json::object());
  return out;
}

void SubmitScoreOn(intEvent& sendScoreEvent, MiniGame_SendScore& sender) {
  sendScoreEvent.AddListener([&sender](std::int32_t score) {
    // A missing internet mode counts as offline.
    bool online = sender._internetMode && sender._internetMode->InternetMode().Value() == InternetMode::Online;
    // The trace is written before the send, and its "sent" field tells whether the mode was
    // online, not whether the server took the score.
    rt::Trace::Emit("score_submission", {{"value", score}, {"sent", online}, {"game", std::int32_t(sender.gameID)}});
    sender.SendScore(score);
  });
}

void AddAnimalEndOfGame(rt::Scene& scene, MiniGameAnimalController& game, View_MiniGame_KuraKura& hud,
                        rt::Transform& canvas, const json& data, GameID gameID) {
  EndOfGameParts end = AddEndOfGame(scene, canvas, data, gameID);
  hud._livesManager = end.energy;
  hud.resultScore = end.resultScore;
  hud._popUpEnergyDrain = end.energyDrain;
  end.retry->onClick.AddListener([&hud] { hud.RestartGame(); });
  end.board->onClick.AddListener([&hud] { hud.ShowLeaderboard(); });
  end.home->onClick.AddListener([&hud] { hud.GoToHomeScene(); });
  // Binding the panel itself lets the listener outlive end, which is local to this call.
  rt::UIPanel& result = *end.result;
  game.OnGameStateEndEvent.AddListener([&result] { result.Show(); });
  SubmitScoreOn(game.sendScoreEvent, *end.sender);

  MiniGame_AudioManager& sounds = *end.sounds;
  // The init-capture looks up the cue once, at wiring time, so the listener doesn't need end or
  // the data during play. The listeners below do the same.
  game.onGetBiscuitEvent.AddListener([&sounds, s = end.Cue("coin", "sfx_coin")] { sounds.PlaySFX(s); });
  game.onGetObstacleEvent.AddListener([&sounds, s = end.Cue("obstacle", "sfx_hit")] { sounds.PlaySFX(s); });
  game.onGetPemoEvent.AddListener([&sounds, s = end.Cue("pemo", "sfx_win")] { sounds.PlaySFX(s); });
  game.onDeadEvent.AddListener([&sounds, s = end.Cue("dead", "sfx_lose")] { sounds.PlaySFX(s); });
  game.OnGameStateEndEvent.AddListener([&sounds, s = end.Cue("end", "sfx_win")] { sounds.PlaySFX(s); });
  // Music is tied to the start of play, not to loading, so this wiring leaves the intro without
  // it.
  game.OnGameStatePlayEvent.AddListener([&sounds, s = end.Cue("music", "bgm_minigame")] { sounds.PlayMusic(s); });
}

}  // namespace scenes
