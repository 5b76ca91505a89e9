#pragma once
// The event button: asks the server for the current event, makes the button usable only when
// the server answers with success, and writes the event's date range into its label.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "server/protocol/ZUPResponseGameEvent.h"

class View_Event : public rt::Component {
 public:
  std::string hostURI;  // the game server's base address followed by "api/"
  std::string gameEventURI = "Get_master_event/Get_masterevent";
  rt::Ref<rt::Button> thisButton;  // the button on this object when not set
  rt::Ref<rt::Text> textEventDate;
  // Fired with the label text each time the date label is written.
  rt::Notification<const std::string&> onEventDateShown;

  void Start() override;
  void checkGameEvent();
  void SetEventDate(const ZUPResponseGameEvent& eventResponse);
  void toggleButton(bool flag);

  // "EVENT 5 Aug - 20 Sep 2019": start day and month, end day, month and year, with
  // English month abbreviations.
  static std::string DateLabel(const DateTimeOffset& start, const DateTimeOffset& end);

 private:
  rt::Routine FirstFrame();
};
