/*
 * Turns statuses into display text and looks up a snapshot's targets by name or id, giving null
 * when none matches.
 */
#include "platform/imagetarget/ImageTargetTypes.h"

namespace rt {

const char* TargetStatusName(TargetStatus status) {
  switch (status) {
    case TargetStatus::NoPose: return "no pose";
    case TargetStatus::Limited: return "limited";
    case TargetStatus::Detected: return "detected";
    case TargetStatus::Tracked: return "tracked";
    case TargetStatus::ExtendedTracked: return "extended tracked";
  }
  return "?";
}

const TargetResult* TrackerSnapshot::Find(const std::string& name) const {
  for (const auto& t : targets)
    if (t.name == name) return &t;
  return nullptr;
}

const TargetResult* TrackerSnapshot::Find(int id) const {
  // The id is used as the index, so targets must stay in id order; with 4 targets, -1 and 4 give
  // null.
  return id >= 0 && std::size_t(id) < targets.size() ? &targets[std::size_t(id)] : nullptr;
}

}  // namespace rt
