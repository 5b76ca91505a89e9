/*
 * Ties a scene object to a tracked target: Awake lists it with the service, which moves it, and
 * OnDestroy takes it off again, together with its status handlers.
 */
#include "platform/tracking/ImageTargetBehaviour.h"

#include "platform/tracking/ImageTargetService.h"

namespace rt {

void ImageTargetBehaviour::Awake() {
  if (auto* s = ImageTargetService::Find()) s->Track(*this);
}

bool ImageTargetBehaviour::RegisterStatusHandler(StatusHandler handler) {
  auto* s = ImageTargetService::Find();
  if (!s) return false;
  // The handler's own status is updated first, so handlers read the new one.
  int h = s->tracker().RegisterStatusHandler(targetName, [this, handler = std::move(handler)](TargetStatus prev,
                                                                                            TargetStatus cur) {
    status_ = cur;
    handler(prev, cur);
  });
  // Handle 0 means the registration was refused, so there is nothing for OnDestroy to undo.
  if (h == 0) return false;
  handles_.push_back(h);
  return true;
}

void ImageTargetBehaviour::OnDestroy() {
  auto* s = ImageTargetService::Find();
  if (!s) return;
  // Each registered lambda holds this, so it must go before the object does.
  for (int h : handles_) s->tracker().UnregisterStatusHandler(h);
  handles_.clear();
  s->Untrack(*this);
}

}  // namespace rt
