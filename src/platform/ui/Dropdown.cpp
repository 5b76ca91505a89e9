/*
 * Keeps a chosen index into the options and builds the open list from ordinary scene objects: a
 * blocker button and a ScrollRect holding one button row per option. Click switches between Show,
 * which creates these objects and stores references to them, and Hide, which drops them; whether
 * the list counts as open depends on list_ alone. The rows are a snapshot taken by Show, so
 * options changed meanwhile appear only when the list is opened again.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/render/Canvas.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace rt {

void Dropdown::SetValueWithoutNotify(int index) {
  // Empty options need their own case: the upper bound would be -1, and std::clamp requires it not
  // to be below the lower one. With 3 options, index 7 becomes 2.
  value_ = options.empty() ? 0 : std::clamp(index, 0, int(options.size()) - 1);
}

void Dropdown::SetValue(int index) {
  int before = value_;
  SetValueWithoutNotify(index);
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (auto& t : texts) options.push_back({t});
}

void Dropdown::ClearOptions() {
  options.clear();
  // onValueChanged is not fired here, even when the value was not 0.
  value_ = 0;
}

std::string Dropdown::captionText() const {
  if (value_ >= 0 && std::size_t(value_) < options.size() && !options[std::size_t(value_)].text.empty())
    return options[std::size_t(value_)].text;
  return placeholder;
}

bool Dropdown::Click() {
  if (!IsInteractable()) return false;
  if (IsExpanded()) Hide();
  else Show();
  return true;
}

ScrollRect* Dropdown::list() const { return list_ ? list_->GetComponent<ScrollRect>() : nullptr; }

void Dropdown::Show() {
  if (IsExpanded() || options.empty()) return;
  Scene& scene = gameObject().scene();
  // A see-through blocker over the whole screen, on the list's layer: a press beside the
  // list closes it instead of reaching what lies under it.
  auto& blocker = scene.CreateObject("Blocker", &transform());
  auto& br = blocker.AddComponent<RectTransform>();
  br.sizeDelta = {8000, 8000};
  blocker.AddComponent<Canvas>().sortingOrder = listLayer;
  blocker.AddComponent<Image>().color = Color::Clear();
  blocker.AddComponent<Button>().onClick.AddListener([this] { Hide(); });

  auto& list = scene.CreateObject("Dropdown List", &transform());
  auto& lr = list.AddComponent<RectTransform>();
  int rows = std::max(1, std::min(visibleRows, int(options.size())));
  lr.anchorMin = {0, 0};
  lr.anchorMax = {1, 0};
  lr.pivot = {0.5f, 1};
  lr.anchoredPosition = {0, -6};
  // With 10 options, visibleRows 6 and rowHeight 84 this gives 6 * 84 + 12 = 516; the 12 makes
  // room for the scroll padding of 6 at each end.
  lr.sizeDelta = {0, float(rows) * rowHeight + 12};
  list.AddComponent<Canvas>().sortingOrder = listLayer;
  auto& bg = list.AddComponent<Image>();
  bg.sprite = listBackground ? *listBackground : Sprite{};
  bg.color = listBackground ? Color::White() : listColor;
  bg.type = Image::Type::Sliced;
  auto& scroll = list.AddComponent<ScrollRect>();
  scroll.padding = 6;
  for (std::size_t i = 0; i < options.size(); ++i) {
    auto& row = scene.CreateObject("Item " + std::to_string(i) + ": " + options[i].text, &list.transform());
    auto& rr = row.AddComponent<RectTransform>();
    rr.sizeDelta = {-12, rowHeight - 4};
    auto& img = row.AddComponent<Image>();
    img.sprite = Sprite{};
    img.color = int(i) == value_ ? chosenRowColor : rowColor;
    auto& label = row.AddComponent<Text>();
    label.text = options[i].text.empty() ? placeholder : options[i].text;
    label.fontSize = fontSize;
    label.color = textColor;
    int index = int(i);
    // Choosing the current row again just closes the list, since SetValue notifies only on a
    // change.
    row.AddComponent<Button>().onClick.AddListener([this, index] {
      SetValue(index);
      Hide();
    });
  }
  // Must come before ScrollTo, which would otherwise take the viewport to be one row high and put
  // the chosen row at its top.
  scroll.SetViewportHeight(lr.sizeDelta.y);
  const auto& rowsMade = list.transform().children();
  if (std::size_t(value_) < rowsMade.size()) scroll.ScrollTo(rowsMade[std::size_t(value_)]->gameObject());
  list_ = list;
  blocker_ = blocker;
}

void Dropdown::Hide() {
  // Out of sight at once; the objects themselves go at the end of the frame.
  for (GameObject* o : {list_.get(), blocker_.get()})
    if (o) {
      o->SetActive(false);
      Component::Destroy(*o);
    }
  // Cleared now so that IsExpanded() is false at once and Show can build a new list in the same
  // frame.
  list_.reset();
  blocker_.reset();
}

}  // namespace rt
