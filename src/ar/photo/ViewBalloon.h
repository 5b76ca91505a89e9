#pragma once
// One speech balloon placed on the photo: its picture, its editable text and the trash button
// that only the balloon pressed last shows. Balloons learn which one was pressed through the
// booth's event hub, where every balloon announces its id.
#include <cstdint>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace rt {
class PointerEvents;
}

class ViewBalloon : public rt::Component {
 public:
  rt::Ref<rt::Image> _balloon;
  rt::Ref<rt::Button> _trashButton;
  rt::Ref<rt::GameObject> balloonRoot;  // the pooled object; its instance number is the id
  rt::Ref<rt::InputField> _inputField;
  rt::Ref<rt::Text> _text;  // a label showing the field's text, where the field has one
  rt::Color _textColor{0, 0, 0, 1};
  rt::Ref<rt::RectTransform> _ballonTransform;
  std::int32_t clicked = 0;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void SetImage(const rt::Sprite& balloon, const std::string& text, rt::Color textColor, float yPos);
  void SetObjectName(const std::string& name);
  void DeleteThisImage();
  void OnClickBalloon(const std::string& id);
  // The pointer went down on the balloon.
  void OnPointerDown();

  // The decimal text of balloonRoot's instance number.
  std::string Id() const;

 private:
  void OnEndEdit(const std::string& text);
  rt::Notification<>::ListenerId trashListener_ = 0;
  rt::Notification<const std::string&>::ListenerId endEditListener_ = 0;
  rt::Notification<rt::Vec2>::ListenerId pressListener_ = 0;
  rt::Ref<rt::PointerEvents> pointer_;
  std::string lastText_;
};
