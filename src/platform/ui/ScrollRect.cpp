/*
 * Computes the scroll range from the active children that have a RectTransform, and keeps the
 * offset within it. Heights are summed afresh on each call, so a change in the rows needs no
 * notice, but the stored offset is clamped only when it is next set.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/runtime/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace rt {
namespace {

bool IsRow(const GameObject& o) {
  return o.activeSelf() && (o.GetComponent<RectTransform>() != nullptr);
}

float RowHeight(const GameObject& o) {
  const auto* r = o.GetComponent<RectTransform>();
  return std::max(0.0f, r->sizeDelta.y) * o.transform().localScale().y;
}

}  // namespace

float ScrollRect::contentHeight() const {
  float h = 0;
  int rows = 0;
  for (auto* c : transform().children())
    if (IsRow(c->gameObject())) h += RowHeight(c->gameObject()), ++rows;
  if (rows > 1) h += spacing * float(rows - 1);
  return h + 2 * padding;
}

float ScrollRect::maxOffset() const { return std::max(0.0f, contentHeight() - viewport_); }

void ScrollRect::SetOffset(float pixels) {
  offset_ = std::max(0.0f, pixels);
  // Until a viewport height is known there is no upper limit; SetViewportHeight applies it later.
  if (viewport_ > 0) offset_ = std::min(offset_, maxOffset());
}

void ScrollRect::SetViewportHeight(float height) {
  viewport_ = std::max(0.0f, height);
  SetOffset(offset_);
}

void ScrollRect::ScrollTo(const GameObject& child) {
  float top = padding;
  for (auto* c : transform().children()) {
    const GameObject& o = c->gameObject();
    if (!IsRow(o)) continue;
    float h = RowHeight(o);
    if (&o == &child) {
      float view = viewport_ > 0 ? viewport_ : h;
      // With view 516 and offset 0, a row from 726 to 806 gives offset 806 - 516 = 290.
      if (top < offset_) SetOffset(top);
      else if (top + h > offset_ + view) SetOffset(top + h - view);
      return;
    }
    top += h + spacing;
  }
}

}  // namespace rt
