#pragma once
// Building blocks of the menu scenes (splash, login, leaderboard, home): positioned widgets,
// labels, picture buttons with a label, animated panels, text fields, drop-down lists and
// check toggles, in the look of the generated art. Positions are logical pixels from the
// parent's centre, y up.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/Scene.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "scenes/SceneParts.h"
#include "platform/ui_panels/Panels.h"

namespace scenes::menu {

inline constexpr rt::Color kInk{0.36f, 0.21f, 0.13f, 1};
inline constexpr rt::Color kCreamText{1, 0.97f, 0.88f, 1};

// The texts of a scene's data file ("texts" object); a missing text shows its key.
class Texts {
 public:
  explicit Texts(const nlohmann::json& data) : texts_(data.value("texts", nlohmann::json::object())) {}
  std::string operator()(const std::string& key) const { return texts_.value(key, key); }

 private:
  nlohmann::json texts_;
};

using scenes::Widget;
// The loading spinner, turning for as long as it is shown.
rt::GameObject& Spinner(rt::Scene& scene, const std::string& name, rt::Transform* parent, rt::Vec2 at, rt::Vec2 size);
// A full-screen picture (or a plain box of `color` when `picture` is empty).
rt::GameObject& Backdrop(rt::Scene& scene, const std::string& name, rt::Transform* parent, const std::string& picture,
                         rt::Color color = rt::Color::White());
rt::Text& Label(rt::Scene& scene, const std::string& name, rt::Transform& parent, rt::Vec2 at, rt::Vec2 size,
                int fontSize, const std::string& text, rt::Color color = kInk);
// A picture button with a white label over it; its presses click through the button sound.
rt::Button& TextButton(rt::Scene& scene, const std::string& name, rt::Transform& parent, rt::Vec2 at, rt::Vec2 size,
                       const std::string& picture, const std::string& label, int fontSize = 38);
rt::Button& IconButton(rt::Scene& scene, const std::string& name, rt::Transform& parent, rt::Vec2 at,
                       const std::string& picture, float size = 112);
// An animated panel with a picture (none: an empty container), hidden until shown.
rt::UIPanel& Panel(rt::Scene& scene, const std::string& category, const std::string& name, rt::Transform& parent,
                   rt::Vec2 at, rt::Vec2 size, const std::string& picture, bool startVisible = false);
// A pop-up: a panel over the whole screen that dims what is behind it, with a card of the
// given height in the middle (titles, texts and buttons go on the card).
struct PopUpCard {
  rt::UIPanel* panel;
  rt::Transform* card;
};
PopUpCard MakePopUpCard(rt::Scene& scene, const std::string& category, const std::string& name, rt::Transform& parent,
                        float cardHeight, const std::string& title);
// The white title over a form card's orange band.
rt::Text& CardTitle(rt::Scene& scene, rt::Transform& card, float cardHeight, const std::string& text);
rt::InputField& Field(rt::Scene& scene, const std::string& name, rt::Transform& parent, rt::Vec2 at,
                      const std::string& placeholder, std::size_t limit);
rt::Dropdown& DropdownField(rt::Scene& scene, const std::string& name, rt::Transform& parent, rt::Vec2 at,
                            const std::string& placeholder);
// A check box with its label to the right.
rt::Toggle& CheckToggle(rt::Scene& scene, const std::string& name, rt::Transform& parent, rt::Vec2 at,
                        const std::string& label);
// Loads the menus' sounds (the button click and the menu music) from the generated sound
// folder into the audio service, once; with `music`, starts the menu music.
void MenuSounds(bool music);
// Puts the object's widgets on draw layer `order` (over the scenes below it).
void OnLayer(rt::GameObject& o, int order);

}  // namespace scenes::menu
