#pragma once
// A one-line text field: UTF-8 text edited by code point at a caret, with a placeholder shown
// while empty, an optional limit on the number of characters, and selection of the whole
// text. The UI event system focuses it on a press and feeds it the frame's typed text and
// editing keys (Input.h); the front end draws the text, the caret and the selection.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/input/Input.h"
#include "platform/runtime/Notification.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace rt {

class InputField : public Selectable {
 public:
  std::string placeholder;
  int fontSize = 34;
  Color textColor{0.29f, 0.16f, 0.07f, 1};
  Color placeholderColor{0.55f, 0.45f, 0.38f, 0.8f};
  std::size_t characterLimit = 0;  // code points; 0: no limit
  bool centerText = false;         // drawn centred in the field rather than from the left

  Notification<const std::string&> onValueChanged;
  // Fired when the field loses the focus.
  Notification<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Replaces the text (cleaned and cut to the limit); the caret goes to the end.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);

  // Inserts typed text at the caret, replacing the selection; control characters are dropped
  // and the text is cut at the character limit.
  void Insert(std::string_view typed);
  void Backspace();
  void Delete();
  void MoveCaret(int codePoints);
  void CaretToStart();
  void CaretToEnd();
  void SelectAll();
  // Inserts the clipboard's text.
  void Paste();
  // Applies one editing step; false for keys a text field does not use (Tab, Up, Down).
  bool Apply(const TextEvent& e);

  std::size_t caret() const { return caret_; }  // byte offset
  bool allSelected() const { return allSelected_ && !text_.empty(); }
  bool isFocused() const { return focused_; }
  void SetFocused(bool focused);

  void OnDisable() override { SetFocused(false); }

 private:
  void Changed();
  bool DeleteSelection();
  std::string text_;
  std::size_t caret_ = 0;
  bool allSelected_ = false;
  bool focused_ = false;
};

}  // namespace rt
