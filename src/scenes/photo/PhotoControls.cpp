// The booth's stickers and screen controls, from assets/ar/photo_stickers.json:
//   "Balloon Canvas": the balloons the player places (dragged, scaled and turned by hand);
//   "Controls Canvas": the buttons (back, camera switch, photo, stickers), the sticker strip,
//   the sticker tutorial and its tips; each balloon's trash button on a layer just over it;
//   "Approval Canvas" (over the controls): the taken photo with save, share and discard;
//   "Message Canvas" (over that): a short line about what became of the photo.
// A photo leaves out the controls, approval and message layers.
#include <memory>
#include <string>

#include "ar/photo/HideOnScreenshot.h"
#include "ar/photo/ScreenManager.h"
#include "ar/photo/ScreenshotValidation.h"
#include "ar/photo/StickerController.h"
#include "ar/photo/StickerGestures.h"
#include "ar/photo/StickerThumbnail.h"
#include "ar/photo/StickerTutorial.h"
#include "ar/photo/ViewBalloon.h"
#include "platform/render/Canvas.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/share/ScreenCapturer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "presentation/audio/AudioManager.h"
#include "scenes/SceneData.h"
#include "scenes/SceneParts.h"
#include "scenes/menu/MenuWidgets.h"
#include "scenes/photo/PhotoScene.h"

namespace scenes {
namespace {

using nlohmann::json;
using menu::Widget;

// Layers from low to high: controls, trash buttons (+5), approval (+10), message (+20). The trash
// layer must stay below the approval layer, or trash buttons would show through the photo preview.
constexpr int kTrashLayer = kControlsLayer + 5;  // over the sticker strip
constexpr int kApprovalLayer = kControlsLayer + 10;
constexpr int kMessageLayer = kControlsLayer + 20;

// The sticker list; entries naming no sticker type are left out.
std::shared_ptr<PhotoStickerSO> StickerList(const json& data) {
  auto list = std::make_shared<PhotoStickerSO>();
  for (const json& s : data.value("stickers", json::array())) {
    auto type = StickerTypeFromName(s.value("type", std::string()));
    if (!type) {
      rt::Log::Warning("photo booth: a sticker of unknown type '" + s.value("type", std::string()) + "' is left out");
      continue;
    }
    // Past the check above, `type` holds a value and may be read. A missing key falls back to its
    // default here, but a key of the wrong JSON type makes value() throw.
    StickerData d;
    d._type = *type;
    d._thumbnail = rt::Sprite(s.value("thumbnail", std::string()));
    d._sticker = rt::Sprite(s.value("sticker", std::string()));
    d._textBalloon = s.value("text", std::string());
    d._textColor = ColorOf(s, "textColor", {0, 0, 0, 1});
    d._yPos = s.value("yPos", 0.0f);
    list->_stickerData.push_back(std::move(d));
  }
  return list;
}

// A top-level object with its own draw layer; the approval and message overlays each get one, so
// the capturer can leave them out by layer number.
rt::GameObject& Canvas(rt::Scene& scene, const char* name, int layer) {
  auto& o = scene.CreateObject(name);
  o.AddComponent<rt::Canvas>().sortingOrder = layer;
  return o;
}

// Unlike menu::IconButton this takes a width and a height, and its click goes through
// AudioManager.
rt::Button& PictureButton(rt::Scene& scene, const char* name, rt::Transform& parent, rt::Vec2 at, rt::Vec2 size,
                          const char* picture) {
  auto& o = Widget(scene, name, &parent, at, size);
  o.AddComponent<rt::Image>().sprite = rt::Sprite(picture);
  auto& button = o.AddComponent<rt::Button>();
  button.onClick.AddListener([] { AudioManager::PlaySFX("sfx_button"); });
  return button;
}

// A plain box with a text on it; presses go through it to what lies under it.
rt::GameObject& Note(rt::Scene& scene, const char* name, rt::Transform& parent, rt::Vec2 at, rt::Vec2 size,
                     const std::string& text, rt::Color box, rt::Color ink, int fontSize) {
  auto& o = Widget(scene, name, &parent, at, size);
  auto& back = o.AddComponent<rt::Image>();
  back.sprite = rt::Sprite();
  back.color = box;
  // Box and text both have to let presses through; leaving either one on would block the controls
  // under the note.
  back.raycastTarget = false;
  // The text lies on a child of the same size, so whoever needs it has to search the note's
  // children, as the photo message below does.
  auto& label = scene.CreateObject(std::string(name) + "_Text", &o.transform());
  label.AddComponent<rt::RectTransform>().sizeDelta = size;
  auto& t = label.AddComponent<rt::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = ink;
  t.raycastTarget = false;
  return o;
}

}  // namespace

// Works from the templates over the visible parts to the logic, because later steps take pointers
// to objects made earlier. The balloon and controls canvases come in with `parts`; the approval
// and message canvases are made here.
void BuildPhotoControls(PhotoSceneParts& parts) {
  rt::Scene& scene = parts.scene;
  const json data = LoadSceneData("ar/photo_stickers.json");
  const menu::Texts texts(data);
  // A missing section becomes an empty object, so the lookups below give their defaults and the
  // booth can be built without it.
  const json balloon = data.value("balloon", json::object());
  const json strip = data.value("strip", json::object());
  auto& store = scene.CreateObject("Sticker Templates").AddComponent<PrefabStore>();
  // Passing false loads the sounds without asking for the menu music.
  menu::MenuSounds(false);  // the buttons' click

  // The balloon template: its picture takes presses and gestures; the text field and the
  // trash button sit on it, the trash button on the controls' layer so no photo shows it.
  const float textX = balloon.value("textX", 28.0f);
  const rt::Vec2 textSize{balloon.value("textWidth", 300.0f), balloon.value("textHeight", 80.0f)};
  const int fontSize = balloon.value("fontSize", 30);
  const std::size_t limit = balloon.value("characterLimit", 24);
  const float trashSize = balloon.value("trashSize", 76.0f);
  const rt::Vec2 trashAt = Vec2Of(balloon, "trashAt", {176, 118});
  const float minScale = balloon.value("minScale", 0.4f), maxScale = balloon.value("maxScale", 3.0f);
  const float scaleStep = balloon.value("scaleStep", 1.1f), turnStep = balloon.value("turnStep", 10.0f);
  // The builder is stored with the template and can run after this function has returned, so it
  // copies the sizes and steps. References to these locals would dangle by then.
  rt::Prefab& balloonTemplate = store.Add("ViewBalloon", [=](rt::GameObject& o) {
    rt::Scene& s = o.scene();
    o.AddComponent<rt::RectTransform>().sizeDelta = {420, 320};
    auto& picture = o.AddComponent<rt::Image>();  // shows the sticker's picture once placed
    o.AddComponent<rt::PointerEvents>();
    auto& gestures = o.AddComponent<StickerGestures>();
    gestures.minScale = minScale;
    gestures.maxScale = maxScale;
    gestures.scaleStep = scaleStep;
    gestures.turnStep = turnStep;

    auto& textObject = Widget(s, "Balloon_Text", &o.transform(), {0, 0}, textSize);
    // Moves the text right of the picture's centre. With the defaults it spans -122 to 178 on a
    // picture that spans -210 to 210.
    textObject.transform().SetLocalPosition({textX, 0, 0});
    auto& field = textObject.AddComponent<rt::InputField>();
    field.fontSize = fontSize;
    field.characterLimit = limit;
    field.centerText = true;

    // By default the button spans 138 to 214 across and 80 to 156 up, so it sits in the top right
    // corner and reaches 4 pixels past the picture's right edge.
    auto& trash = Widget(s, "Trash_Button", &o.transform(), trashAt, {trashSize, trashSize});
    // Its own canvas lifts the button out of the balloon's layer. Hiding the controls layer does
    // not cover it, so kTrashLayer needs its own entry in hiddenLayers below.
    trash.AddComponent<rt::Canvas>().sortingOrder = kTrashLayer;
    trash.AddComponent<rt::Image>().sprite = rt::Sprite("button_trash");
    auto& trashButton = trash.AddComponent<rt::Button>();
    trash.AddComponent<TrashButton>();
    // A balloon is built with its trash button off; the view component gets a pointer to the
    // button.
    trash.SetActive(false);

    auto& view = o.AddComponent<ViewBalloon>();
    // These pointers lead to parts of the balloon being built, so every balloon works on its own
    // picture, text and trash button.
    view._balloon = &picture;
    view._trashButton = &trashButton;
    view.balloonRoot = &o;
    view._inputField = &field;
  });
  // The thumbnail holds a reference to the balloon template, which therefore has to be added first
  // and stay in place in the store for as long as thumbnails are built.
  rt::Prefab& thumbnailTemplate = store.Add("Sticker_Thumbnail", [&balloonTemplate](rt::GameObject& o) {
    o.AddComponent<rt::RectTransform>().sizeDelta = {112, 112};
    o.AddComponent<rt::Image>();
    auto& button = o.AddComponent<rt::Button>();
    button.onClick.AddListener([] { AudioManager::PlaySFX("sfx_button"); });
    o.AddComponent<StickerThumbnail>()._modelViewBalloon = &balloonTemplate;
  });

  // Balloons land a little above the middle of the picture, over the player's head.
  auto& balloons = scene.CreateObject("Balloons", &parts.balloonCanvas.transform());
  auto& balloonsRect = balloons.AddComponent<rt::RectTransform>();
  // Equal anchors and a zero size make the container a single point. With the default of 0.7 on a
  // canvas 1280 high it lies 896 from the bottom, 256 above the middle.
  balloonsRect.anchorMin = balloonsRect.anchorMax = Vec2Of(balloon, "container", {0.5f, 0.7f});
  balloonsRect.sizeDelta = {0, 0};

  // The controls: one panel, hidden while a photo is taken.
  rt::Transform& controlsCanvas = parts.controlsCanvas.transform();
  // Starts visible, unlike the other panels here. The buttons, sticker strip, tutorial and tips
  // are its children, so hiding this panel takes them all away.
  rt::UIPanel& controls = menu::Panel(scene, "Photo", "Controls", controlsCanvas, {0, 0}, {720, 1280}, "", true);
  // With no duration the controls go and come back at once, so there is no fade to wait for around
  // a photo.
  controls.showDuration = controls.hideDuration = 0;
  rt::Transform& c = controls.transform();
  rt::Button& back = PictureButton(scene, "Back_Button", c, {-270, 550}, {112, 112}, "button_back");
  rt::Button& switchCamera = PictureButton(scene, "Switch_Camera_Button", c, {270, 550}, {112, 112},
                                           "button_switch_camera");
  rt::Button& photoButton = PictureButton(scene, "Photo_Button", c, {0, -530}, {170, 170}, "button_photo");
  rt::Button& stickerButton = PictureButton(scene, "Sticker_Button", c, {250, -530}, {120, 120}, "button_sticker");

  const float stripWidth = strip.value("width", 150.0f);
  const float stripTop = strip.value("top", 150.0f), stripBottom = strip.value("bottom", 240.0f);
  // With the defaults 1280 - 150 - 240 = 890.
  const float stripHeight = 1280 - stripTop - stripBottom;
  // Placed by its centre: x is 360 - 75 - 10 = 275, which leaves 10 pixels to the right screen
  // edge, and y is (240 - 150) / 2 = 45. The strip then runs from 490 down to -400, that is 150
  // below the top and 240 above the bottom.
  rt::UIPanel& stickerPanel = menu::Panel(scene, "Photo", "Stickers", c,
                                          {360 - stripWidth / 2 - 10, (stripBottom - stripTop) / 2},
                                          {stripWidth, stripHeight}, "");
  // Panel adds no image when the picture name is empty, so the translucent box is added here; the
  // panel also keeps its full scale while hidden.
  auto& stripBack = stickerPanel.gameObject().AddComponent<rt::Image>();
  stripBack.sprite = rt::Sprite();
  stripBack.color = {1, 0.96f, 0.87f, 0.55f};
  // The scrolling list is a child of the panel and starts empty; StickerController receives it as
  // the container for the thumbnails.
  auto& stripList = scene.CreateObject("Sticker_Strip", &stickerPanel.transform());
  stripList.AddComponent<rt::RectTransform>().sizeDelta = {stripWidth, stripHeight};
  auto& scroll = stripList.AddComponent<rt::ScrollRect>();
  scroll.spacing = strip.value("spacing", 14.0f);
  // The gap at the ends of the list equals the gap between thumbnails.
  scroll.padding = scroll.spacing;

  rt::UIPanel& tutorialPanel = menu::Panel(scene, "Photo", "Tutorial", c, {-40, 60}, {600, 460}, "panel");
  // The script sits on the panel's own object; ScreenManager gets both of them further down.
  auto& tutorial = tutorialPanel.gameObject().AddComponent<StickerTutorial>();
  tutorial.onceView = data.value("tutorialOnceView", true);
  menu::Label(scene, "Tutorial_Title", tutorialPanel.transform(), {0, 170}, {540, 60}, 40, texts("tutorialTitle"));
  menu::Label(scene, "Tutorial_Text", tutorialPanel.transform(), {0, 20}, {540, 240}, 26, texts("tutorial"));
  rt::Button& tutorialClose = menu::TextButton(scene, "Tutorial_Close", tutorialPanel.transform(), {0, -165},
                                               {240, 90}, "button_wide_green", texts("tutorialClose"), 34);

  // The note spans 385 to 515 in height and so overlaps the lower 21 pixels of the back button.
  // That button still works because a Note lets presses through.
  auto& tips = Note(scene, "Sticker_Tips", c, {-100, 450}, {460, 130}, texts("tips"), {1, 0.97f, 0.88f, 0.9f},
                    menu::kInk, 24);
  tips.SetActive(false);

  // The approval overlay.
  auto& approvalCanvas = Canvas(scene, "Approval Canvas", kApprovalLayer);
  // Approval is an object of its own under the canvas, so it can be switched on and off while the
  // canvas stays active.
  auto& approval = scene.CreateObject("Approval", &approvalCanvas.transform());
  auto& dim = approval.AddComponent<rt::Image>();
  dim.sprite = rt::Sprite();
  dim.color = {0.1f, 0.05f, 0.02f, 0.88f};
  menu::Label(scene, "Approval_Title", approval.transform(), {0, 580}, {680, 70}, 44, texts("approvalTitle"),
              menu::kCreamText);
  // The frame is 16 pixels larger than the preview both ways, which shows as a border of 8 on each
  // side. The 540 x 960 preview has the same proportions as the 720 x 1280 layout.
  auto& frame = Widget(scene, "Preview_Frame", &approval.transform(), {0, 30}, {556, 976});
  auto& frameBox = frame.AddComponent<rt::Image>();
  frameBox.sprite = rt::Sprite();
  frameBox.color = {1, 0.97f, 0.88f, 1};
  auto& container = Widget(scene, "Preview_Container", &frame.transform(), {0, 0}, {540, 960});
  auto& preview = Widget(scene, "Preview", &container.transform(), {0, 0}, {540, 960});
  auto& previewImage = preview.AddComponent<rt::RawImage>();
  rt::Button& save = PictureButton(scene, "Save_Button", approval.transform(), {-235, -555}, {220, 86}, "button_save");
  rt::Button& share =
      PictureButton(scene, "Share_Button", approval.transform(), {0, -555}, {220, 86}, "button_share");
  rt::Button& discard =
      PictureButton(scene, "Discard_Button", approval.transform(), {235, -555}, {220, 86}, "button_discard");
  // Switched off once its content is complete; ScreenshotValidation gets this object as its
  // `_canvas`.
  approval.SetActive(false);

  auto& messageCanvas = Canvas(scene, "Message Canvas", kMessageLayer);
  auto& message = Note(scene, "Photo_Message", messageCanvas.transform(), {0, -400}, {680, 120}, "",
                       {0.2f, 0.12f, 0.07f, 0.85f}, menu::kCreamText, 24);
  message.SetActive(false);

  // The booth's logic, set up before it first becomes active.
  auto& logic = scene.CreateObject("Photo Screen");
  logic.SetActive(false);
  auto& capturer = logic.AddComponent<rt::ScreenCapturer>();
  // The balloon canvas is not listed, so balloons and their texts stay in the photo. Any new layer
  // that a photo should leave out has to be added here.
  capturer.hiddenLayers = {kControlsLayer, kTrashLayer, kApprovalLayer, kMessageLayer};
  // Built-in entries are dropped so that the data file alone sets the list. If it names none, one
  // default entry is put in below, so the capturer never gets an empty list.
  capturer.resolutions.clear();
  for (const json& r : data.value("capture", json::object()).value("resolutions", json::array()))
    capturer.resolutions.push_back({r.value("width", 0), r.value("height", 0), r.value("active", true)});
  if (capturer.resolutions.empty()) capturer.resolutions.push_back({});

  auto& validation = logic.AddComponent<ScreenshotValidation>();
  validation._screenshotManager = &capturer;
  validation._canvas = &approval;
  validation._imageContainer = container.GetComponent<rt::RectTransform>();
  validation._previewImage = &previewImage;
  // The text is on a child of a note that is already inactive, so the search is told to include
  // inactive objects.
  validation._message = message.GetComponentInChildren<rt::Text>(true);
  validation._messageObject = &message;
  validation.messageSeconds = data.value("messageSeconds", 4.0f);
  // The buttons keep references to components on "Photo Screen", so that object must not be
  // destroyed while the buttons can still be pressed.
  save.onClick.AddListener([&validation] { validation.OnSaveCallback(); });
  share.onClick.AddListener([&validation] { validation.OnShareCallback(); });
  discard.onClick.AddListener([&validation] { validation.OnDiscardCallback(); });

  auto& hide = logic.AddComponent<HideOnScreenshot>();
  // Gets the whole controls panel and, separately, the tips, which are switched on and off on
  // their own.
  hide.uiButtonsElement = &controls;
  hide.stickerTips = &tips;

  auto& screen = logic.AddComponent<ScreenManager>();
  screen._stickerOptions = &stickerPanel;
  screen._stickerButton = &stickerButton;
  screen._closeSTutorialButton = &tutorialClose;
  screen._stickerTutorial = &tutorialPanel;
  screen._stickerTutorialScript = &tutorial;
  screen._stickerTips = &tips;
  screen._screenshotValidation = &validation;
  screen._previousScene = data.value("previousScene", std::string("02-AR-Scan"));
  back.onClick.AddListener([&screen] { screen.BackToScanScene(); });
  switchCamera.onClick.AddListener([&screen] { screen.SwitchCamera(); });
  photoButton.onClick.AddListener([&screen] { screen.TakePhoto(); });
  stickerButton.onClick.AddListener([&screen] { screen.ShowStickerOptions(); });

  auto& stickers = logic.AddComponent<StickerController>();
  // The controller shares ownership of the list, which keeps the sticker data alive after `data`
  // is gone.
  stickers._photoStickerSO = StickerList(data);
  stickers._stickerContainer = &stripList.transform();
  stickers._balloonContainer = &balloons.transform();
  // Links the chain from strip to picture: thumbnails are built from this template, each one
  // points to the balloon template, and `_balloonContainer` is the anchor point for placed
  // balloons.
  stickers.Sticker_Thumbnail = &thumbnailTemplate;
  // Has to stay last: the components first become active here, and a pointer set after this line
  // could still be null when they start to use it.
  logic.SetActive(true);
}

}  // namespace scenes
