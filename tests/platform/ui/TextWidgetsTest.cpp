// Text fields edit UTF-8 by code point; drop-down lists keep a chosen index over options
// added at run time and build their option list when opened.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "platform/app/Application.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Utf8.h"

namespace {

using rt::EditKey;
using rt::TextEvent;

// The text alone marks a typing step; the key beside it just fills the member and is not acted on.
TextEvent T(std::string s) { return {std::move(s), EditKey::Backspace}; }
// Empty text is what makes the field act on the key.
TextEvent K(EditKey k) { return {std::string(), k}; }

// One editing script with the state expected after its last step. The limit counts code points,
// with 0 for no limit, while the caret is a byte offset: "Déwi Ñyoman" has 11 letters and spaces
// but ends at 13, since é and Ñ take two bytes each.
struct EditCase {
  const char* what;
  std::size_t limit;
  std::vector<TextEvent> steps;
  std::string text;
  std::size_t caret;
};

class InputFieldTest : public ::testing::TestWithParam<EditCase>, public SceneFixture {};

TEST_P(InputFieldTest, EditsByCodePoint) {
  const EditCase& c = GetParam();
  auto& field = Make("field").AddComponent<rt::InputField>();
  // Set before the steps, because text is cut as it is applied.
  field.characterLimit = c.limit;
  for (const auto& e : c.steps) field.Apply(e);
  EXPECT_EQ(field.text(), c.text) << c.what;
  EXPECT_EQ(field.caret(), c.caret) << c.what;
}

// Carets here are worked out in bytes. In "ñañ" (5 bytes) two Lefts go from 5 to 3 to 2, and the
// typed x leaves the caret at 3. With limit 5, "ÄÖÜ" leaves room for two more code points, so "ßé"
// goes in and the caret ends at 10. Some literals are split, as in "\x8A" "b", because a hex
// escape would otherwise take the following b or d as another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputFieldTest,
    ::testing::Values(
        EditCase{"multi-byte letters typed in pieces", 0, {T("Dé"), T("wi "), T("Ñyoman")}, "Déwi Ñyoman", 13},
        EditCase{"backspace removes a whole emoji", 0, {T("Ayu\xF0\x9F\x98\x8A"), K(EditKey::Backspace)}, "Ayu", 3},
        EditCase{"delete before an emoji removes all its bytes", 0,
                 {T("a\xF0\x9F\x98\x8A" "b"), K(EditKey::Home), K(EditKey::Right), K(EditKey::Delete)}, "ab", 1},
        EditCase{"caret moves by code point", 0,
                 {T("ñañ"), K(EditKey::Left), K(EditKey::Left), T("x")}, "ñxañ", 3},
        EditCase{"the limit counts code points and cuts a long paste", 5, {T("ÄÖÜ"), T("ßéè")}, "ÄÖÜßé", 10},
        EditCase{"typing at the limit changes nothing", 3, {T("abc"), T("d"), K(EditKey::Home), T("z")}, "abc", 0},
        EditCase{"control characters and broken bytes are dropped", 0, {T("a\tb\nc\x7f" "d\xC3")}, "abcd", 4},
        EditCase{"select all then type replaces the text", 0,
                 {T("Budi"), K(EditKey::SelectAll), T("Sari")}, "Sari", 4},
        EditCase{"select all then backspace empties it", 0, {T("Budi"), K(EditKey::SelectAll), K(EditKey::Backspace)},
                 "", 0},
        EditCase{"backspace at the start and delete at the end do nothing", 0,
                 {T("ab"), K(EditKey::Delete), K(EditKey::Home), K(EditKey::Backspace)}, "ab", 0}));

TEST(Utf8Test, CountsAndStepsByCodePoint) {
  // The characters start at bytes 0, 1, 3 and 6, and the string ends at 10. OffsetOf takes a code
  // point index and gives a byte offset; Next and Previous take and give byte offsets.
  const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x8A";  // a é € 😊
  EXPECT_EQ(rt::utf8::Length(s), 4u);
  EXPECT_EQ(rt::utf8::OffsetOf(s, 2), 3u);
  EXPECT_EQ(rt::utf8::Next(s, 3), 6u);
  EXPECT_EQ(rt::utf8::Previous(s, s.size()), 6u);
  // ED A0 80 would encode a surrogate and C0 AF is a two-byte form of a one-byte character, so all
  // five bytes go and the letters between them stay.
  EXPECT_EQ(rt::utf8::Clean("\xED\xA0\x80ok\xC0\xAF"), "ok") << "surrogates and over-long forms are not text";
}

TEST(InputFieldNotifyTest, NotifiesEachChangeAndPastesTheClipboard) {
  SceneFixture f;
  auto& field = f.Make("field").AddComponent<rt::InputField>();
  std::vector<std::string> seen;
  field.onValueChanged.AddListener([&](const std::string& t) { seen.push_back(t); });
  // The line break is dropped on the way in, and the whole paste gives one notification.
  rt::Application::SetClipboardText("Jawa\nBarat");
  field.Apply({std::string(), EditKey::Paste});
  field.Apply({std::string(), EditKey::Backspace});
  field.Apply({std::string(), EditKey::Home});
  field.Apply({std::string(), EditKey::Backspace});  // nothing to delete: no notification
  EXPECT_EQ(seen, (std::vector<std::string>{"JawaBarat", "JawaBara"}));
  std::string ended;
  field.onEndEdit.AddListener([&](const std::string& t) { ended = t; });
  // Gaining and then losing focus, with no edit between, is enough to report the final text.
  field.SetFocused(true);
  field.SetFocused(false);
  EXPECT_EQ(ended, "JawaBara");
  // The clipboard is set through a static call, not through this scene, so it is emptied for the
  // tests that follow.
  rt::Application::SetClipboardText("");
}

TEST(DropdownTest, KeepsItsChoiceOverOptionsAddedLaterAndBuildsItsListWhenOpened) {
  SceneFixture f;
  auto& o = f.Make("list");
  auto& drop = o.AddComponent<rt::Dropdown>();
  drop.placeholder = "Pilih provinsi";
  EXPECT_EQ(drop.captionText(), "Pilih provinsi");
  drop.Show();
  EXPECT_FALSE(drop.IsExpanded()) << "nothing to choose from";
  // Takes index 0, the current choice, and pushes the named options to 1, 2 and 3.
  drop.options.push_back({""});
  drop.AddOptions({"Aceh", "Bali", "Banten"});
  std::vector<int> chosen;
  drop.onValueChanged.AddListener([&](int i) { chosen.push_back(i); });
  EXPECT_EQ(drop.captionText(), "Pilih provinsi") << "an option without text shows the placeholder";
  drop.SetValue(2);
  drop.SetValue(2);
  // Four options make 3 the highest index, so 99 becomes 3, which is Banten.
  drop.SetValue(99);
  EXPECT_EQ(chosen, (std::vector<int>{2, 3})) << "the same choice twice notifies once; out of range is clamped";
  EXPECT_EQ(drop.captionText(), "Banten");

  drop.Show();
  ASSERT_TRUE(drop.IsExpanded());
  rt::ScrollRect* rows = drop.list();
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->transform().children().size(), 4u);
  // A row's object name carries its option index and text, so the rows must stand in option order.
  EXPECT_EQ(rows->transform().children()[2]->gameObject().name(), "Item 2: Bali");
  // Moves the choice from 3 to 2 through the row's own button, the way a user would.
  rows->transform().children()[2]->gameObject().GetComponent<rt::Button>()->Click();
  EXPECT_EQ(drop.value(), 2);
  EXPECT_FALSE(drop.IsExpanded()) << "choosing closes the list";
}

TEST(ScrollRectTest, OffsetStaysWithinTheContentAndScrollToShowsAWholeRow) {
  SceneFixture f;
  auto& view = f.Make("view");
  auto& scroll = view.AddComponent<rt::ScrollRect>();
  scroll.spacing = 10;
  for (int i = 0; i < 10; ++i) {
    auto& row = f.scene->CreateObject("row" + std::to_string(i), &view.transform());
    row.AddComponent<rt::RectTransform>().sizeDelta = {100, 90};
  }
  // Ten rows have nine gaps between them, with none after the last: 900 + 90 = 990.
  EXPECT_FLOAT_EQ(scroll.contentHeight(), 10 * 90 + 9 * 10);
  scroll.SetViewportHeight(300);
  scroll.SetOffset(5000);
  // The furthest offset puts the end of the content at the bottom of the viewport: 690.
  EXPECT_FLOAT_EQ(scroll.offset(), 990 - 300);
  scroll.SetOffset(-20);
  EXPECT_FLOAT_EQ(scroll.offset(), 0);
  // Rows start every 100 units. From offset 0 the view covers 0..300, so row 5 lies below it and
  // the view moves just far enough to bring the row's bottom edge in.
  scroll.ScrollTo(view.transform().children()[5]->gameObject());  // rows at 500..590
  EXPECT_FLOAT_EQ(scroll.offset(), 590 - 300);
  // The view now covers 290..590 and row 1 lies above it, so this time the row's top edge sets the
  // offset.
  scroll.ScrollTo(view.transform().children()[1]->gameObject());  // 100..190
  EXPECT_FLOAT_EQ(scroll.offset(), 100);
}

}  // namespace
