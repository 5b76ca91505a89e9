#pragma once
// The formula panel: the recipe's title and one slot per item kind that may appear in a recipe.
// The recipe's own kinds are lit, the others shown unlit; the mascot (PEMO) and BLACK slots
// only appear for a recipe that holds them, and once the walk over the slots has met one of
// them in the recipe, the slots after it are unlit or hidden.
#include <vector>

#include "platform/runtime/Component.h"

class Item_Craft;
class View_Ingredient;
namespace rt {
class Text;
class UIPanel;
}  // namespace rt

class View_Formula : public rt::Component {
 public:
  // Scene values.
  std::vector<View_Ingredient*> viewIngredients;  // in display order
  rt::UIPanel* uieFormula = nullptr;
  rt::Text* title = nullptr;

  void OnEnable() override;
  void OnDisable() override;

  void HandleFormulaClicked(Item_Craft* itemCraft);
  // A timed step: sets every slot, then waits for the end of the frame.
  rt::Routine CheckFormula(Item_Craft* itemCraft);
};
