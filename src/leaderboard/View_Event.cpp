/*
 * Asks the server for the current event one frame after start and turns the answer into a button
 * state and a date label. The reply handler sets the button first and passes only a successful
 * answer on to the label step, which works from the first entry of the event list. A failed
 * request is just logged, so the button and the label keep what they had.
 */
#include "leaderboard/View_Event.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "server/backend/BackendController.h"

namespace {

const char* MonthAbbreviation(int month) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Months count from 1, so 8 reads names[7], "Aug"; a number outside 1 to 12 gives an empty
  // string instead of reading past the table.
  return month >= 1 && month <= 12 ? names[month - 1] : "";
}

}  // namespace

std::string View_Event::DateLabel(const DateTimeOffset& s, const DateTimeOffset& e) {
  // Only the end carries a year, so a range across New Year reads "EVENT 28 Dec - 3 Jan 2020".
  return "EVENT " + std::to_string(s.day) + " " + MonthAbbreviation(s.month) + " - " + std::to_string(e.day) + " " +
         MonthAbbreviation(e.month) + " " + std::to_string(e.year);
}

void View_Event::Start() {
  if (!thisButton) thisButton = gameObject().GetComponent<rt::Button>();
  StartCoroutine(FirstFrame());
}

rt::Routine View_Event::FirstFrame() {
  co_await rt::NextFrame();
  checkGameEvent();
}

void View_Event::checkGameEvent() {
  BackendController::TryFetchGameEvent(hostURI + gameEventURI)
      .Subscribe(
          [this](const std::string& text) {
            auto answer = BackendController::DeserializeWebResponse<ZUPResponseGameEvent>(text);
            // The status is text and must be exactly "true"; an answer that could not be read
            // counts as no event and disables the button.
            bool flag = answer && answer->status == "true";
            toggleButton(flag);
            if (flag) SetEventDate(answer.Value());
          },
          [](const rx::Error& e) { rt::Log::Info("Game event request failed: " + e.message); })
      .AddTo(*this);
}

void View_Event::SetEventDate(const ZUPResponseGameEvent& eventResponse) {
  if (eventResponse.masterEvent.empty()) return;
  const MasterEvent& first = eventResponse.masterEvent.front();
  // An event without both dates has no range to show.
  if (!first.DateStart || !first.DateEnd) return;
  std::string label = DateLabel(*first.DateStart, *first.DateEnd);
  if (auto* t = textEventDate.get()) t->text = label;
  onEventDateShown.Invoke(label);
}

void View_Event::toggleButton(bool flag) {
  if (auto* b = thisButton.get()) b->interactable = flag;
}
