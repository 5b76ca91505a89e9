/*
 * Edits a UTF-8 string around a caret kept as a byte offset, moving it by whole code points
 * through the utf8 helpers. Apply turns each event into one editing call; Insert, Backspace and
 * Delete first let DeleteSelection use up a whole-text selection, then report through Changed.
 * Caret moves only drop the selection.
 */
#include "platform/ui/InputField.h"

#include "platform/app/Application.h"
#include "platform/ui/Utf8.h"

namespace rt {

void InputField::SetTextWithoutNotify(std::string text) {
  text = utf8::Clean(text);
  // The limit counts code points but resize takes bytes: with limit 2, "héllo" is cut at byte 3,
  // after the two-byte é.
  if (characterLimit > 0) text.resize(utf8::OffsetOf(text, characterLimit));
  text_ = std::move(text);
  caret_ = text_.size();
  allSelected_ = false;
}

void InputField::SetText(std::string text) {
  std::string before = text_;
  SetTextWithoutNotify(std::move(text));
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::Changed() { onValueChanged.Invoke(text_); }

// SelectAll can set the flag on an empty field; that counts as no selection, so the flag is
// dropped and false returned.
bool InputField::DeleteSelection() {
  if (!allSelected()) {
    allSelected_ = false;
    return false;
  }
  text_.clear();
  caret_ = 0;
  allSelected_ = false;
  return true;
}

void InputField::Insert(std::string_view typed) {
  std::string clean = utf8::Clean(typed);
  bool removed = DeleteSelection();
  if (characterLimit > 0) {
    std::size_t have = utf8::Length(text_);
    // Counted after the selection is gone, so replaced text frees its room. The comparison keeps
    // the unsigned subtraction from wrapping when the text is already longer than a limit lowered
    // later.
    std::size_t room = have >= characterLimit ? 0 : characterLimit - have;
    clean.resize(utf8::OffsetOf(clean, room));
  }
  if (clean.empty()) {
    // Nothing is left to insert, but removing the selection was itself a change.
    if (removed) Changed();
    return;
  }
  text_.insert(caret_, clean);
  caret_ += clean.size();
  Changed();
}

void InputField::Backspace() {
  if (DeleteSelection()) return Changed();
  if (caret_ == 0) return;
  std::size_t from = utf8::Previous(text_, caret_);
  text_.erase(from, caret_ - from);
  caret_ = from;
  Changed();
}

void InputField::Delete() {
  if (DeleteSelection()) return Changed();
  if (caret_ >= text_.size()) return;
  text_.erase(caret_, utf8::Next(text_, caret_) - caret_);
  Changed();
}

void InputField::MoveCaret(int codePoints) {
  allSelected_ = false;
  for (; codePoints < 0; ++codePoints) caret_ = utf8::Previous(text_, caret_);
  for (; codePoints > 0; --codePoints) caret_ = utf8::Next(text_, caret_);
}

void InputField::CaretToStart() {
  allSelected_ = false;
  caret_ = 0;
}

void InputField::CaretToEnd() {
  allSelected_ = false;
  caret_ = text_.size();
}

void InputField::SelectAll() {
  allSelected_ = true;
  caret_ = text_.size();
}

void InputField::Paste() { Insert(Application::ClipboardText()); }

bool InputField::Apply(const TextEvent& e) {
  if (!e.isKey()) {
    Insert(e.text);
    return true;
  }
  switch (e.key) {
    case EditKey::Backspace: Backspace(); return true;
    case EditKey::Delete: Delete(); return true;
    case EditKey::Left: MoveCaret(-1); return true;
    case EditKey::Right: MoveCaret(1); return true;
    case EditKey::Home: CaretToStart(); return true;
    case EditKey::End: CaretToEnd(); return true;
    case EditKey::SelectAll: SelectAll(); return true;
    case EditKey::Paste: Paste(); return true;
    default: return false;
  }
}

void InputField::SetFocused(bool focused) {
  // OnDisable calls this on unfocused fields too; without this check they would fire onEndEdit.
  if (focused_ == focused) return;
  focused_ = focused;
  allSelected_ = false;
  if (focused) caret_ = text_.size();
  else onEndEdit.Invoke(text_);
}

}  // namespace rt
