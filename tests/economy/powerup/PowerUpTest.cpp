/*
 * Follows a power-up from its stock to its effect on the animal game. An item holds the stock and
 * an effect template; using it takes one from the stock and creates an effect object, which acts
 * on the running game as it is created and is destroyed at once or after about ten seconds. The
 * tests activate items directly or through a button's click, then move simulated time to just
 * before and just after the moment something should end. Stocks are saved per player once the item
 * list has been set up, and an item may outlive a run while the store carries the values across.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeviceRun.h"
#include "account/profile/ProfileSO.h"
#include "economy/powerup/Item_PowerUp.h"
#include "economy/powerup/PowerUp.h"
#include "economy/powerup/PowerUpManager.h"
#include "economy/powerup/View_PowerUpButton.h"
#include "economy/powerup/View_PowerUpWindow.h"
#include "minigame/MiniGameAnimalController.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Pool.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace {

using namespace device_test;

// The effect template of one kind, as the designer data makes it.
template <class Kind>
std::shared_ptr<const rt::Prefab> Effect(bool expiresImmediately, void (*values)(Kind&) = nullptr) {
  // The values are set while the template builds the object, because an effect acts during
  // activation and would miss anything assigned to the returned object. The lambda copies its
  // captures, so the template can be used long after this call returns.
  return std::make_shared<rt::Prefab>("Effect", [=](rt::GameObject& o) {
    auto& p = o.AddComponent<Kind>();
    p.expiresImmediately = expiresImmediately;
    if (values) values(p);
  });
}

// Without a template the item still has a stock, but activating it creates nothing and returns
// null.
std::shared_ptr<Item_PowerUp> Item(PowerUpID kind, std::shared_ptr<const rt::Prefab> effect = nullptr) {
  auto item = std::make_shared<Item_PowerUp>();
  item->_powerUpType = kind;
  item->_powerUpImageOn = "on";
  item->_powerUpImageOff = "off";
  item->powerUpEffectTemplate = std::move(effect);
  return item;
}

// One program run with an animal game in play (60 s, 3 lives) and, on request, the stocks
// set up for a player.
struct GameScene : DeviceRun {
  MiniGameAnimalController* game = nullptr;
  GameScene(const std::filesystem::path& dir, bool withGame = true) : DeviceRun(dir, Moment(1)) {
    // Without a game the pointer stays null, so tests that pass false must not use it.
    if (!withGame) return;
    auto& o = Make("GameController");
    game = &o.AddComponent<MiniGameAnimalController>();
    game->maxTime = 60;
    game->startLife = 3;
    // The step lets the controller start with the limits set above before play begins.
    driver.Step();
    game->StartPlay();
  }
  std::size_t Effects() const {
    std::size_t n = 0;
    // An object that is to be destroyed can still be in the scene's list, so it is left out of the
    // count.
    for (auto& o : scene->objects()) n += o->GetComponent<PowerUp>() != nullptr && !o->IsDestroyRequested();
    return n;
  }
  // A power-up button as the window's template builds it.
  View_PowerUpButton& Button(Item_PowerUp& item) {
    // The button's object stays inactive until its pictures and text are assigned. The item is
    // handed over last, since showing its stock needs those parts.
    auto& o = scene->CreateObject("Button", nullptr, false);
    o.AddComponent<rt::Button>();
    auto& b = o.AddComponent<View_PowerUpButton>();
    b.viewImageForeGround = &scene->CreateObject("Fore", &o.transform()).AddComponent<rt::Image>();
    b.viewImageBackGround = &scene->CreateObject("Back", &o.transform()).AddComponent<rt::Image>();
    b.powerUpAmountText = &scene->CreateObject("Stock", &o.transform()).AddComponent<rt::Text>();
    o.SetActive(true);
    b.SetUpButton(&item);
    return b;
  }
};

class PowerUpTest : public ::testing::Test {
 protected:
  store_test::ScratchDir device;
  std::optional<GameScene> run;
  GameScene& Start(bool withGame = true) {
    run.reset();
    return run.emplace(device.path(), withGame);
  }
};

TEST_F(PowerUpTest, TheStockIsClampedTo0Through99WithASecondWriteOnlyWhenOutOfRange) {
  // The first value seen is the stock at the time of subscribing. For 97 + 5 the sum 102 is
  // published before it is corrected to 99, so listeners must cope with a value briefly out of
  // range. Adding 0 changes nothing and publishes nothing.
  struct Case {
    int stock, added;
    std::vector<int> seen;
  };
  for (const Case& c : {Case{97, 5, {97, 102, 99}}, Case{3, -1, {3, 2}}, Case{0, -1, {0, -1, 0}},
                        Case{99, 1, {99, 100, 99}}, Case{10, 0, {10}}}) {
    Item_PowerUp item;
    item.PowerUpAmount().SetValue(c.stock);
    std::vector<int> seen;
    auto sub = item.PowerUpAmount().Subscribe([&](int v) { seen.push_back(v); });
    item.AddPowerUpAmount(c.added);
    EXPECT_EQ(seen, c.seen) << c.stock << " + " << c.added;
    // The listener refers to the local vector, so it is removed before that vector goes out of
    // scope.
    sub.Dispose();
  }
}

TEST_F(PowerUpTest, StocksAreKeptPerPlayerAndEveryStockIsWrittenAtSetUp) {
  auto life = Item(PowerUpID::PowerUp_ExtraLife), score = Item(PowerUpID::PowerUp_ExtraScore);
  {
    auto& r = Start(false);
    life->AddPowerUpAmount(4);  // before set-up: not kept
    Orvik::ProfileSO::Load("ProfileData")->SetData("Ani", "Ani", "1", "Bali");
    PowerUpManager::SetUpPowerUpList({life, score});
    // Set-up replaces the 4 added earlier with the player's stored stock, which is 0 on a new
    // device.
    EXPECT_EQ(life->PowerUpAmount().Value(), 0);
    // The fallback is -1, so 0 means that set-up wrote a key even for a stock nobody had touched.
    EXPECT_EQ(r.save.GetInt("Ani_TotalPowerUp_PowerUp_ExtraScore", -1), 0);
    life->AddPowerUpAmount(3);
    EXPECT_EQ(r.save.GetInt("Ani_TotalPowerUp_PowerUp_ExtraLife", -1), 3);
  }
  {
    Start(false);
    Orvik::ProfileSO::Load("ProfileData")->SetData("Budi", "Budi", "2", "Bali");
    PowerUpManager::SetUpPowerUpList({life, score});
    // The same item objects come over from the previous run still holding Ani's 3. Set-up must
    // overwrite that with Budi's own value, or he would inherit her stock.
    EXPECT_EQ(life->PowerUpAmount().Value(), 0);
    score->AddPowerUpAmount(2);
  }
  auto& r = Start(false);
  Orvik::ProfileSO::Load("ProfileData")->SetData("Ani", "Ani", "1", "Bali");
  PowerUpManager::SetUpPowerUpList({life, score});
  EXPECT_EQ(life->PowerUpAmount().Value(), 3);
  EXPECT_EQ(score->PowerUpAmount().Value(), 0);
  EXPECT_EQ(r.save.GetInt("Budi_TotalPowerUp_PowerUp_ExtraScore", -1), 2);

  // Budi signs in later in the same run: his stocks, saved under his id.
  Orvik::ProfileSO::Load("ProfileData")->SetData("Budi", "Budi", "2", "Bali");
  // There is no second set-up call here: the change of profile alone makes the items load again.
  // Ani's 3 is replaced by Budi's 0 in memory, and the last check shows that this 0 did not reach
  // her key.
  EXPECT_EQ(score->PowerUpAmount().Value(), 2);
  EXPECT_EQ(life->PowerUpAmount().Value(), 0);
  score->AddPowerUpAmount(-1);
  EXPECT_EQ(r.save.GetInt("Budi_TotalPowerUp_PowerUp_ExtraScore", -1), 1);
  EXPECT_EQ(r.save.GetInt("Ani_TotalPowerUp_PowerUp_ExtraLife", -1), 3);
}

TEST_F(PowerUpTest, AUseAtAStockOfThreeSavesTwoStartsTheEffectAndLocksTheButtonForItsTwoSecondFill) {
  auto& r = Start();
  auto time = Item(PowerUpID::PowerUp_ExtraTime, Effect<PowerUp_ExtraTime>(true, [](PowerUp_ExtraTime& p) {
                     p.extraTime = 5;
                   }));
  PowerUpManager::SetUpPowerUpList({time});
  time->PowerUpAmount().SetValue(3);
  auto& button = r.Button(*time);
  auto* press = button.thisPowerUpButton;
  EXPECT_FALSE(press->IsInteractable()) << "a button with stock starts with a fill";
  // The extra tenth of a second puts the clock safely past the end of the two-second fill.
  r.driver.RunFor(2.1);
  ASSERT_TRUE(press->IsInteractable());
  EXPECT_EQ(button.powerUpAmountText->text, "3");
  // With about 12 of the 60 seconds gone, the 5 added seconds stay below the game's maximum and
  // can be measured in full.
  r.driver.RunFor(10);  // the game's time runs down meanwhile
  const float before = r.game->timeLeft();

  ASSERT_TRUE(press->Click());
  EXPECT_EQ(r.save.GetInt("0_TotalPowerUp_PowerUp_ExtraTime", -1), 2);
  EXPECT_EQ(button.powerUpAmountText->text, "2");
  EXPECT_FLOAT_EQ(r.game->timeLeft(), before + 5);
  EXPECT_FALSE(press->IsInteractable());
  EXPECT_FLOAT_EQ(button.viewImageForeGround->fillAmount(), 0.0f);
  r.driver.RunFor(1.0);
  // One of two seconds has passed, so the fill is near one half; the tolerance allows for the size
  // of a frame.
  EXPECT_NEAR(button.viewImageForeGround->fillAmount(), 0.5f, 0.03f);
  // A click during the fill is refused, which keeps one press from using up several units.
  EXPECT_FALSE(press->Click());
  r.driver.RunFor(1.1);
  EXPECT_TRUE(press->IsInteractable());
  EXPECT_FLOAT_EQ(button.viewImageForeGround->fillAmount(), 1.0f);
  EXPECT_EQ(r.Effects(), 0u) << "an immediate effect is gone";
}

TEST_F(PowerUpTest, TheLastUseShowsTheOffPictureRunsNoFillAndAUseAtZeroStillStartsTheEffect) {
  auto& r = Start();
  auto life = Item(PowerUpID::PowerUp_ExtraLife, Effect<PowerUp_ExtraLife>(false));
  // The items are not set up for a player here, so the stock lives in memory alone.
  life->PowerUpAmount().SetValue(1);
  auto& button = r.Button(*life);
  r.driver.RunFor(2.1);
  ASSERT_TRUE(button.thisPowerUpButton->Click());
  EXPECT_EQ(life->PowerUpAmount().Value(), 0);
  EXPECT_EQ(button.viewImageForeGround->sprite->name, "off");
  EXPECT_EQ(button.viewImageBackGround->sprite->name, "off");
  EXPECT_TRUE(button.thisPowerUpButton->IsInteractable()) << "no fill at 0";
  EXPECT_EQ(r.Effects(), 1u);

  // The button stays usable at 0, so this click creates a second effect while the stock is held at
  // 0. Both effects count because neither expires at once.
  ASSERT_TRUE(button.thisPowerUpButton->Click());
  EXPECT_EQ(life->PowerUpAmount().Value(), 0);
  EXPECT_EQ(r.Effects(), 2u);
}

TEST_F(PowerUpTest, TheScoreMultiplierDoublesEveryGainForTenSecondsThenGainsArePlainAgain) {
  auto& r = Start();
  auto score = Item(PowerUpID::PowerUp_ExtraScore,
                    Effect<PowerUp_ExtraScore>(false, [](PowerUp_ExtraScore& p) { p.scoreMultiply = 2; }));
  int started = 0;
  rt::GameObject* effect = score->ActivatePowerUp();
  ASSERT_NE(effect, nullptr);
  // The effect has already started when ActivatePowerUp returns, so a listener added to the
  // returned object comes too late for the start event.
  effect->GetComponent<PowerUp>()->onPowerUpStartedEvent.AddListener([&] { ++started; });
  EXPECT_FLOAT_EQ(r.game->bonusMultiplier(), 2.0f);
  r.game->UpdateScore(10);
  r.driver.RunFor(9.8);
  r.game->UpdateScore(15);
  // Both gains fall within the ten seconds: 10 × 2 + 15 × 2 = 50. The next 15 comes after 10.1
  // seconds and counts once, giving 65.
  EXPECT_EQ(r.game->score(), 50);
  EXPECT_EQ(r.Effects(), 1u);
  r.driver.RunFor(0.3);
  EXPECT_FLOAT_EQ(r.game->bonusMultiplier(), 1.0f);
  r.game->UpdateScore(15);
  EXPECT_EQ(r.game->score(), 65);
  EXPECT_EQ(r.Effects(), 0u) << "expired and destroyed";
  EXPECT_EQ(started, 0) << "the start was fired before the listener was attached";
}

TEST_F(PowerUpTest, ObstacleRemovalLastsItsLifetimeAndOverlappingScoreEffectsEndAtTheFirstExpiry) {
  auto& r = Start();
  std::vector<bool> permitted;
  r.game->IsObstaclePermitted().Subscribe([&](bool p) { permitted.push_back(p); });
  auto clear = Item(PowerUpID::PowerUp_RemoveObstacle, Effect<PowerUp_RemoveObstacle>(false));
  clear->ActivatePowerUp();
  r.driver.RunFor(9.9);
  // The first true is the value at the time of subscribing; the false comes from the activation.
  EXPECT_EQ(permitted, (std::vector<bool>{true, false}));
  r.driver.RunFor(0.2);
  EXPECT_EQ(permitted, (std::vector<bool>{true, false, true}));

  auto score = Item(PowerUpID::PowerUp_ExtraScore,
                    Effect<PowerUp_ExtraScore>(false, [](PowerUp_ExtraScore& p) { p.scoreMultiply = 3; }));
  score->ActivatePowerUp();
  r.driver.RunFor(5);
  score->ActivatePowerUp();
  // The first effect is now 10.1 seconds old and the second 5.1. The first one's end sets the
  // multiplier back to 1 although the second still exists for almost five seconds.
  r.driver.RunFor(5.1);
  EXPECT_FLOAT_EQ(r.game->bonusMultiplier(), 1.0f) << "the first expiry ends both";
  EXPECT_EQ(r.Effects(), 1u);
}

TEST_F(PowerUpTest, AnExtraLifeAtFullLivesOrOutsidePlayChangesNothingButItsObjectLivesAsConfigured) {
  auto& r = Start();
  auto life = Item(PowerUpID::PowerUp_ExtraLife, Effect<PowerUp_ExtraLife>(false));
  life->ActivatePowerUp();
  EXPECT_EQ(r.game->lives(), 3) << "never above the maximum";
  r.driver.RunFor(5);
  // Going from 3 lives to 1 leaves room, so the second effect can raise the count to 2.
  r.game->UpdateLife(-2);
  life->ActivatePowerUp();
  EXPECT_EQ(r.game->lives(), 2);
  // The first effect is 9.9 seconds old here and 10.1 after the next wait, while the second
  // reaches just 5.1.
  r.driver.RunFor(4.9);
  EXPECT_EQ(r.Effects(), 2u);
  r.driver.RunFor(0.2);
  EXPECT_EQ(r.Effects(), 1u) << "the first one's ten seconds are over";
  r.game->EndGame();
  life->ActivatePowerUp();
  EXPECT_EQ(r.game->lives(), 2) << "only during play";
}

TEST_F(PowerUpTest, ExpiresImmediatelyUndoesTheMultiplierAndTheObstacleRemovalInTheSameMoment) {
  auto& r = Start();
  std::vector<bool> permitted;
  r.game->IsObstaclePermitted().Subscribe([&](bool p) { permitted.push_back(p); });
  auto clear = Item(PowerUpID::PowerUp_RemoveObstacle, Effect<PowerUp_RemoveObstacle>(true));
  auto score = Item(PowerUpID::PowerUp_ExtraScore,
                    Effect<PowerUp_ExtraScore>(true, [](PowerUp_ExtraScore& p) { p.scoreMultiply = 2; }));
  clear->ActivatePowerUp();
  score->ActivatePowerUp();
  // No step has run since the activations, so the effect was both applied and undone within the
  // call itself.
  EXPECT_EQ(permitted, (std::vector<bool>{true, false, true}));
  EXPECT_FLOAT_EQ(r.game->bonusMultiplier(), 1.0f);
  r.game->UpdateScore(10);
  EXPECT_EQ(r.game->score(), 10);
  r.driver.Step();
  EXPECT_EQ(r.Effects(), 0u);
}

TEST_F(PowerUpTest, AnEffectWithNoAnimalGameInTheSceneChangesNothingAndGoesAway) {
  auto& r = Start(false);
  auto score = Item(PowerUpID::PowerUp_ExtraScore, Effect<PowerUp_ExtraScore>(false));
  // The effect object is created even though it finds no game to act on. It logs this and still
  // lives out its ten seconds.
  ASSERT_NE(score->ActivatePowerUp(), nullptr);
  EXPECT_TRUE(rt::Log::Contains("no animal game"));
  r.driver.RunFor(10.1);
  EXPECT_EQ(r.Effects(), 0u);
  EXPECT_EQ(Item(PowerUpID::PowerUp_ExtraLife)->ActivatePowerUp(), nullptr) << "no template";
}

TEST_F(PowerUpTest, TheWindowMakesOneButtonPerKindInOrder) {
  auto& r = Start();
  auto life = Item(PowerUpID::PowerUp_ExtraLife), time = Item(PowerUpID::PowerUp_ExtraTime);
  life->PowerUpAmount().SetValue(7);
  // The window keeps a pointer to this local template, so it must exist until the step below has
  // built the buttons. It has no pictures, which shows that a button can be set up with its text
  // alone.
  rt::Prefab button("PowerUpButton", [](rt::GameObject& o) {
    o.AddComponent<rt::Button>();
    auto& b = o.AddComponent<View_PowerUpButton>();
    b.powerUpAmountText = &o.AddComponent<rt::Text>();
  });
  auto& windowObject = r.Make("PowerUpWindow");
  auto& row = r.Make("Row");
  auto& window = windowObject.AddComponent<View_PowerUpWindow>();
  window._powerUpList = {life, time};
  window.powerUpButtonTemplate = &button;
  window._powerUpListParent = &row.transform();
  // The buttons are made during this step, so the list, the template and the parent must be
  // assigned before it.
  r.driver.Step();
  ASSERT_EQ(window.Buttons().size(), 2u);
  ASSERT_EQ(row.transform().childCount(), 2u);
  EXPECT_EQ(window.Buttons()[0]->_powerUp, life.get());
  EXPECT_EQ(window.Buttons()[0]->powerUpAmountText->text, "7");
  EXPECT_EQ(window.Buttons()[1]->powerUpAmountText->text, "0");
  EXPECT_EQ(&window.Buttons()[1]->transform().parent()->gameObject(), &row);
}

}  // namespace
