/*
 * Builds the row of power-up buttons: a window object, a list with a horizontal layout inside it,
 * and a button template kept in a store on the window. The window component receives the template,
 * the list as parent and the items to offer, chosen by the JSON or taken whole from the economy
 * records.
 */
#include "scenes/economy/EconomyParts.h"

#include <memory>
#include <string>
#include <vector>

#include "economy/powerup/Item_PowerUp.h"
#include "economy/powerup/View_PowerUpButton.h"
#include "economy/powerup/View_PowerUpWindow.h"
#include "economy/save/SaveKeys.h"
#include "platform/render/LayoutGroup.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Pool.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "scenes/SceneData.h"
#include "scenes/SceneParts.h"
#include "scenes/economy/EconomyItems.h"

namespace scenes {

using nlohmann::json;

namespace {

}  // namespace

View_PowerUpWindow& AddPowerUpWindow(rt::Scene& scene, rt::Transform& canvas, const json& data,
                                     const EconomyItems& items) {
  const float size = data.value("buttonSize", 100.0f);
  const int labelSize = data.value("label", 30);
  auto& windowObject = Widget(scene, "PowerUpWindow", canvas, Vec2Of(data, "position", {0, 430}), {720, size});
  windowObject.AddComponent<rt::CanvasGroup>();
  auto& list = Widget(scene, "PowerUpList", windowObject.transform(), {0, 0}, {720, size});
  list.AddComponent<rt::HorizontalLayoutGroup>().spacing = data.value("spacing", 20.0f);

  // The button template: the out-of-stock picture behind the kind's picture, which fills
  // from the left, and the stock at the upper right.
  auto& store = windowObject.AddComponent<PrefabStore>();
  const rt::Prefab& button = store.Add("PowerUpButton", [size, labelSize](rt::GameObject& o) {
    // The scene is taken from the new object, so the template holds no reference to this
    // function's arguments.
    rt::Scene& s = o.scene();
    auto& rect = o.AddComponent<rt::RectTransform>();
    rect.sizeDelta = {size, size};
    auto& back = o.AddComponent<rt::Image>();
    o.AddComponent<rt::Button>();
    auto& fore = Widget(s, "Picture", o.transform(), {0, 0}, {size, size}).AddComponent<rt::Image>();
    fore.type = rt::Image::Type::Filled;
    // The picture and the stock text ignore touches, so a tap on them reaches the button on the
    // root object.
    fore.raycastTarget = false;
    // Offsets and box are shares of the button size: at 100 the label sits at (38, 36) with a box
    // of 50 by 34.
    auto& label = Widget(s, "Stock", o.transform(), {size * 0.38f, size * 0.36f}, {size * 0.5f, size * 0.34f})
                      .AddComponent<rt::Text>();
    label.fontSize = labelSize;
    label.raycastTarget = false;
    auto& view = o.AddComponent<View_PowerUpButton>();
    view.viewImageBackGround = &back;
    view.viewImageForeGround = &fore;
    view.powerUpAmountText = &label;
  });

  auto& window = windowObject.AddComponent<View_PowerUpWindow>();
  window.powerUpButtonTemplate = &button;
  window._powerUpListParent = &list.transform();
  // The order of "kinds" sets the order of the buttons, and names without a record are skipped
  // silently. An empty array offers nothing, while a missing one offers every power-up in record
  // order.
  if (data.contains("kinds") && data["kinds"].is_array()) {
    for (const json& name : data["kinds"])
      for (const auto& item : items.powerUps)
        if (name.is_string() && SaveKeys::ToString(item->PowerUpType()) == name.get<std::string>())
          window._powerUpList.push_back(item);
  } else {
    window._powerUpList = items.powerUps;
  }
  return window;
}

}  // namespace scenes
