/*
 * Builds the scan screen as one tree of widgets under the canvas and stores pointers to them in
 * the components that run it. BuildScanScreen loads the texts, economy items and energy parts
 * first, then makes the bars and panels, and connects buttons whose targets exist by then.
 * RasaUIManager and AlbumManager sit on inactive objects throughout and are switched on at the
 * very end, after their fields are filled. The helpers above it build repeated pieces: corner
 * brackets, pagers, album and recipe pages, big cards. Views hold plain pointers to the economy
 * items, so those items must outlive the screen.
 */
#include "scenes/scan/ScanScreen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "account/profile/ProfileSO.h"
#include "account/profile/View_ProfileData.h"
#include "ar/scan/ARRasaEventManager.h"
#include "ar/scan/AlbumManager.h"
#include "ar/scan/RasaUIManager.h"
#include "economy/Item_Collection.h"
#include "economy/collection/View_CollectionItem.h"
#include "economy/collection/View_PopUpCollect.h"
#include "economy/craft/Item_Craft.h"
#include "economy/craft/PopUp_CloseButton.h"
#include "economy/craft/View_CraftItem.h"
#include "economy/craft/View_Formula.h"
#include "economy/craft/View_Ingredient.h"
#include "economy/craft/View_PopUpCraft.h"
#include "economy/energy/View_Energy.h"
#include "economy/powerup/Item_PowerUp.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "scenes/SceneData.h"
#include "scenes/economy/EconomyItems.h"
#include "scenes/economy/EnergyParts.h"
#include "scenes/menu/MenuWidgets.h"

namespace scenes {
namespace {

using nlohmann::json;
using namespace menu;

constexpr rt::Color kWhite = rt::Color::White();
constexpr rt::Color kShade{0.12f, 0.07f, 0.04f, 0.55f};
constexpr rt::Color kOrange{0.96f, 0.42f, 0.12f, 1};

// Names the card in view over the tracked-target panel ("KEJU ditemukan!").
class FoundName : public rt::Component {
 public:
  rt::Text* label = nullptr;
  std::string suffix;
  // The handler is attached only while the component is enabled, and OnDisable takes off exactly
  // the same object and method pair. Both lines have to change together, or the event would keep
  // calling a component that is no longer listening.
  void OnEnable() override { ARRasaEventManager::OnRasaImageTrackedEvent.Subscribe(this, &FoundName::Found); }
  void OnDisable() override { ARRasaEventManager::OnRasaImageTrackedEvent.Unsubscribe(this, &FoundName::Found); }
  void Found(const std::string& id) {
    if (!label) return;
    // An id that parses as a ZUPType is shown by its display name; an id that does not parse is
    // shown as it came, so the label still says something. The suffix is joined on without a
    // space, so it has to bring its own.
    auto kind = ParseZUPType(id);
    label->text = (kind ? View_PopUpCollect::DisplayName(*kind) : id) + suffix;
  }
};

// Four corner brackets around the middle of the screen: where to hold the card.
void CornerBrackets(rt::Scene& scene, rt::Transform& parent, float side, float arm, float thickness) {
  // Positions are measured from the middle of the parent to the centre of each bar. With side 440,
  // arm 90 and thickness 12, h is 220: a horizontal bar is centred at x = 175 and covers 130 to
  // 220, and the vertical bar stands at x = 220 with its centre at y = 175. The signs sx and sy
  // mirror this into the four corners.
  const float h = side / 2;
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) {
      const std::string n = std::string("Corner") + (sx < 0 ? "L" : "R") + (sy < 0 ? "B" : "T");
      // Backdrop is given no position or size, so each bar gets a box Widget that carries them and
      // a backdrop inside it.
      Backdrop(scene, n + "H", &Widget(scene, n + "HBox", &parent, {sx * (h - arm / 2), sy * h}, {arm, thickness}).transform(),
               "", kWhite);
      Backdrop(scene, n + "V", &Widget(scene, n + "VBox", &parent, {sx * h, sy * (h - arm / 2)}, {thickness, arm}).transform(),
               "", kWhite);
    }
}

// A paging button with its lit and unlit looks as two child pictures, handed to the fields
// that hold them.
void MakePager(rt::Scene& scene, const std::string& name, rt::Transform& parent, rt::Vec2 at,
               const std::string& picture, rt::Button*& button, rt::GameObject*& on, rt::GameObject*& off) {
  // The last three parameters are references to pointers, so the caller's fields are written
  // directly. Both pictures lie at the same spot and size; the lit one starts active and the unlit
  // one hidden, so a new pager looks usable until its owner swaps them. A sprite named like the
  // picture plus "_off" has to exist, such as "button_next_off".
  auto& o = Widget(scene, name, &parent, at, {104, 104});
  button = &o.AddComponent<rt::Button>();
  button->onClick.AddListener([] { rt::ButtonSoundPlayer::Get().Play("sfx_button"); });
  on = &Widget(scene, name + "On", &o.transform(), {0, 0}, {104, 104});
  on->AddComponent<rt::Image>().sprite = picture;
  off = &Widget(scene, name + "Off", &o.transform(), {0, 0}, {104, 104});
  off->AddComponent<rt::Image>().sprite = picture + "_off";
  off->SetActive(false);
}

// An album page: a grid of cells, each the item's picture, its name and its total.
rt::UIPanel& AlbumPage(rt::Scene& scene, const std::string& name, rt::Transform& parent, const std::string& title,
                       const std::vector<Item_Collection*>& items, bool startVisible) {
  auto& page = Panel(scene, "Album", name, parent, {0, -10}, {600, 700}, "", startVisible);
  page.hiddenScale = 1.0f;
  Label(scene, "PageTitle", page.transform(), {0, 310}, {560, 60}, 38, title, kOrange);
  // Up to six items use three wide columns; from seven on, four narrower ones.
  const int columns = items.size() > 6 ? 4 : 3;
  const float cellW = columns == 4 ? 140.0f : 180.0f;
  const float cellH = columns == 4 ? 160.0f : 220.0f;
  // Division rounded up: 7 items in 4 columns give (7 + 3) / 4 = 2 rows. An empty list gives 0
  // rows and the loop below is skipped.
  const int rows = int((items.size() + std::size_t(columns) - 1) / std::size_t(columns));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int row = int(i) / columns, col = int(i) % columns;
    // The last row may be short, so each row is centred on its own item count. With 7 items in 4
    // columns, row 1 holds 3 cells, at x = -140, 0 and 140, while the full row 0 starts at -210.
    const int inRow = std::min<int>(columns, int(items.size()) - row * columns);
    const float x = (col - (inRow - 1) / 2.0f) * cellW;
    // Rows hang down from y = 230, and pages of one or two rows are lowered by 60 to sit nearer
    // the middle. Two rows of 160 high cells land at 230 - 80 - 60 = 90 and at -70; with three
    // rows the first is at 150.
    const float y = 230 - cellH / 2 - row * cellH - (rows < 3 ? 60 : 0);
    const std::string id(ToString(items[i]->CollectionName));
    auto& cell = Widget(scene, "Cell " + id, &page.transform(), {x, y}, {cellW - 10, cellH - 10});
    // The cell stays inactive until the view's item, picture and total are set below, so that the
    // view does not run with empty fields.
    cell.SetActive(false);
    auto& picture = Widget(scene, "Picture", &cell.transform(), {0, cellH * 0.1f}, {cellW - 30, cellW - 30});
    auto& image = picture.AddComponent<rt::Image>();
    image.preserveAspect = true;
    // The x offset puts the badge's right edge on the cell's right edge: for a cell 130 wide the
    // centre is at 65 - 26 = 39, and half of 52 brings the edge back to 65.
    auto& badge = Widget(scene, "Badge", &cell.transform(), {(cellW - 10) / 2 - 26, cellH / 2 - 30}, {52, 52});
    badge.AddComponent<rt::Image>().sprite = std::string("badge_count");
    auto& total = Label(scene, "Total", badge.transform(), {0, 2}, {52, 52}, 26, "0", kWhite);
    // The flavour badges carry their names; the other pictures get theirs below them.
    if (columns == 3)
      Label(scene, "Name", cell.transform(), {0, -cellH / 2 + 22}, {cellW, 40}, 24,
            View_PopUpCollect::DisplayName(items[i]->CollectionName));
    auto& view = cell.AddComponent<View_CollectionItem>();
    view.collectionItem = items[i];
    view.collectionImage = &image;
    view.collectionTotal = &total;
    cell.SetActive(true);
  }
  return page;
}

// A recipe page: one entry per recipe, its power-up picture and stock, how many crafts the
// album allows, and the craft and formula buttons.
rt::UIPanel& RecipePage(rt::Scene& scene, const std::string& name, rt::Transform& parent, const Texts& text,
                        const std::vector<Item_Craft*>& recipes, bool startVisible) {
  // Entries are 230 apart and 216 high, at y = 230, 0 and -230. Three fit into the page height of
  // 700; a fourth would be centred at -460, below the page's lower edge at -350.
  auto& page = Panel(scene, "Recipe", name, parent, {0, -10}, {600, 700}, "", startVisible);
  page.hiddenScale = 1.0f;
  const float rowH = 230;
  for (std::size_t i = 0; i < recipes.size(); ++i) {
    Item_Craft* recipe = recipes[i];
    const float y = 230 - float(i) * rowH;
    auto& entry = Widget(scene, "Recipe " + recipe->Item_name, &page.transform(), {0, y}, {580, rowH - 14});
    // Same order as for the album cells: fill the entry, wire its view, then activate it.
    entry.SetActive(false);
    entry.AddComponent<rt::Image>().sprite = std::string("recipe_row");
    // The two pictures cover each other exactly and neither gets a sprite or is hidden here. Both
    // are handed to View_CraftItem, which owns their look from then on.
    auto& on = Widget(scene, "BoxOn", &entry.transform(), {-182, 0}, {150, 150}).AddComponent<rt::Image>();
    auto& off = Widget(scene, "BoxOff", &entry.transform(), {-182, 0}, {150, 150}).AddComponent<rt::Image>();
    on.preserveAspect = off.preserveAspect = true;
    auto& badge = Widget(scene, "Stock", &entry.transform(), {-120, 66}, {56, 56});
    badge.AddComponent<rt::Image>().sprite = std::string("badge_count");
    auto& stock = Label(scene, "StockText", badge.transform(), {0, 2}, {56, 56}, 26, "0", kWhite);
    Label(scene, "RecipeName", entry.transform(), {95, 62}, {370, 50}, 30, recipe->Item_name);
    Label(scene, "AvailableCaption", entry.transform(), {40, 12}, {260, 40}, 24, text("craftable"));
    auto& available = Label(scene, "Available", entry.transform(), {195, 12}, {70, 40}, 30, "0", kOrange);
    auto& craft = TextButton(scene, "CraftButton", entry.transform(), {10, -58}, {180, 76}, "button_wide_green",
                             text("craft"), 30);
    auto& formula = TextButton(scene, "FormulaButton", entry.transform(), {195, -58}, {160, 76}, "button_wide_blue",
                               text("formula"), 28);
    auto& view = entry.AddComponent<View_CraftItem>();
    view.itemCraft = recipe;
    view.craftViewImageOn = &on;
    view.craftViewImageOff = &off;
    view.powerUpAmountIndicator = &badge;
    view.textPowerUpAmount = &stock;
    // The buttons get no action of their own in this function; the view receives them together
    // with the recipe, so it has to connect the clicks.
    view._craftButton = &craft;
    view._formulaButton = &formula;
    view._ketersediaan = &available;
    entry.SetActive(true);
  }
  return page;
}

// A card that fills most of the screen, with a title band and a close button at its foot.
struct BigCard {
  // The panel is what gets shown and hidden, while card is the parent for the content. The scene
  // owns all three objects; the struct only carries pointers and can be copied freely.
  rt::UIPanel* panel;
  rt::Transform* card;
  rt::Button* close;
};
BigCard MakeBigCard(rt::Scene& scene, const std::string& name, rt::Transform& layer, const std::string& title,
                    const Texts& text) {
  auto popUp = MakePopUpCard(scene, "ScanScreen", name, layer, 1000, title);
  // The card is widened after it is made, through its RectTransform, which it must therefore have.
  // The height repeats the 1000 passed above, so the two numbers have to change together.
  popUp.card->gameObject().GetComponent<rt::RectTransform>()->sizeDelta = {680, 1000};
  auto& close = TextButton(scene, name + "Close", *popUp.card, {0, -420}, {240, 96}, "button_wide_orange",
                           text("close"), 32);
  return {popUp.panel, popUp.card, &close};
}

}  // namespace

// Only the texts are taken from data; positions and sizes are written out in this function. The
// order matters in several places, because later steps use pointers stored by earlier ones.
void BuildScanScreen(rt::Scene& scene, rt::Transform& canvas, const json& data) {
  const Texts text(data);
  const EconomyItems& economy = LoadEconomyItems();
  // One energy object is shared by the manager, the bar in the top bar and the time shown in the
  // "EnergyDrain" pop-up, so all three read the same state. It is made first because the manager's
  // fields are filled from it.
  const EnergyParts energy = AddEnergy(scene, LoadSceneData(kEnergyData));
  MenuSounds(false);

  // The manager is wired before it first runs, so it is made inactive.
  auto& managerObject = scene.CreateObject("RasaUIManager", &canvas);
  managerObject.SetActive(false);
  auto& ui = managerObject.AddComponent<RasaUIManager>();
  ui._livesManager = energy.counter;
  ui._energySo = energy.manager->_energySo;
  ui._playableButtonSprite = std::string("button_play");
  ui._notPlayableButtonSprite = std::string("button_play_off");

  // The crosshair: corner brackets and the hint, while no card is in view.
  auto& cross = Panel(scene, "ScanScreen", "CrossHair", canvas, {0, 40}, {720, 700}, "", true);
  CornerBrackets(scene, cross.transform(), 440, 90, 12);
  Label(scene, "Hint", cross.transform(), {0, -300}, {660, 70}, 36, text("hint"), kWhite);
  ui._crossHairUI = &cross;

  // The top bar: back, energy, profile; the album and the recipes along the bottom.
  auto& top = Widget(scene, "TopBar", &canvas, {0, 560}, {720, 160});
  Backdrop(scene, "TopShade", &top.transform(), "", kShade);
  ui.Back_Button = &IconButton(scene, "Back_Button", top.transform(), {-290, 0}, "button_back", 112);
  auto& energyIcon = Widget(scene, "EnergyIcon", &top.transform(), {-170, 12}, {80, 80});
  energyIcon.AddComponent<rt::Image>().sprite = std::string("icon_energy");
  auto& barBack = Widget(scene, "EnergyBarBack", &top.transform(), {-10, 12}, {230, 40});
  barBack.AddComponent<rt::Image>().sprite = std::string("energy_bar_back");
  auto& bar = Widget(scene, "EnergyBar", &barBack.transform(), {0, 0}, {230, 40}).AddComponent<rt::Image>();
  bar.sprite = std::string("energy_bar");
  // A filled image can be drawn in part, which lets View_Energy show a level; the full picture of
  // the empty bar stays visible behind it.
  bar.type = rt::Image::Type::Filled;
  auto& remaining = Label(scene, "EnergyTime", top.transform(), {-10, -40}, {230, 36}, 24, "", kWhite);
  auto& energyView = top.AddComponent<View_Energy>();
  energyView._energySo = ui._energySo;
  energyView.EnergyBar = &bar;
  energyView.RemainingTimeText = &remaining;
  ui._openProfileButton =
      &TextButton(scene, "ProfileButton", top.transform(), {240, 0}, {200, 84}, "button_wide_blue", text("profile"), 30);

  auto& bottom = Widget(scene, "BottomBar", &canvas, {0, -580}, {720, 120});
  ui._openAlbumButton =
      &TextButton(scene, "AlbumButton", bottom.transform(), {-170, 0}, {300, 100}, "button_wide_orange", text("album"), 34);
  // Kept as a local because no manager field holds it. Its click is connected further down, once
  // the recipe panel exists.
  auto& recipesButton =
      TextButton(scene, "RecipesButton", bottom.transform(), {170, 0}, {300, 100}, "button_wide_green", text("recipes"), 34);

  // The tracked-target panel: Collect, Play and photo over a shade.
  auto& tracked = Panel(scene, "ScanScreen", "Tracked", canvas, {0, -400}, {720, 210}, "");
  Backdrop(scene, "TrackedShade", &tracked.transform(), "", kShade);
  auto& foundName = tracked.gameObject().AddComponent<FoundName>();
  foundName.label = &Label(scene, "TrackedName", tracked.transform(), {0, 80}, {680, 44}, 30, "", kWhite);
  foundName.suffix = text("found");
  // Put together by hand from Widget, Image and Button so that the Image stays within reach:
  // AlbumManager gets it below, along with the two sprites for available and not available. The
  // click sound is added by hand as well.
  auto& collect = Widget(scene, "CollectButton", &tracked.transform(), {-190, -15}, {280, 109});
  auto& collectImage = collect.AddComponent<rt::Image>();
  collectImage.sprite = std::string("button_collect");
  auto& collectButton = collect.AddComponent<rt::Button>();
  collectButton.onClick.AddListener([] { rt::ButtonSoundPlayer::Get().Play("sfx_button"); });
  auto& play = Widget(scene, "Play_Button", &tracked.transform(), {110, -15}, {280, 109});
  // No sprite is set here; the manager already holds the names of the playable and not playable
  // pictures and gets the image to put them on.
  ui._playButtonImage = &play.AddComponent<rt::Image>();
  ui.Play_Button = &play.AddComponent<rt::Button>();
  ui.Play_Button->onClick.AddListener([] { rt::ButtonSoundPlayer::Get().Play("sfx_button"); });
  ui._photoButton = &IconButton(scene, "PhotoButton", tracked.transform(), {300, -15}, "button_photo", 104);
  ui._trackedImageUI = {&tracked};

  // Panels over the screen, in their own layer.
  auto& layer = scene.CreateObject("ScanPanels", &canvas);
  OnLayer(layer, 40);

  // The album: three pages of cells and its pagers.
  std::vector<Item_Collection*> animals, flavours, specials;
  for (const auto& item : economy.collections) {
    // Calling rfind with position 0 tests only the start of the id. Whatever begins with neither
    // "ANIMAL_" nor "FLAVOR_" goes to the specials, so a new kind with another prefix appears on
    // that page without a change here. The order of the economy list is kept within each page.
    const std::string id(ToString(item->CollectionName));
    (id.rfind("ANIMAL_", 0) == 0 ? animals : id.rfind("FLAVOR_", 0) == 0 ? flavours : specials).push_back(item.get());
  }
  BigCard album = MakeBigCard(scene, "Album", layer.transform(), text("albumTitle"), text);
  ui._albumElement = album.panel;
  // Only the first page starts visible; all three lie on the same spot of the card, so two visible
  // at once would overlap.
  ui._albumAnimal = &AlbumPage(scene, "Animal", *album.card, text("pageAnimal"), animals, true);
  ui._albumFlavor = &AlbumPage(scene, "Flavor", *album.card, text("pageFlavor"), flavours, false);
  ui._albumSpecial = &AlbumPage(scene, "Special", *album.card, text("pageSpecial"), specials, false);
  // The pagers share the foot of the card with the close button: that one covers x from -120 to
  // 120, and the pagers begin at 188 on either side.
  MakePager(scene, "AlbumPrev", *album.card, {-240, -420}, "button_previous", ui._prevAlbumButton,
            ui._prevAlbumButtonOnImage, ui._prevAlbumButtonOffImage);
  MakePager(scene, "AlbumNext", *album.card, {240, -420}, "button_next", ui._nextAlbumButton,
            ui._nextAlbumButtonOnImage, ui._nextAlbumButtonOffImage);

  // The recipes: two pages, the first half of the recipes on the first.
  std::vector<Item_Craft*> firstHalf, secondHalf;
  // The first page takes the odd one out: 4 recipes split into 2 and 2, 5 into 3 and 2, since (5 +
  // 1) / 2 = 3.
  for (std::size_t i = 0; i < economy.recipes.size(); ++i)
    (i < (economy.recipes.size() + 1) / 2 ? firstHalf : secondHalf).push_back(economy.recipes[i].get());
  BigCard recipes = MakeBigCard(scene, "Recipes", layer.transform(), text("recipesTitle"), text);
  ui._craft12 = &RecipePage(scene, "Page12", *recipes.card, text, firstHalf, true);
  ui._craft34 = &RecipePage(scene, "Page34", *recipes.card, text, secondHalf, false);
  MakePager(scene, "RecipePrev", *recipes.card, {-240, -420}, "button_previous", ui._prevCraftButton,
            ui._prevCraftOnButton, ui._prevCraftOffButton);
  MakePager(scene, "RecipeNext", *recipes.card, {240, -420}, "button_next", ui._nextCraftButton,
            ui._nextCraftOnButton, ui._nextCraftOffButton);
  // Has to follow the two pages and both pagers, whose pointers were stored in ui just above.
  ui.TogglePrevCraft();  // the first page is shown, and its pagers look so

  // Closing the album or the recipes brings the crosshair back while nothing is in view.
  RasaUIManager* manager = &ui;
  // Makes a click handler for a given panel. Manager and panel are captured as copied pointers,
  // because the handler runs long after this function's locals are gone. The flag showCrossHair is
  // read at the click, so a card that came into view while the panel was open keeps the crosshair
  // hidden.
  auto closeTo = [manager](rt::UIPanel* panel) {
    return [manager, panel] {
      panel->Hide();
      if (manager->showCrossHair) manager->_crossHairUI->Show();
    };
  };
  album.close->onClick.AddListener(closeTo(album.panel));
  recipes.close->onClick.AddListener(closeTo(recipes.panel));
  recipesButton.onClick.AddListener([manager, panel = recipes.panel] {
    manager->_crossHairUI->Hide();
    panel->Show();
  });

  // The formula of a recipe: one slot per kind, lit for the recipe's ingredients.
  auto formulaPopUp = MakePopUpCard(scene, "ScanScreen", "Formula", layer.transform(), 900, "");
  auto& formula = formulaPopUp.panel->gameObject().AddComponent<View_Formula>();
  formula.uieFormula = formulaPopUp.panel;
  // The title label is looked up by name, so the card must keep a child called "Title" with a Text
  // on it.
  formula.title = formulaPopUp.card->Find("Title")->gameObject().GetComponent<rt::Text>();
  const int slotColumns = 4;
  for (std::size_t i = 0; i < economy.formulaSlots.size(); ++i) {
    const ZUPType kind = economy.formulaSlots[i];
    // Four slots a row at x = -210, -70, 70 and 210, with rows 135 apart. Slot 5 has column 1 and
    // row 5 / 4 = 1, so it sits at (-70, 65). Four rows fit; a fifth, centred at -340, would run
    // into the close button at -380.
    const float x = (float(i % slotColumns) - 1.5f) * 140, y = 200 - float(i / slotColumns) * 135;
    auto& slot = Widget(scene, "Slot " + std::string(ToString(kind)), formulaPopUp.card, {x, y}, {120, 120});
    auto& image = slot.AddComponent<rt::Image>();
    image.preserveAspect = true;
    auto& view = slot.AddComponent<View_Ingredient>();
    view._itemCollection = economy.Collection(kind).get();
    view._ingredientImage = &image;
    // The views are listed in the order of economy.formulaSlots, which is also their order on the
    // card.
    formula.viewIngredients.push_back(&view);
  }
  auto& formulaClose = TextButton(scene, "FormulaClose", *formulaPopUp.card, {0, -380}, {240, 96},
                                  "button_wide_orange", text("close"), 32);
  auto& formulaCloser = formulaPopUp.panel->gameObject().AddComponent<PopUp_CloseButton>();
  formulaCloser._popUp = formulaPopUp.panel;
  formulaCloser._closeButton = &formulaClose;

  // The collect and craft pop-ups.
  auto collectPopUp = MakePopUpCard(scene, "ScanScreen", "CollectPopUp", layer.transform(), 560, text("collectTitle"));
  auto& collectPicture = Widget(scene, "Picture", collectPopUp.card, {0, 20}, {240, 240}).AddComponent<rt::Image>();
  collectPicture.preserveAspect = true;
  auto& collectName = Label(scene, "Name", *collectPopUp.card, {0, -160}, {560, 60}, 40, "", kOrange);
  // This pop-up gets no close button here; its view holds the panel along with the picture and the
  // name.
  auto& collectView = collectPopUp.panel->gameObject().AddComponent<View_PopUpCollect>();
  collectView.trackedItemImage = &collectPicture;
  collectView.popUpElement = collectPopUp.panel;
  collectView.popUpText = &collectName;

  auto craftPopUp = MakePopUpCard(scene, "ScanScreen", "CraftPopUp", layer.transform(), 560, text("craftTitle"));
  auto& craftPicture = Widget(scene, "Picture", craftPopUp.card, {0, 30}, {220, 220}).AddComponent<rt::Image>();
  craftPicture.preserveAspect = true;
  auto& craftClose = TextButton(scene, "CraftPopUpClose", *craftPopUp.card, {0, -180}, {300, 100}, "button_wide_green",
                                text("ok"), 34);
  auto& craftView = craftPopUp.panel->gameObject().AddComponent<View_PopUpCraft>();
  craftView.trackedItemImage = &craftPicture;
  craftView.popUpElement = craftPopUp.panel;
  auto& craftCloser = craftPopUp.panel->gameObject().AddComponent<PopUp_CloseButton>();
  craftCloser._popUp = craftPopUp.panel;
  craftCloser._closeButton = &craftClose;

  // No energy for a game.
  auto drain = MakePopUpCard(scene, "ScanScreen", "EnergyDrain", layer.transform(), 560, text("energyTitle"));
  Label(scene, "Body", *drain.card, {0, 40}, {560, 160}, 30, text("energyBody"));
  auto& drainTime = Label(scene, "Time", *drain.card, {0, -50}, {560, 50}, 30, "", kOrange);
  // The second View_Energy of the screen, this time with only a time label. EnergyBar is not set,
  // so View_Energy has to keep working without a bar.
  auto& drainView = drain.panel->gameObject().AddComponent<View_Energy>();
  drainView._energySo = ui._energySo;
  drainView.RemainingTimeText = &drainTime;
  TextButton(scene, "EnergyDrainClose", *drain.card, {0, -170}, {300, 100}, "button_wide_green", text("ok"), 34)
      .onClick.AddListener([panel = drain.panel] { panel->Hide(); });
  ui._energyDrainPopUp = drain.panel;

  // The profile, shown through the panel service so that the back key closes it.
  auto profile = MakePopUpCard(scene, "ScanScreen", "Profile", layer.transform(), 560, text("profileTitle"));
  rt::Transform& pp = *profile.card;
  // Adds one caption and value pair and returns the value label, which starts blank for the view
  // to fill. The key serves twice: "profileName" finds the caption text and names the objects
  // "profileNameCaption" and "profileNameValue". It captures by reference, so it must not be kept
  // beyond this function.
  auto row = [&](const char* key, float y) {
    Label(scene, std::string(key) + "Caption", pp, {-150, y}, {240, 50}, 28, text(key));
    return &Label(scene, std::string(key) + "Value", pp, {110, y}, {320, 50}, 30, "", kOrange);
  };
  auto& profileView = profile.panel->gameObject().AddComponent<View_ProfileData>();
  profileView._userName = row("profileName", 110);
  profileView._userID = row("profileId", 40);
  profileView._domisili = row("profileProvince", -30);
  profileView._profileData = Orvik::ProfileSO::Load();
  ui._profileUI = profile.panel;
  // Unlike the close button of the energy pop-up, this one gets no Hide here; the manager receives
  // it together with the panel.
  ui._closeProfileButton =
      &TextButton(scene, "ProfileClose", pp, {0, -170}, {360, 110}, "button_wide_blue", text("close"));

  // The Collect button and the set-up of the album's records.
  auto& albumObject = scene.CreateObject("AlbumManager", &canvas);
  // Inactive for the same reason as the manager object: the collect button, its image and the
  // record lists must be in place before AlbumManager runs.
  albumObject.SetActive(false);
  auto& albumManager = albumObject.AddComponent<AlbumManager>();
  albumManager._itemCollections = economy.collections;
  albumManager._powerUpCollections = economy.powerUps;
  albumManager.collectButton = &collectButton;
  albumManager.collectButtonImage = &collectImage;
  albumManager.availableSprite = std::string("button_collect");
  albumManager.notAvailableSprite = std::string("button_collect_off");
  albumObject.SetActive(true);
  // Comes last, since any field of ui set after this line could be missed when the manager first
  // runs.
  managerObject.SetActive(true);
}

}  // namespace scenes
