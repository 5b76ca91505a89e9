/*
 * A click turns the button's place on the screen into a world point and has the pool spawn the
 * stored template there. SetButtonData supplies the template, its rotation and the kind; without a
 * template a click does nothing.
 */
#include "minigame/flavour/View_BiscuitButton.h"

#include <vector>

#include "platform/camera/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Trace.h"

void View_BiscuitButton::SetButtonData(const ARAnimalBiscuitData& biscuitData) {
  if (buttonImage) buttonImage->sprite = biscuitData.ButtonImage();
  _objectToInstantiate = biscuitData.RasaObject();
  _objectRotation = biscuitData.RasaRotation();
  kind_ = biscuitData.TipeZup();
}

bool View_BiscuitButton::ScreenPosition(rt::Vec2& out) const {
  rt::Camera* camera = rt::Camera::main();
  if (!camera) return false;
  // Laid out as the frame is drawn, so a button in a row is found where the row put it.
  std::vector<rt::WidgetBox> widgets;
  rt::LayoutWidgets(rt::Engine::Get().scenes(), camera->pixelWidth, camera->pixelHeight, widgets);
  for (const rt::WidgetBox& w : widgets)
    if (w.object == &gameObject()) {
      out = w.rect.center();
      return true;
    }
  return false;
}

bool View_BiscuitButton::ThrowPoint(rt::Vec3& out) const {
  rt::Camera* camera = rt::Camera::main();
  rt::Vec2 screen;
  if (!camera || !ScreenPosition(screen)) return false;
  // The third component is the distance from the camera, the first two are screen pixels.
  out = camera->ScreenToWorldPoint({screen.x, screen.y, kThrowDepth});
  return true;
}

void View_BiscuitButton::onButtonClicked() {
  rt::Vec3 at;
  // `at` is filled only when ThrowPoint succeeds, so it must not be used before this check.
  if (!_objectToInstantiate || !ThrowPoint(at)) return;
  rt::Trace::Emit("throw", {{"kind", ToString(kind_)}});
  rt::Engine::Get().pool().Spawn(*_objectToInstantiate, at, _objectRotation);
}
