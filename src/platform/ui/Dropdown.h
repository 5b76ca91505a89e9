#pragma once
// A drop-down list: shows the chosen option's text; a click opens the option list over
// everything else (its own top draw layer, with a see-through blocker behind it that closes
// it when pressed elsewhere). The list scrolls (wheel, drag) when it has more options than
// fit; choosing an option sets the value and closes it. Options can be added at run time.
#include <string>
#include <vector>

#include "platform/image/Texture.h"
#include "platform/runtime/Notification.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace rt {

class GameObject;
class ScrollRect;

class Dropdown : public Selectable {
 public:
  struct OptionData {
    std::string text;
  };
  std::vector<OptionData> options;
  std::string placeholder;  // shown while there are no options, and for an option without text
  int fontSize = 34;
  Color textColor{0.29f, 0.16f, 0.07f, 1};
  // The open list: row height, how many rows show at once, and its look (no sprite: plain
  // boxes of the colours).
  float rowHeight = 84;
  int visibleRows = 6;
  std::optional<Sprite> listBackground;
  Color listColor{1, 0.97f, 0.88f, 1};
  Color rowColor{1, 0.97f, 0.88f, 1};
  Color chosenRowColor{1, 0.8f, 0.45f, 1};
  int listLayer = 30000;

  Notification<int> onValueChanged;

  int value() const { return value_; }
  // Chooses option `index` (clamped to the options); notifies when it changed.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  // The text shown: the chosen option's, or the placeholder when that is empty.
  std::string captionText() const;

  bool IsExpanded() const { return list_.get() != nullptr; }
  void Show();
  void Hide();
  // A press by the player: opens or closes the list.
  bool Click();
  // The open list's scroll view, whose children are the option rows ("Item 0: Aceh", ...).
  ScrollRect* list() const;

  void OnDisable() override { Hide(); }

 private:
  int value_ = 0;
  Ref<GameObject> list_, blocker_;
};

}  // namespace rt
