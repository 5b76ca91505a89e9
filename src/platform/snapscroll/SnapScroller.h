#pragma once
// Snap scroller widget: a horizontal row of pages that rests on whole pages, with a row
// of page dots whose "on" state follows the current page. Pages are children of
// `content`, laid out `pageWidth` apart in page order; the content moves so that the
// current page sits at its origin.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Notification.h"
#include "platform/runtime/Pool.h"

namespace rt {

// One page dot. The scroller switches it; scenes listen to show it.
class PageDot : public Component {
 public:
  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Invoke(on);
  }
  Notification<bool> onValueChanged;

 private:
  bool isOn_ = false;
};

class SnapScroller : public Component {
 public:
  // Parent of the pages; the scroller's own object when not set.
  Ref<GameObject> content;
  // Row of page dots: the PageDot components of its children, in child order.
  Ref<GameObject> pagination;
  float pageWidth = 1080.0f;
  // Next page after the last one goes back to the first.
  bool infinitelyScroll = false;

  // Builds a copy of `page` under the content as page `index` (clamped into 0..PageCount).
  GameObject& Add(const Prefab& page, int index);
  // Puts an existing object under the content as page `index` (clamped).
  void AddPage(GameObject& page, int index);
  // Shows page `index`; an index outside the pages changes nothing.
  void GoToPage(int index);
  // The following page; at the last page the first when scrolling endlessly, else stays.
  void NextPage();
  // The page before; at the first page the last when scrolling endlessly, else stays.
  void PreviousPage();

  int CurrentPage() const { return current_; }
  int PageCount() const;
  // Page `index` in page order, or null.
  GameObject* Page(int index) const;
  std::vector<PageDot*> Dots() const;
  // Sets each dot on exactly when its position is the current page.
  void RefreshDots();

  // Fired with the new page index whenever the current page changes.
  Notification<int> onPageChanged;

 private:
  GameObject& Content();
  void Prune();
  void Layout();
  std::vector<Ref<GameObject>> pages_;
  int current_ = 0;
};

}  // namespace rt
