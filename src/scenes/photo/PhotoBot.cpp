#include "scenes/photo/PhotoBot.h"

#include <optional>
#include <vector>

#include "ar/photo/ScreenshotValidation.h"
#include "ar/photo/ViewBalloon.h"
#include "platform/face/FaceTrackerService.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/Trace.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/InputField.h"
#include "scenes/menu/BotHands.h"
#include "scenes/photo/PhotoScene.h"

namespace scenes {
namespace {

constexpr float kPause = 0.35f;        // between two actions
constexpr float kFaceTimeout = 60;     // game seconds to wait for a face
constexpr const char* kFirstSticker = "Bebek";
constexpr const char* kSecondSticker = "Keju";

class PhotoBot : public rt::Component {
 public:
  bool finished = false;
  std::string failure;

  void Update() override {
    if (finished || !failure.empty()) return;
    const float dt = rt::Engine::Get().deltaTime();
    waited_ += dt;
    auto& in = rt::Input::Get();
    if (dragEnd_) {  // let go the frame after the last step, so that step still drags
      in.PointerUp(*dragEnd_);
      dragEnd_.reset();
      hands_.Wait(kPause);
      return;
    }
    if (!moves_.empty()) {  // a drag: one step a frame
      in.PointerMove(moves_.front());
      if (moves_.size() == 1) dragEnd_ = moves_.front();
      moves_.erase(moves_.begin());
      return;
    }
    if (!hands_.Ready(dt, kPause)) return;
    hands_.Look(rt::Engine::Get().scenes());
    if (hands_.PanelMoving()) return;
    Step();
  }

 private:
  void Next() {
    ++step_;
    waited_ = 0;
    hands_.Wait(kPause);
  }
  void Fail(std::string why) {
    failure = std::move(why);
    rt::Log::Warning("Bot: " + failure);
  }

  void Step() {
    switch (step_) {
      case 0: {  // a face in the picture
        float points[60];
        auto* faces = rt::FaceTrackerService::Find();
        if (faces && faces->GetLandmarks(points) > 0) {
          rt::Log::Info("Bot: a face is found");
          return Next();
        }
        if (waited_ > kFaceTimeout) Fail("no face was found in the camera picture");
        return;
      }
      case 1:
        if (Tap("Sticker_Button")) Next();
        return;
      case 2:  // the tutorial, the first time the stickers open
        if (Visible("Tutorial_Close")) {
          Tap("Tutorial_Close");
          return;
        }
        if (Tap(kFirstSticker)) Next();
        return;
      case 3:  // the new balloon's text is being edited
        if (!TypeIntoFocusedField("Halo!")) return Fail("the first balloon takes no text");
        return Next();
      case 4:
        if (Drag(Balloon(0), {-170, 214})) Next();
        return;
      case 5:  // a little smaller, by the wheel
        if (Wheel(Balloon(0), -3, false)) Next();
        return;
      case 6:
        if (Tap(kSecondSticker)) Next();
        return;
      case 7:
        if (Wheel(Balloon(1), -3, false)) Next();
        return;
      case 8:  // turned, by the wheel with a modifier
        if (Wheel(Balloon(1), 1, true)) Next();
        return;
      case 9:  // the strip closed, to see the picture
        if (Tap("Sticker_Button")) Next();
        return;
      case 10:
        if (Drag(Balloon(1), {170, 34})) Next();
        return;
      case 11:
        if (!Visible("Photo_Button")) return;
        TraceWhatIsOnScreen();
        Tap("Photo_Button");
        return Next();
      case 12:
        if (Tap("Save_Button")) Next();
        else if (waited_ > 5) Fail("the photo was not shown for approval");
        return;
      case 13:
        if (auto* v = gameObject().scene().FindComponent<ScreenshotValidation>(); v && !v->approvalShown()) {
          rt::Log::Info("Bot: the photo is saved");
          finished = true;
        }
        return;
    }
  }

  // What the photo should show and leave out, for whoever reads the trace: every balloon
  // with its text field, and every control a player can press (logical pixels from the
  // bottom-left).
  void TraceWhatIsOnScreen() const {
    auto rect = [](const char* what, const rt::GameObject& o, const rt::ScreenRect& r, std::string text) {
      rt::Trace::Emit("bot_saw", {{"what", what},
                                  {"name", o.name()},
                                  {"x", r.x},
                                  {"y", r.y},
                                  {"width", r.width},
                                  {"height", r.height},
                                  {"text", std::move(text)}});
    };
    for (const rt::WidgetBox& w : hands_.widgets()) {
      if (w.alpha < 0.99f || (w.clipped && !w.clip.Contains(w.rect.center()))) continue;
      if (auto* field = w.object->GetComponent<rt::InputField>())
        rect("balloon_text", *w.object, w.rect, field->text());
      else if (w.object->GetComponent<ViewBalloon>())
        rect("balloon", *w.object, w.rect, "");
      else if (w.object->GetComponent<rt::Button>() && w.blocksRaycasts && w.groupsInteractable)
        rect("control", *w.object, w.rect, "");
    }
  }

  // The index-th balloon placed, if it is on screen.
  const rt::WidgetBox* Balloon(std::size_t index) const {
    std::size_t n = 0;
    for (const rt::WidgetBox& w : hands_.widgets())
      if (w.object->GetComponent<ViewBalloon>() && n++ == index) return &w;
    return nullptr;
  }

  const rt::WidgetBox* Visible(const std::string& name) const { return hands_.Visible(name); }
  bool Tap(const std::string& name) { return hands_.Tap(name); }

  // Replaces the focused field's text, then ends the editing with Return.
  bool TypeIntoFocusedField(const std::string& text) {
    for (const rt::WidgetBox& w : hands_.widgets()) {
      auto* field = w.object->GetComponent<rt::InputField>();
      if (!field || !field->isFocused()) continue;
      auto& in = rt::Input::Get();
      in.PressEditKey(rt::EditKey::SelectAll);
      in.TypeText(text);
      hands_.PressKey(rt::KeyCode::Return);
      return true;
    }
    return false;
  }

  // A point on the balloon's picture near its character, away from its text and trash button.
  static rt::Vec2 OnPicture(const rt::WidgetBox& balloon) {
    return {balloon.rect.x + balloon.rect.width * 0.16f, balloon.rect.y + balloon.rect.height * 0.2f};
  }

  // Presses the balloon's picture away from its text and moves it by `by` in a few steps.
  bool Drag(const rt::WidgetBox* balloon, rt::Vec2 by) {
    if (!balloon) return false;
    const rt::Vec2 from = OnPicture(*balloon);
    auto& in = rt::Input::Get();
    in.PointerMove(from);
    in.PointerDown(from);
    moves_.clear();
    for (int i = 1; i <= 4; ++i) moves_.push_back({from.x + by.x * float(i) / 4, from.y + by.y * float(i) / 4});
    return true;
  }

  bool Wheel(const rt::WidgetBox* balloon, float notches, bool turn) {
    if (!balloon) return false;
    hands_.Wheel(OnPicture(*balloon), notches, turn);
    hands_.Wait(kPause);
    return true;
  }

  BotHands hands_;
  int step_ = 0;
  float waited_ = 0;
  std::vector<rt::Vec2> moves_;
  std::optional<rt::Vec2> dragEnd_;
};

PhotoBot* Find(rt::Engine& engine) {
  rt::Scene* scene = engine.scenes().GetSceneByName(kPhotoScene);
  return scene ? scene->FindComponent<PhotoBot>() : nullptr;
}

}  // namespace

void AttachPhotoBot(rt::Engine& engine) {
  if (rt::Scene* scene = engine.scenes().GetSceneByName(kPhotoScene))
    scene->CreateObject("Photo Bot").AddComponent<PhotoBot>();
}

bool PhotoBotFinished(rt::Engine& engine) {
  PhotoBot* bot = Find(engine);
  return bot && bot->finished;
}

std::string PhotoBotFailure(rt::Engine& engine) {
  PhotoBot* bot = Find(engine);
  return bot ? bot->failure : std::string();
}

}  // namespace scenes
