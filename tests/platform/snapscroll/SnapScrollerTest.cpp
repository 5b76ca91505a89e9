/*
 * Checks a paged scroller by its page order, current page, content position and page dots. The
 * fixture builds a root with separate content and dots objects, and the helpers turn the
 * scroller's state into plain lists for comparison. Pages are added together with their dots
 * first, then the tests move between pages and look at the outcome. Moves show at once, while
 * destroying a page needs a driver step.
 */
#include "platform/snapscroll/SnapScroller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/runtime/Scene.h"

namespace {

class SnapScrollerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& scene = engine.scenes().PersistentScene();
    auto& root = scene.CreateObject("Scroller");
    content = &scene.CreateObject("Content", &root.transform());
    dots = &scene.CreateObject("Dots", &root.transform());
    scroller = &root.AddComponent<rt::SnapScroller>();
    // The content and dots objects must be assigned before the first page is added, since pages
    // become children of one and dots are placed under the other.
    scroller->content = content;
    scroller->pagination = dots;
    // A round width makes the expected positions easy to read: page i sits at 100 * i.
    scroller->pageWidth = 100;
  }
  // Adds a named page at `index` and one page dot.
  void AddPage(const std::string& name, int index) {
    // The page added is an instance of this prefab, which is why the expected names end in
    // "(Clone)".
    rt::Prefab page(name, {});
    scroller->Add(page, index);
    engine.scenes().PersistentScene().CreateObject("Dot", &dots->transform()).AddComponent<rt::PageDot>();
    // The dot was created after the page was added, so the scroller has to collect its dots again.
    scroller->RefreshDots();
  }
  std::vector<std::string> Order() const {
    std::vector<std::string> names;
    for (int i = 0; i < scroller->PageCount(); ++i) names.push_back(scroller->Page(i)->name());
    return names;
  }
  std::vector<bool> DotStates() const {
    std::vector<bool> on;
    for (auto* d : scroller->Dots()) on.push_back(d->isOn());
    return on;
  }

  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  rt::GameObject* content = nullptr;
  rt::GameObject* dots = nullptr;
  rt::SnapScroller* scroller = nullptr;
};

TEST_F(SnapScrollerTest, PagesGoWhereTheyAreAddedAsChildrenOfTheContent) {
  AddPage("A", 0);
  AddPage("B", 0);
  // The order grows as A, then B A, then B C A, and the index 99 puts D last.
  AddPage("C", 1);
  AddPage("D", 99);  // past the end: appended
  EXPECT_EQ(Order(), (std::vector<std::string>{"B(Clone)", "C(Clone)", "A(Clone)", "D(Clone)"}));
  for (int i = 0; i < scroller->PageCount(); ++i) {
    auto& t = scroller->Page(i)->transform();
    EXPECT_EQ(t.parent(), &content->transform());
    EXPECT_FLOAT_EQ(t.localPosition().x, 100.0f * float(i));
    EXPECT_TRUE(scroller->Page(i)->activeInHierarchy());
  }
}

// Next page from each position, bounded and endless.
TEST_F(SnapScrollerTest, NextPageAdvancesAndWrapsOnlyWhenEndless) {
  for (const char* n : {"A", "B", "C"}) AddPage(n, scroller->PageCount());
  struct Case {
    bool endless;
    int from;
    int expected;
  };
  // The last page tells the modes apart: from page 2 the bounded scroller stays on 2 and the
  // endless one returns to 0.
  const std::vector<Case> cases{{false, 0, 1}, {false, 1, 2}, {false, 2, 2}, {true, 0, 1}, {true, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "endless " << c.endless << " from " << c.from);
    scroller->infinitelyScroll = c.endless;
    // Sets the starting page explicitly, because the same scroller carries its position over from
    // the previous case.
    scroller->GoToPage(c.from);
    scroller->NextPage();
    EXPECT_EQ(scroller->CurrentPage(), c.expected);
    // The content moves left to bring a page into view, so page 2 puts it at x = -200.
    EXPECT_FLOAT_EQ(content->transform().localPosition().x, -100.0f * float(c.expected));
    std::vector<bool> expectedDots(3, false);
    expectedDots[std::size_t(c.expected)] = true;
    EXPECT_EQ(DotStates(), expectedDots);
  }
}

TEST_F(SnapScrollerTest, GoToPageOutsideThePagesChangesNothing) {
  for (const char* n : {"A", "B"}) AddPage(n, scroller->PageCount());
  int changes = 0;
  scroller->onPageChanged.AddListener([&](int) { ++changes; });
  scroller->GoToPage(1);
  // Two pages have the indexes 0 and 1, so this is the first index past the end.
  scroller->GoToPage(2);
  scroller->GoToPage(-1);
  EXPECT_EQ(scroller->CurrentPage(), 1);
  // The valid move raised the event, and the two refused ones did not.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(DotStates(), (std::vector<bool>{false, true}));
}

TEST_F(SnapScrollerTest, NoPagesAndDestroyedPagesAreHarmless) {
  scroller->infinitelyScroll = true;
  // With endless scrolling on and no pages there is no index to wrap to, so the current page must
  // stay 0.
  scroller->NextPage();
  scroller->PreviousPage();
  EXPECT_EQ(scroller->CurrentPage(), 0);
  EXPECT_EQ(scroller->PageCount(), 0);

  for (const char* n : {"A", "B", "C"}) AddPage(n, scroller->PageCount());
  scroller->GoToPage(2);
  // Destroys the page being shown, which leaves the current index 2 past the end of the two
  // remaining pages.
  rt::Component::Destroy(*scroller->Page(2));
  driver.Step();
  EXPECT_EQ(scroller->PageCount(), 2);
  scroller->NextPage();
  EXPECT_EQ(Order(), (std::vector<std::string>{"A(Clone)", "B(Clone)"}));
  // Checks just that the index is back in range, without fixing which of the two pages is shown.
  EXPECT_LT(scroller->CurrentPage(), 2);
  scroller->PreviousPage();
  EXPECT_GE(scroller->CurrentPage(), 0);
}

}  // namespace
