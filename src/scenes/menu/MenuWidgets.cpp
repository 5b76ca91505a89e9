/*
 * Builds the widgets that menu scenes are put together from. A builder creates an object under the
 * given parent, adds and configures its components, and returns a reference to the part the caller
 * goes on to set up or listen to. Bigger pieces are made of smaller ones: a pop-up card is a panel
 * holding a dimming backdrop and a card, and text on buttons and cards goes through Label.
 * MenuSounds registers the click sound under the same name that the button listeners ask for, so
 * the two names have to stay equal.
 */
#include "scenes/menu/MenuWidgets.h"

#include <filesystem>

#include "platform/audio/AudioService.h"
#include "platform/render/Canvas.h"
#include "platform/tween/Tween.h"
#include "scenes/GameSettings.h"
#include "platform/ui/RectTransform.h"

namespace scenes::menu {

rt::GameObject& Spinner(rt::Scene& scene, const std::string& name, rt::Transform* parent, rt::Vec2 at, rt::Vec2 size) {
  auto& o = Widget(scene, name, parent, at, size);
  o.AddComponent<rt::Image>().sprite = std::string("loading_spinner");
  auto& spin = o.AddComponent<rt::TweenAnimation>();
  spin.kind = rt::TweenAnimation::Kind::Rotate;
  // One full turn ends at the angle where it began, so the endless loop shows no jump. With linear
  // easing it runs at an even 300 degrees a second (360 / 1.2); another ease would make it falter
  // once a turn.
  spin.endVector = {0, 0, -360};
  spin.duration = 1.2f;
  spin.ease = rt::Ease::Linear;
  spin.loops = -1;
  spin.autoPlay = true;
  return o;
}

rt::GameObject& Backdrop(rt::Scene& scene, const std::string& name, rt::Transform* parent, const std::string& picture,
                         rt::Color color) {
  auto& o = scene.CreateObject(name, parent);
  auto& image = o.AddComponent<rt::Image>();
  // Without a picture the image keeps a default sprite and shows as a box of `color`, which is how
  // MakePopUpCard gets its dimming layer.
  image.sprite = picture.empty() ? rt::Sprite{} : rt::Sprite(picture);
  image.color = color;
  return o;
}

rt::Text& Label(rt::Scene& scene, const std::string& name, rt::Transform& parent, rt::Vec2 at, rt::Vec2 size,
                int fontSize, const std::string& text, rt::Color color) {
  auto& t = Widget(scene, name, &parent, at, size).AddComponent<rt::Text>();
  t.fontSize = fontSize;
  t.text = text;
  t.color = color;
  // Text must not catch presses: TextButton lays a label of the button's full size over the
  // button, and the press has to reach what is below.
  t.raycastTarget = false;
  return t;
}

// The label is a child object named `name` + "Label", as large as the button and raised by 4 % of
// its height: a button 120 high has its text 4.8 pixels above the middle.
rt::Button& TextButton(rt::Scene& scene, const std::string& name, rt::Transform& parent, rt::Vec2 at, rt::Vec2 size,
                       const std::string& picture, const std::string& label, int fontSize) {
  auto& o = Widget(scene, name, &parent, at, size);
  o.AddComponent<rt::Image>().sprite = picture;
  auto& button = o.AddComponent<rt::Button>();
  // The label sits a little above the middle, on the button's raised face.
  Label(scene, name + "Label", o.transform(), {0, size.y * 0.04f}, size, fontSize, label, rt::Color::White());
  button.onClick.AddListener([] { rt::ButtonSoundPlayer::Get().Play("sfx_button"); });
  return button;
}

rt::Button& IconButton(rt::Scene& scene, const std::string& name, rt::Transform& parent, rt::Vec2 at,
                       const std::string& picture, float size) {
  auto& o = Widget(scene, name, &parent, at, {size, size});
  o.AddComponent<rt::Image>().sprite = picture;
  auto& button = o.AddComponent<rt::Button>();
  button.onClick.AddListener([] { rt::ButtonSoundPlayer::Get().Play("sfx_button"); });
  return button;
}

rt::UIPanel& Panel(rt::Scene& scene, const std::string& category, const std::string& name, rt::Transform& parent,
                   rt::Vec2 at, rt::Vec2 size, const std::string& picture, bool startVisible) {
  // The object carries both names, such as "PopUp_Version", while the panel component keeps
  // category and name apart.
  auto& o = Widget(scene, category + "_" + name, &parent, at, size);
  o.SetActive(false);  // the panel registers its name when it first becomes active
  if (!picture.empty()) o.AddComponent<rt::Image>().sprite = picture;
  auto& panel = o.AddComponent<rt::UIPanel>();
  panel.category = category;
  panel.name = name;
  // A container without a picture keeps its full size while hidden. At 0.9 a 720 wide pop-up would
  // start 648 wide, and the edges of its dimming layer would show.
  panel.hiddenScale = picture.empty() ? 1.0f : 0.9f;
  panel.startVisible = startVisible;
  // Category, name and startVisible have to be set before this line, since activation is when the
  // panel registers itself.
  o.SetActive(true);
  return panel;
}

PopUpCard MakePopUpCard(rt::Scene& scene, const std::string& category, const std::string& name, rt::Transform& parent,
                        float cardHeight, const std::string& title) {
  auto& panel = Panel(scene, category, name, parent, {0, 0}, {720, 1280}, "");
  // The dimming layer is created before the card so that the card is drawn over it.
  Backdrop(scene, "Dim", &panel.transform(), "", {0.1f, 0.05f, 0.02f, 0.5f});
  auto& card = Widget(scene, "Card", &panel.transform(), {0, 0}, {640, cardHeight});
  // The tall art is for cards above 600; a height of exactly 600 still gets the small one.
  card.AddComponent<rt::Image>().sprite = std::string(cardHeight > 600 ? "form_card" : "form_card_small");
  CardTitle(scene, card.transform(), cardHeight, title);
  return {&panel, &card.transform()};
}

// The title is centred on the band: the middle of 20 and 124 is 72 below the top edge. On a card
// 560 high that is 280 - 72 = 208 above the card's centre.
rt::Text& CardTitle(rt::Scene& scene, rt::Transform& card, float cardHeight, const std::string& text) {
  // The band is drawn 20 to 124 design pixels below the card's top edge.
  return Label(scene, "Title", card, {0, cardHeight * 0.5f - 72}, {520, 90}, 46, text, rt::Color::White());
}

rt::InputField& Field(rt::Scene& scene, const std::string& name, rt::Transform& parent, rt::Vec2 at,
                      const std::string& placeholder, std::size_t limit) {
  auto& o = Widget(scene, name, &parent, at, {560, 100});
  o.AddComponent<rt::Image>().sprite = std::string("text_field");
  auto& field = o.AddComponent<rt::InputField>();
  field.placeholder = placeholder;
  field.characterLimit = limit;
  return field;
}

rt::Dropdown& DropdownField(rt::Scene& scene, const std::string& name, rt::Transform& parent, rt::Vec2 at,
                            const std::string& placeholder) {
  auto& o = Widget(scene, name, &parent, at, {560, 100});
  o.AddComponent<rt::Image>().sprite = std::string("dropdown_field");
  auto& drop = o.AddComponent<rt::Dropdown>();
  drop.placeholder = placeholder;
  // Real choices are appended after this blank one, so index 0 means no choice and the first real
  // option has index 1.
  drop.options.push_back({""});  // nothing chosen until the player picks a province
  return drop;
}

rt::Toggle& CheckToggle(rt::Scene& scene, const std::string& name, rt::Transform& parent, rt::Vec2 at,
                        const std::string& label) {
  auto& row = Widget(scene, name + "Row", &parent, at, {560, 80});
  // The box takes the plain name because it carries the toggle. It spans -272 to -208 in the row,
  // and the label spans -200 to 280, which leaves a gap of 8 and ends at the row's right edge.
  auto& box = Widget(scene, name, &row.transform(), {-240, 0}, {64, 64});
  auto& toggle = box.AddComponent<rt::Toggle>();
  Label(scene, name + "Label", row.transform(), {40, 0}, {480, 80}, 28, label);
  return toggle;
}

void MenuSounds(bool music) {
  auto* audio = rt::AudioService::Find();
  const std::string& dir = Settings().assetDir;
  // Without an audio service or an asset folder nothing is loaded, and a request for music is
  // dropped without an error.
  if (!audio || dir.empty()) return;
  const auto sounds = std::filesystem::path(dir) / "sound";
  // The HasItem checks let every menu scene call this again without adding an item twice.
  if (!audio->HasItem("sfx_button")) audio->AddItem("SFX", "sfx_button", sounds / "sfx_button.wav");
  if (!audio->HasItem("bgm_main")) audio->AddItem("MUSIC", "bgm_main", sounds / "bgm_main.wav", 0.6f, true);
  // Kept apart from the loading, so a later scene can start the music although the item was added
  // earlier.
  if (music) audio->PlayMusic("bgm_main");
}

// The object gets a canvas of its own, so it is sorted by `order` and not with its parent. Each
// call adds another canvas component, so call it once per object.
void OnLayer(rt::GameObject& o, int order) { o.AddComponent<rt::Canvas>().sortingOrder = order; }

}  // namespace scenes::menu
