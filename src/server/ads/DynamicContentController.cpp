/*
 * Fills a snap scroller with pages and page dots, and opens, closes and advances the window around
 * it. Awake picks up the scroller and window group that the other methods work on. Show and Hide
 * switch the window and the automatic advance together, so Update turns pages only while the
 * window is open.
 */
#include "server/ads/DynamicContentController.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "server/ads/AdsImage.h"
#include "server/ads/ExtensionMethods.h"

void DynamicContentController::Awake() {
  sss = gameObject().GetComponent<rt::SnapScroller>();
  if (!adsWindow) adsWindow = gameObject().GetComponent<rt::CanvasGroup>();
  // The window starts closed.
  if (adsWindow) {
    adsWindow->alpha = 0.0f;
    adsWindow->interactable = false;
    adsWindow->blocksRaycasts = false;
  }
}

void DynamicContentController::Add(int index, std::shared_ptr<const rt::Texture> targetTexture) {
  if (!sss || !panel) {
    rt::Log::Warning("DynamicContentController: no scroller or page template, banner not added");
    return;
  }
  if (toggle && sss->pagination) {
    rt::Transform& row = sss->pagination->transform();
    rt::GameObject& dot = toggle->Instantiate(gameObject().scene(), &row);
    // Every copy has the template's rectangle, so the copy tells the template's width.
    const auto* rect = dot.GetComponent<rt::RectTransform>();
    if (!rect) rt::Log::Warning("DynamicContentController: the page dot template has no rectangle; dots overlap");
    const float width = rect ? rect->sizeDelta.x : 0.0f;
    // The dot is placed before its page is added, so PageCount() still counts the earlier pages:
    // with 2 pages and a width of 30, the new dot lands 3 * 30 = 90 to the right of the row.
    dot.transform().SetPosition(row.position() + rt::Vec3(width * float(sss->PageCount() + 1), 0, 0));
    dot.transform().SetRotation(rt::Quat{});
    dot.SetActive(true);
  }
  rt::GameObject& page = sss->Add(*panel, index);
  if (auto* image = page.GetComponent<AdsImage>()) image->Setup(ExtensionMethods::ConvertToSprite(std::move(targetTexture)));
  sss->RefreshDots();
}

void DynamicContentController::Show() {
  isAnimating = true;
  currentNextSlideDelay = 0.0f;
  windowOpen_ = true;
  if (!adsWindow) return;
  adsWindow->interactable = true;
  adsWindow->blocksRaycasts = true;
  // A closing fade may still be running and would work against the new one on the same alpha.
  rt::Tweens::Get().Kill(adsWindow.get());
  rt::DoFade(*adsWindow, 1.0f, windowFadeSeconds);
}

void DynamicContentController::Hide() {
  isAnimating = false;
  currentNextSlideDelay = 0.0f;
  windowOpen_ = false;
  if (!adsWindow) return;
  // Input stops at once, so the window takes no clicks while it is still fading out.
  adsWindow->interactable = false;
  adsWindow->blocksRaycasts = false;
  rt::Tweens::Get().Kill(adsWindow.get());
  rt::DoFade(*adsWindow, 0.0f, windowFadeSeconds);
}

void DynamicContentController::Update() {
  if (!isAnimating) return;
  // Holding the pointer restarts the wait every frame, so with the default delay the page turns
  // about 2 seconds after release.
  if (isPointerHeld && isPointerHeld()) currentNextSlideDelay = 0.0f;
  currentNextSlideDelay += rt::Time::deltaTime();
  if (currentNextSlideDelay >= NextSlideDelay) {
    currentNextSlideDelay = 0.0f;
    if (sss) sss->NextPage();
  }
}
