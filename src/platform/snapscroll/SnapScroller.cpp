/*
 * Keeps an ordered list of page references and a current index, and derives the page positions,
 * the content offset and the dots from them. AddPage and GoToPage drop destroyed pages first, then
 * lay out the row and refresh the dots. NextPage and PreviousPage only choose an index and leave
 * the move to GoToPage, which announces a change.
 */
#include "platform/snapscroll/SnapScroller.h"

#include <algorithm>

#include "platform/runtime/Scene.h"

namespace rt {

GameObject& SnapScroller::Content() { return content ? *content : gameObject(); }

// Pages destroyed elsewhere drop out of the order.
void SnapScroller::Prune() {
  std::erase_if(pages_, [](const Ref<GameObject>& p) { return !p || p->IsDestroyRequested(); });
  // If the last of three pages goes while current_ is 2, it becomes 1; with no pages left it is 0.
  if (current_ >= int(pages_.size())) current_ = std::max(0, int(pages_.size()) - 1);
}

// Skips destroyed pages instead of erasing them, since a const method cannot prune.
int SnapScroller::PageCount() const {
  return int(std::count_if(pages_.begin(), pages_.end(),
                           [](const Ref<GameObject>& p) { return p && !p->IsDestroyRequested(); }));
}

GameObject* SnapScroller::Page(int index) const {
  int i = 0;
  for (auto& p : pages_) {
    if (!p || p->IsDestroyRequested()) continue;
    if (i++ == index) return p.get();
  }
  return nullptr;
}

GameObject& SnapScroller::Add(const Prefab& page, int index) {
  GameObject& copy = page.Instantiate(Content().scene(), &Content().transform());
  AddPage(copy, index);
  copy.SetActive(true);
  return copy;
}

void SnapScroller::AddPage(GameObject& page, int index) {
  Prune();
  if (page.transform().parent() != &Content().transform()) page.transform().SetParent(&Content().transform(), false);
  // Erasing first turns adding a listed page again into a move. The clamp must follow: with three
  // pages, re-adding one at index 3 puts it at 2.
  std::erase(pages_, Ref<GameObject>(page));
  index = std::clamp(index, 0, int(pages_.size()));
  pages_.insert(pages_.begin() + index, Ref<GameObject>(page));
  Layout();
  RefreshDots();
}

void SnapScroller::GoToPage(int index) {
  Prune();
  if (index < 0 || index >= int(pages_.size())) return;
  const bool changed = index != current_;
  current_ = index;
  Layout();
  RefreshDots();
  if (changed) onPageChanged.Invoke(current_);
}

void SnapScroller::NextPage() {
  Prune();
  const int n = int(pages_.size());
  if (n == 0) return;
  if (current_ + 1 < n) {
    GoToPage(current_ + 1);
  } else if (infinitelyScroll) {
    GoToPage(0);
  }
}

void SnapScroller::PreviousPage() {
  Prune();
  const int n = int(pages_.size());
  if (n == 0) return;
  if (current_ > 0) {
    GoToPage(current_ - 1);
  } else if (infinitelyScroll) {
    GoToPage(n - 1);
  }
}

std::vector<PageDot*> SnapScroller::Dots() const {
  std::vector<PageDot*> dots;
  if (!pagination) return dots;
  for (Transform* child : pagination->transform().children()) {
    if (child->gameObject().IsDestroyRequested()) continue;
    if (auto* dot = child->gameObject().GetComponent<PageDot>()) dots.push_back(dot);
  }
  return dots;
}

void SnapScroller::RefreshDots() {
  auto dots = Dots();
  // current_ is 0 even without pages, so the empty check keeps the first dot off.
  for (std::size_t i = 0; i < dots.size(); ++i) dots[i]->SetIsOn(int(i) == current_ && !pages_.empty());
}

void SnapScroller::Layout() {
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    // References are followed unchecked here, so callers must run Prune first.
    Transform& t = pages_[i]->transform();
    Vec3 p = t.localPosition();
    p.x = pageWidth * float(i);
    t.SetLocalPosition(p);
  }
  // The scroller's own object as content would move itself; only a separate content moves.
  if (content) {
    Transform& c = content->transform();
    Vec3 p = c.localPosition();
    // With a width of 1080, page 2 sits at 2160 and the content at -2160, which cancel out.
    p.x = -pageWidth * float(current_);
    c.SetLocalPosition(p);
  }
}

}  // namespace rt
