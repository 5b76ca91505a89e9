/*
 * Runs one placed balloon: it shows the picture and text, reports presses and edits, and returns
 * itself to the pool when trashed. A press is not handled directly but sent through the event hub
 * with the balloon's id; every enabled balloon, the sender included, gets it in OnClickBalloon and
 * shows or hides its trash button by comparing ids. The thumbnail calls SetImage after spawning,
 * which also sets the text that later edits are compared with.
 */
#include "ar/photo/ViewBalloon.h"

#include "ar/photo/ARPhotoEventManager.h"
#include "platform/render/PictureSize.h"
#include "platform/render/UiEvents.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"
#include "platform/ui/PointerEvents.h"

void ViewBalloon::Awake() {
  _ballonTransform = gameObject().GetComponent<rt::RectTransform>();
  pointer_ = gameObject().GetComponent<rt::PointerEvents>();
}

void ViewBalloon::OnEnable() {
  ARPhotoEventManager::OnClickBalloonEvent.Subscribe(this, &ViewBalloon::OnClickBalloon);
  if (auto* trash = _trashButton.get()) trashListener_ = trash->onClick.AddListener([this] { DeleteThisImage(); });
  if (auto* field = _inputField.get())
    endEditListener_ = field->onEndEdit.AddListener([this](const std::string& t) { OnEndEdit(t); });
  if (auto* p = pointer_.get()) pressListener_ = p->onPointerDown.AddListener([this](rt::Vec2) { OnPointerDown(); });
}

void ViewBalloon::OnDisable() {
  ARPhotoEventManager::OnClickBalloonEvent.Unsubscribe(this, &ViewBalloon::OnClickBalloon);
  if (auto* trash = _trashButton.get()) trash->onClick.RemoveListener(trashListener_);
  if (auto* field = _inputField.get()) field->onEndEdit.RemoveListener(endEditListener_);
  if (auto* p = pointer_.get()) p->onPointerDown.RemoveListener(pressListener_);
}

// Once, on the first frame after the balloon was first made; a copy that comes back from the
// pool has started already.
void ViewBalloon::Start() {
  // Acts as a first press: the other balloons hide their trash buttons, this one shows its own,
  // and its clicked count goes up by one.
  ARPhotoEventManager::Fire_ClickBalloon(Id());
  if (auto* ui = rt::UiEvents::Find(); ui && _inputField) ui->SetFocus(_inputField.get());
}

std::string ViewBalloon::Id() const {
  // Without a root the balloon's own object supplies the number, so the id is still usable for
  // comparing.
  const rt::GameObject* root = balloonRoot.get();
  return std::to_string(root ? root->GetInstanceID() : gameObject().GetInstanceID());
}

void ViewBalloon::SetImage(const rt::Sprite& balloon, const std::string& text, rt::Color textColor, float yPos) {
  if (auto* image = _balloon.get()) {
    image->sprite = balloon;
    rt::Vec2 size;
    if (auto* box = image->gameObject().GetComponent<rt::RectTransform>(); box && rt::PictureSize(balloon, size))
      box->sizeDelta = size;
  }
  if (auto* field = _inputField.get()) {
    // Set without notifying, so that filling in the first text does not run the field's listeners
    // as if the player had typed it.
    field->SetTextWithoutNotify(text);
    field->textColor = textColor;
    rt::Vec3 p = field->transform().localPosition();
    // Only the height changes; x and z stay as the template has them.
    field->transform().SetLocalPosition({p.x, yPos, p.z});
  }
  // Remembered so that leaving the field without changing this text is not traced as an edit.
  lastText_ = text;
  _textColor = textColor;
  if (auto* label = _text.get()) label->color = textColor;
}

void ViewBalloon::SetObjectName(const std::string& name) {
  gameObject().SetName(name);
  if (auto* root = balloonRoot.get()) root->SetName(name);
}

void ViewBalloon::DeleteThisImage() {
  rt::Log::Debug("Delete this image --------");
  // Despawns the whole pooled object, not just this component's part of it; with no root assigned,
  // nothing is removed.
  if (auto* root = balloonRoot.get()) rt::Engine::Get().pool().Despawn(*root, 0);
}

void ViewBalloon::OnPointerDown() {
  rt::Log::Debug("----- INI DI KLIK!! -----" + gameObject().name());
  ARPhotoEventManager::Fire_ClickBalloon(Id());
}

void ViewBalloon::OnClickBalloon(const std::string& id) {
  if (id != Id()) {
    if (auto* trash = _trashButton.get()) trash->gameObject().SetActive(false);
    return;
  }
  rt::Log::Debug("THIS BUTTON : " + (balloonRoot ? balloonRoot->name() : gameObject().name()));
  if (auto* trash = _trashButton.get()) trash->gameObject().SetActive(true);
  ++clicked;
  // The announcement from Start counts as the first, so on a new balloon the player's first press
  // brings the count to 2 and sends the tap event.
  if (clicked > 1) ARPhotoEventManager::Fire_TapStickerBalloon();
}

void ViewBalloon::OnEndEdit(const std::string& text) {
  // Ending an edit does not mean the text changed; only a text that differs from the last one is
  // traced.
  if (text == lastText_) return;
  lastText_ = text;
  rt::Trace::Emit("balloon_text", {{"id", Id()}, {"text", text}});
}
