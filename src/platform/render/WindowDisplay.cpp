// The desktop window: SDL2 window and renderer, SDL_ttf text, SDL_image pictures.
//
// Each frame is drawn straight into the window, scaled from the logical resolution into the
// letterbox, so the fill work is the window's size. A capture draws a frame's list again
// into an off-screen texture of the size asked for (the logical resolution, or the window's
// for photos) and reads it back, so it works with any video driver that gives a renderer
// (offscreen, Xvfb, a real desktop).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Log.h"

namespace rt {
namespace {

// Clamping comes first, so an out-of-range colour saturates instead of wrapping: 1.7 gives 255,
// and 0.5 gives 127.5, rounded to 128.
std::uint8_t Byte(float v) { return std::uint8_t(std::lround(Clamp(v, 0.0f, 1.0f) * 255)); }

// Goes by scancode, the key's place on the keyboard, so A, D, W and S keep their positions under
// other layouts. False means the key is of no interest, and Translate then drops the event.
bool ToWindowKey(SDL_Scancode code, WindowEvent::Key& key) {
  using K = WindowEvent::Key;
  switch (code) {
    case SDL_SCANCODE_LEFT: key = K::Left; return true;
    case SDL_SCANCODE_RIGHT: key = K::Right; return true;
    case SDL_SCANCODE_UP: key = K::Up; return true;
    case SDL_SCANCODE_DOWN: key = K::Down; return true;
    case SDL_SCANCODE_A: key = K::A; return true;
    case SDL_SCANCODE_D: key = K::D; return true;
    case SDL_SCANCODE_W: key = K::W; return true;
    case SDL_SCANCODE_S: key = K::S; return true;
    case SDL_SCANCODE_ESCAPE: key = K::Escape; return true;
    case SDL_SCANCODE_AC_BACK: key = K::Back; return true;
    case SDL_SCANCODE_SPACE: key = K::Space; return true;
    case SDL_SCANCODE_RETURN:
    // Both Enter keys become Return; the way back in ToScancode gives the main one.
    case SDL_SCANCODE_KP_ENTER: key = K::Return; return true;
    case SDL_SCANCODE_BACKSPACE: key = K::Backspace; return true;
    case SDL_SCANCODE_DELETE: key = K::Delete; return true;
    case SDL_SCANCODE_TAB: key = K::Tab; return true;
    case SDL_SCANCODE_HOME: key = K::Home; return true;
    case SDL_SCANCODE_END: key = K::End; return true;
    case SDL_SCANCODE_V: key = K::V; return true;
    case SDL_SCANCODE_INSERT: key = K::Insert; return true;
    default: return false;
  }
}

// The inverse of ToWindowKey, used by Post. A key added to the enum needs a line in both, or a
// posted press of it is lost on the way back in.
SDL_Scancode ToScancode(WindowEvent::Key key) {
  using K = WindowEvent::Key;
  switch (key) {
    case K::Left: return SDL_SCANCODE_LEFT;
    case K::Right: return SDL_SCANCODE_RIGHT;
    case K::Up: return SDL_SCANCODE_UP;
    case K::Down: return SDL_SCANCODE_DOWN;
    case K::A: return SDL_SCANCODE_A;
    case K::D: return SDL_SCANCODE_D;
    case K::W: return SDL_SCANCODE_W;
    case K::S: return SDL_SCANCODE_S;
    case K::Escape: return SDL_SCANCODE_ESCAPE;
    case K::Back: return SDL_SCANCODE_AC_BACK;
    case K::Space: return SDL_SCANCODE_SPACE;
    case K::Return: return SDL_SCANCODE_RETURN;
    case K::Backspace: return SDL_SCANCODE_BACKSPACE;
    case K::Delete: return SDL_SCANCODE_DELETE;
    case K::Tab: return SDL_SCANCODE_TAB;
    case K::Home: return SDL_SCANCODE_HOME;
    case K::End: return SDL_SCANCODE_END;
    case K::V: return SDL_SCANCODE_V;
    case K::Insert: return SDL_SCANCODE_INSERT;
    case K::Other: break;
  }
  // ToWindowKey refuses this code, so a posted Other key never reaches the input service.
  return SDL_SCANCODE_UNKNOWN;
}

// Serves both as the desktop window and as the painter in memory; a null window_ marks the latter,
// and PumpEvents, Post and Draw then return at once. Open or OpenInMemory must succeed before
// anything is drawn. Draw and Capture differ only in target and scale: both hand the frame to
// DrawItems, which uses the caches of pictures, uploads, fonts and texts. Those textures belong to
// this object's renderer and cannot be shared with another display.
class WindowDisplay final : public Display {
 public:
  explicit WindowDisplay(const RenderSettings& s) : settings_(s) {
    if (settings_.assetDir.empty()) settings_.assetDir = DefaultAssetDir();
    if (settings_.fontFile.empty()) settings_.fontFile = DefaultFontFile();
  }

  // Textures go before the renderer that made them, since destroying a renderer frees its textures
  // too. The renderer goes before the window or surface it draws into.
  ~WindowDisplay() override {
    for (auto& [name, p] : pictures_)
      if (p.texture) SDL_DestroyTexture(p.texture);
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [key, u] : uploads_)
      if (u.texture) SDL_DestroyTexture(u.texture);
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    for (auto& [size, f] : outlineFonts_) TTF_CloseFont(f);
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
  }

  // No window: SDL's software renderer drawing into memory, which needs no video device.
  // It only captures (Draw and events do nothing).
  bool OpenInMemory(std::string& error) {
    // Set only after the libraries came up, so a failed start is tried again on the next call.
    static bool started = false;
    if (!started) {
      if (TTF_Init() != 0) return Fail(error, "cannot start fonts");
      IMG_Init(IMG_INIT_PNG);
      started = true;
    }
    // One pixel is enough: the software renderer must be given a surface, but captures draw into a
    // texture of their own size.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA8888);
    if (!surface_) return Fail(error, "cannot make a picture in memory");
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) return Fail(error, "cannot create a software renderer");
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    rendererName_ = "software, in memory";
    // Capture refuses to work while this is false, and Draw, which sets it for a window, does
    // nothing here.
    drawn_ = true;  // every capture draws its own frame
    return true;
  }

  bool Open(std::string& error) {
    // Linear filtering; SDL reads this hint when a texture is created, so it has to be set before
    // the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // On Android this makes the back button arrive as a key event, which ToWindowKey maps to Back,
    // instead of leaving the application.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Video, the GL driver, fonts and images stay up for the rest of the process once
    // started: unloading the driver would make its own allocations look leaked, and the
    // image library is shared with the image codec.
    static bool started = false;
    if (!started) {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(error, "cannot start video");
      if (TTF_Init() != 0) return Fail(error, "cannot start fonts");
      IMG_Init(IMG_INIT_PNG);
      SDL_GL_LoadLibrary(nullptr);  // held, so closing a window does not unload the driver
      started = true;
    }
    window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings_.windowWidth, settings_.windowHeight, SDL_WINDOW_RESIZABLE);
    if (!window_) return Fail(error, "cannot open a window");
    SDL_SetWindowMinimumSize(window_, 90, 160);
    // Capture draws into a texture, so render-target support is asked for in both attempts.
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (settings_.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    // Without a usable accelerated driver the software renderer takes over; this attempt does not
    // ask for vsync.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) return Fail(error, "cannot create a renderer");
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
      rendererName_ = info.name;
      // Taken from the renderer that was made, not from the settings, because a request for vsync
      // may not be granted.
      vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    // Lets boxes and untextured triangles honour their alpha; textures carry a blend mode of their
    // own.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    Log::Info("window: " + std::to_string(settings_.windowWidth) + "x" + std::to_string(settings_.windowHeight) +
              ", drawing at " + std::to_string(settings_.logicalWidth) + "x" + std::to_string(settings_.logicalHeight) +
              " with " + rendererName_ + " on " + SDL_GetCurrentVideoDriver());
    return true;
  }

  std::string name() const override { return "window (" + rendererName_ + ")"; }
  bool draws() const override { return true; }
  bool vsync() const override { return vsync_; }
  bool closeRequested() const override { return feed_.closeRequested(); }
  // In window units, the ones mouse events use. Draw asks for the renderer's output size instead.
  // With no window, the configured size is returned.
  Vec2 windowSize() const override {
    int w = settings_.windowWidth, h = settings_.windowHeight;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
  }

  void PumpEvents(Input& input) override {
    if (!window_) return;
    Vec2 size = windowSize();
    // Measured once before the loop, so every event of this call is mapped through the same
    // letterbox.
    Viewport view = FitLetterbox(int(size.x), int(size.y), settings_.logicalWidth, settings_.logicalHeight);
    // Typed text arrives only while a text field has the focus (a phone shows its keyboard).
    if (input.textInputWanted() != textInput_) {
      // textInput_ mirrors SDL's state, so SDL is called only when the wish changes and not each
      // frame.
      textInput_ = input.textInputWanted();
      if (textInput_) SDL_StartTextInput();
      else SDL_StopTextInput();
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      // A fresh event each time, because Translate fills in only the fields its kind uses.
      WindowEvent e;
      if (!Translate(ev, size, e)) continue;
      feed_.Feed(e, view, settings_.logicalWidth, settings_.logicalHeight, input);
    }
  }

  // Builds the SDL event a real device would have caused and queues it. It is seen at the next
  // PumpEvents and passes through Translate like any other, so scripted input exercises the same
  // path.
  void Post(const WindowEvent& e) override {
    if (!window_) return;
    // The zeros matter: a mouse event from device 0 is not taken for a touch copy, and a wheel
    // direction of 0 is the normal one.
    SDL_Event ev{};
    using Kind = WindowEvent::Kind;
    Vec2 size = windowSize();
    switch (e.kind) {
      case Kind::KeyDown:
      case Kind::KeyUp:
        ev.type = e.kind == Kind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.state = e.kind == Kind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
        ev.key.repeat = e.repeat ? 1 : 0;
        ev.key.windowID = SDL_GetWindowID(window_);
        ev.key.keysym.scancode = ToScancode(e.key);
        ev.key.keysym.sym = SDL_GetKeyFromScancode(ev.key.keysym.scancode);
        break;
      case Kind::PointerDown:
      case Kind::PointerUp:
      case Kind::PointerMove:
        if (e.touch) {
          ev.type = e.kind == Kind::PointerDown ? SDL_FINGERDOWN
                                                : (e.kind == Kind::PointerUp ? SDL_FINGERUP : SDL_FINGERMOTION);
          ev.tfinger.fingerId = e.finger;
          // SDL gives finger positions as fractions of the window: 180 in a window 360 wide is
          // 0.5, and Translate multiplies it back. A window without size gives 0 instead of a
          // division by zero.
          ev.tfinger.x = size.x > 0 ? e.position.x / size.x : 0;
          ev.tfinger.y = size.y > 0 ? e.position.y / size.y : 0;
          ev.tfinger.windowID = SDL_GetWindowID(window_);
        } else if (e.kind == Kind::PointerMove) {
          ev.type = SDL_MOUSEMOTION;
          ev.motion.windowID = SDL_GetWindowID(window_);
          // Mouse positions are whole pixels in SDL, so 10.6 arrives as 11.
          ev.motion.x = int(std::lround(e.position.x));
          ev.motion.y = int(std::lround(e.position.y));
        } else {
          ev.type = e.kind == Kind::PointerDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
          ev.button.windowID = SDL_GetWindowID(window_);
          ev.button.button = SDL_BUTTON_LEFT;
          ev.button.state = e.kind == Kind::PointerDown ? SDL_PRESSED : SDL_RELEASED;
          ev.button.x = int(std::lround(e.position.x));
          ev.button.y = int(std::lround(e.position.y));
        }
        break;
      case Kind::FocusLost:
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        ev.window.windowID = SDL_GetWindowID(window_);
        break;
      case Kind::Close: ev.type = SDL_QUIT; break;
      case Kind::Text:
        ev.type = SDL_TEXTINPUT;
        ev.text.windowID = SDL_GetWindowID(window_);
        // The event holds a small fixed buffer and longer text is cut to fit, so long text has to
        // be posted in pieces.
        SDL_strlcpy(ev.text.text, e.text.c_str(), sizeof(ev.text.text));
        break;
      case Kind::Wheel:
        ev.type = SDL_MOUSEWHEEL;
        ev.wheel.windowID = SDL_GetWindowID(window_);
        ev.wheel.y = int(std::lround(e.wheel));
        // Translate reads this field, so a quarter notch survives although the whole-number field
        // above rounds to 0.
        ev.wheel.preciseY = e.wheel;
        break;
    }
    // SDL_Event is a union: writing the key modifiers for another kind would overwrite that
    // event's own fields.
    if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp)
      ev.key.keysym.mod = Uint16((e.shift ? KMOD_LSHIFT : 0) | (e.control ? KMOD_LCTRL : 0));
    SDL_PushEvent(&ev);
  }

  // Straight into the window at its own resolution, scaled from logical pixels into the
  // letterbox; the bars stay black.
  void Draw(const FrameDrawList& frame) override {
    if (!window_) return;
    ++frameNumber_;
    SDL_SetRenderTarget(renderer_, nullptr);
    ResetView();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // Fitted to the output size in pixels, which is what the viewport is set in.
    Viewport v = FitLetterbox(ow, oh, settings_.logicalWidth, settings_.logicalHeight);
    SDL_Rect view{v.x, v.y, v.width, v.height};
    SDL_RenderSetViewport(renderer_, &view);  // in output pixels while the scale is 1
    // Drawing code can then use logical coordinates throughout: a 720 wide picture shown 360
    // pixels wide has a scale of 0.5.
    SDL_RenderSetScale(renderer_, float(v.width) / float(settings_.logicalWidth),
                       float(v.height) / float(settings_.logicalHeight));
    // DrawItems saves this clip and puts it back after each run of clipped items.
    SDL_Rect clip{0, 0, settings_.logicalWidth, settings_.logicalHeight};
    SDL_RenderSetClipRect(renderer_, &clip);
    DrawItems(frame);
    ResetView();
    // Runs after ResetView, so the rectangle is in output pixels; it is the centre of the picture,
    // and its value is thrown away.
    if (settings_.waitForDrawing && v.width > 0) {
      // Reading a pixel back cannot finish before everything queued is drawn.
      SDL_Rect one{v.x + v.width / 2, v.y + v.height / 2, 1, 1};
      std::uint32_t pixel = 0;
      SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    }
    SDL_RenderPresent(renderer_);
    drawn_ = true;
    // After presenting, when no pointer from TextNamed is in use any longer.
    EvictTexts();
    if (frameNumber_ % 300 == 0) ForgetDeadUploads();
  }

  // The frame drawn again, off screen at the size asked for, and read back.
  bool Capture(const FrameDrawList& frame, int width, int height, CapturedFrame& out) override {
    // A window must have drawn once; the painter in memory sets drawn_ when it opens.
    if (!drawn_ || width <= 0 || height <= 0) return false;
    // The target is kept for the next capture and made anew only when the size changes.
    if (target_ && (targetWidth_ != width || targetHeight_ != height)) {
      SDL_DestroyTexture(target_);
      target_ = nullptr;
    }
    if (!target_) {
      target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, width, height);
      targetWidth_ = width;
      targetHeight_ = height;
    }
    if (!target_ || SDL_SetRenderTarget(renderer_, target_) != 0) {
      Log::Warning(std::string("capture: no off-screen frame: ") + SDL_GetError());
      return false;
    }
    ResetView();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Each axis is scaled by itself and there are no bars: a 720 x 1280 frame captured at 360 x
    // 640 is drawn at 0.5 by 0.5, while another shape is stretched to fill.
    if (frame.width > 0 && frame.height > 0)
      SDL_RenderSetScale(renderer_, float(width) / float(frame.width), float(height) / float(frame.height));
    DrawItems(frame);
    ResetView();
    CapturedFrame f;
    f.width = width;
    f.height = height;
    // Widened to size_t before multiplying, so a large picture does not overflow int.
    f.rgba.resize(std::size_t(f.width) * f.height * 4);
    // RGBA32 means the bytes lie in the order red, green, blue, alpha on any processor; the pitch
    // of width times 4 leaves no gap between rows.
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, f.rgba.data(), f.width * 4);
    // Reset before the result is looked at, so a failed read does not leave later drawing aimed at
    // the texture.
    SDL_SetRenderTarget(renderer_, nullptr);
    if (rc != 0) {
      Log::Warning(std::string("capture: cannot read the frame: ") + SDL_GetError());
      return false;
    }
    // The caller's frame is replaced only on success; every failure above leaves it as it was.
    out = std::move(f);
    return true;
  }

 private:
  // A picture file by name. A null texture records a load that failed, so it is not tried again.
  struct Picture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool opaque = false;  // no see-through pixel: drawn as a plain copy when fully visible
  };
  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::uint64_t lastUsed = 0;
  };

  // Back to whole-target output pixels. Draw and Capture call it before setting up their own view
  // and again after drawing, since clip, scale and viewport persist in the renderer.
  void ResetView() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderSetScale(renderer_, 1, 1);
    SDL_RenderSetViewport(renderer_, nullptr);
  }

  // Draws the items in list order, so later ones cover earlier ones. The clip in force on entry is
  // restored after clipped items and at the end: Draw has set one, Capture has none.
  void DrawItems(const FrameDrawList& frame) {
    // Must come before any drawing, because ToSdl and DrawTriangles flip the y axis with it.
    logicalHeight_ = frame.height;
    SDL_Rect full{0, 0, frame.width, frame.height};
    SDL_Rect saved;
    SDL_RenderGetClipRect(renderer_, &saved);
    const bool hadClip = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    bool clipping = false;
    for (const DrawItem& item : frame.items) {
      if (item.clipped) {
        SDL_FRect c = ToSdl(item.clip);
        SDL_Rect r{int(std::floor(c.x)), int(std::floor(c.y)), int(std::ceil(c.w)), int(std::ceil(c.h))};
        SDL_Rect cut;
        // A clip wholly outside the frame leaves nothing to see, so the item is skipped and the
        // current clip stays as it is.
        if (!SDL_IntersectRect(&r, &full, &cut)) continue;
        SDL_RenderSetClipRect(renderer_, &cut);
        clipping = true;
      } else if (clipping) {
        SDL_RenderSetClipRect(renderer_, hadClip ? &saved : nullptr);
        clipping = false;
      }
      switch (item.kind) {
        case DrawItem::Kind::Picture: DrawPicture(item); break;
        case DrawItem::Kind::Box: DrawBox(item.rect, item.color); break;
        case DrawItem::Kind::Text: DrawText(item); break;
        case DrawItem::Kind::CheckBox: DrawCheckBox(item); break;
        case DrawItem::Kind::Outline: DrawOutline(item.rect, item.color, 4); break;
        case DrawItem::Kind::Triangles: DrawTriangles(frame, item); break;
      }
    }
    if (clipping) SDL_RenderSetClipRect(renderer_, hadClip ? &saved : nullptr);
  }

  // The side strips stop short of the top and bottom ones, so a translucent colour is not blended
  // twice in the corners. For a 100 x 50 box and t of 4 they are 42 high.
  void DrawOutline(const ScreenRect& r, const Color& c, float t) {
    DrawBox({r.x, r.y, r.width, t}, c);
    DrawBox({r.x, r.y + r.height - t, r.width, t}, c);
    DrawBox({r.x, r.y + t, t, r.height - 2 * t}, c);
    DrawBox({r.x + r.width - t, r.y + t, t, r.height - 2 * t}, c);
  }

  // Flat triangles through SDL's geometry drawing, which every renderer (the software one
  // included) supports.
  void DrawTriangles(const FrameDrawList& frame, const DrawItem& item) {
    // An item that points past the vertex list is skipped whole, before anything is read.
    if (item.firstVertex + item.vertexCount > frame.vertices.size()) return;
    geometry_.resize(item.vertexCount);
    for (std::size_t i = 0; i < item.vertexCount; ++i) {
      const MeshVertex& v = frame.vertices[item.firstVertex + i];
      // Vertices count y from the bottom and SDL from the top: with a height of 1280, y 100
      // becomes 1180.
      geometry_[i].position = {v.position.x, float(logicalHeight_) - v.position.y};
      geometry_[i].color = {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)};
      geometry_[i].tex_coord = {0, 0};
    }
    // Without an index list each three vertices in a row form one triangle, and without a texture
    // the texture coordinates go unused.
    SDL_RenderGeometry(renderer_, nullptr, geometry_.data(), int(geometry_.size()), nullptr, 0);
  }

  // Returns false so that callers can report and leave in one statement. SDL_ttf keeps its errors
  // in the same place as SDL, so this serves font failures too. Call it before another SDL call
  // can replace the message.
  bool Fail(std::string& error, const char* what) {
    error = std::string(what) + ": " + SDL_GetError();
    return false;
  }

  // Fills e and returns true only for events the front end cares about; on false e is not to be
  // used. Positions come out in window pixels, and PumpEvents leaves the mapping to logical pixels
  // to WindowInput.
  bool Translate(const SDL_Event& ev, Vec2 size, WindowEvent& e) {
    using Kind = WindowEvent::Kind;
    switch (ev.type) {
      case SDL_QUIT: e.kind = Kind::Close; return true;
      case SDL_WINDOWEVENT:
        // The comma sets the kind and then yields true as the result. Closing the window and
        // quitting the application both become Close.
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) return e.kind = Kind::Close, true;
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return e.kind = Kind::FocusLost, true;
        return false;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (!ToWindowKey(ev.key.keysym.scancode, e.key)) return false;
        e.kind = ev.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
        e.repeat = ev.key.repeat != 0;
        e.shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
        e.control = (ev.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
        return true;
      case SDL_TEXTINPUT:
        e.kind = Kind::Text;
        e.text = ev.text.text;
        return true;
      case SDL_MOUSEWHEEL:
        e.kind = Kind::Wheel;
        // A system with reversed scrolling reports flipped values; turning the sign back keeps
        // positive as away from the user.
        e.wheel = ev.wheel.preciseY * (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
        // SDL's wheel event carries no modifiers, so the keyboard's present state is asked.
        e.shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
        e.control = (SDL_GetModState() & (KMOD_CTRL | KMOD_GUI)) != 0;
        // A purely sideways scroll has no vertical part and is dropped.
        return e.wheel != 0;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches arrive as fingers too; their mouse copies would press twice.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return false;
        e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp;
        e.position = {float(ev.button.x), float(ev.button.y)};
        return true;
      case SDL_MOUSEMOTION:
        // As with the buttons: the finger event already reports this movement.
        if (ev.motion.which == SDL_TOUCH_MOUSEID) return false;
        e.kind = Kind::PointerMove;
        e.position = {float(ev.motion.x), float(ev.motion.y)};
        return true;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
        e.kind = ev.type == SDL_FINGERDOWN ? Kind::PointerDown
                                           : (ev.type == SDL_FINGERUP ? Kind::PointerUp : Kind::PointerMove);
        e.touch = true;
        e.finger = ev.tfinger.fingerId;
        // From fractions of the window back to pixels, so touch and mouse share one coordinate
        // system from here on.
        e.position = {ev.tfinger.x * size.x, ev.tfinger.y * size.y};
        return true;
      default: return false;
    }
  }

  // Logical rectangle (from the bottom-left) to renderer coordinates (from the top-left).
  SDL_FRect ToSdl(const ScreenRect& r) const {
    // SDL wants the top edge, hence the height is subtracted too: in a frame 1280 high, y 100 and
    // height 50 give a top of 1130.
    return {r.x, float(logicalHeight_) - r.y - r.height, r.width, r.height};
  }

  // Loads on first use and keeps the result, good or bad, so a missing file is warned about once
  // and not read again every frame. The returned pointer stays valid as the map grows, because
  // unordered_map does not move its elements.
  const Picture* PictureNamed(const std::string& name) {
    auto it = pictures_.find(name);
    if (it == pictures_.end()) {
      Picture p;
      std::string path = PicturePath(settings_.assetDir, name);
      if (SDL_Surface* s = IMG_Load(path.c_str())) {
        p.texture = SDL_CreateTextureFromSurface(renderer_, s);
        p.width = s->w;
        p.height = s->h;
        // Has to be found while the surface exists; the pixels are not read back from the texture.
        p.opaque = Opaque(s);
        SDL_FreeSurface(s);
        if (p.texture) SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
      }
      if (!p.texture) Log::Warning("picture '" + name + "' cannot be loaded from " + path + "; drawn as nothing");
      it = pictures_.emplace(name, p).first;
    }
    return it->second.texture ? &it->second : nullptr;
  }

  static bool Opaque(SDL_Surface* s) {
    if (!s->format->Amask) return true;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    // Answering false when unsure costs only speed, as blending a fully opaque picture looks the
    // same as copying it.
    if (!rgba) return false;
    bool opaque = true;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h && opaque; ++y) {
      // Rows are stepped by the pitch, which may be larger than width times 4.
      const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x)
        if (row[x * 4 + 3] != 255) {
          opaque = false;
          break;
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return opaque;
  }

  // Plain copies where nothing turns or mirrors: the renderers' fast path.
  void Copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst, float angle, SDL_RendererFlip flip) {
    // SDL turns clockwise for positive angles, so the sign is reversed and positive item angles
    // turn counter-clockwise, about the centre of dst.
    if (angle == 0 && flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(renderer_, t, src, dst);
    else
      SDL_RenderCopyExF(renderer_, t, src, dst, -angle, nullptr, flip);
  }

  // The tint stays on the texture, which many items may share, so it has to be set before each
  // copy and not only when it differs from white.
  void Tint(SDL_Texture* t, const Color& c) {
    SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(t, Byte(c.a));
  }

  // A sprite's texture and its region in texture pixels from the top-left.
  struct Source {
    SDL_Texture* texture = nullptr;
    float x = 0, y = 0, width = 0, height = 0;
    bool opaque = false;
  };

  // A sprite's own decoded texture comes first, then the picture file of its name. False means
  // there is nothing to draw.
  bool Resolve(const Sprite& sprite, Source& out) {
    int fullW = 0, fullH = 0;
    if (sprite.texture) {
      out.texture = Uploaded(sprite.texture);
      fullW = sprite.texture->width;
      fullH = sprite.texture->height;
    } else if (const Picture* p = PictureNamed(sprite.name)) {
      out.texture = p->texture;
      // Set only for picture files; uploaded textures keep false and are therefore blended.
      out.opaque = p->opaque;
      fullW = p->width;
      fullH = p->height;
    }
    if (!out.texture || fullW <= 0 || fullH <= 0) return false;
    // Sprite rectangles count from the bottom-left: in a texture 256 high, y 0 and height 64
    // become a top of 192. An empty rectangle stands for the whole texture.
    const Rect& r = sprite.rect;
    if (r.width > 0 && r.height > 0)
      out = {out.texture, r.x, float(fullH) - r.y - r.height, r.width, r.height, out.opaque};
    else
      out = {out.texture, 0, 0, float(fullW), float(fullH), out.opaque};
    return true;
  }

  // Decoded textures (downloads, captures) go to the renderer once per texture object.
  SDL_Texture* Uploaded(const std::shared_ptr<const Texture>& t) {
    // Keyed by address, and a new Texture can land at the address of a freed one. Comparing the
    // locked weak pointer tells them apart; a stale entry is destroyed below and uploaded anew.
    auto it = uploads_.find(t.get());
    if (it != uploads_.end()) {
      if (it->second.source.lock() == t) {
        Upload& u = it->second;
        if (u.revision == t->revision) return u.texture;
        // Changed in place: same size, new pixels (a camera picture).
        int w = 0, h = 0;
        // Overwriting the pixels is possible only at the same size and with enough data; otherwise
        // the texture is made again.
        if (u.texture && SDL_QueryTexture(u.texture, nullptr, nullptr, &w, &h) == 0 && w == t->width &&
            h == t->height && t->pixels.size() >= std::size_t(w) * std::size_t(h) * 4) {
          SDL_UpdateTexture(u.texture, nullptr, t->pixels.data(), t->width * 4);
          u.revision = t->revision;
          return u.texture;
        }
      }
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      uploads_.erase(it);
    }
    SDL_Texture* tex = nullptr;
    // Four bytes a pixel are needed, so 2 x 2 takes 16; a shorter buffer would be read past its
    // end by the upload.
    if (t->width > 0 && t->height > 0 && t->pixels.size() >= std::size_t(t->width) * t->height * 4) {
      tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->width, t->height);
      if (tex) {
        SDL_UpdateTexture(tex, nullptr, t->pixels.data(), t->width * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      }
    }
    if (!tex) Log::Warning("texture '" + t->name + "' cannot be drawn (" + std::to_string(t->width) + "x" +
                           std::to_string(t->height) + ")");
    // Stored even when tex is null, so the warning is not repeated until the texture's revision
    // changes.
    uploads_[t.get()] = {t, tex, t->revision};
    return tex;
  }

  // The weak pointers do not keep a Texture alive, so entries outlive their source. Draw calls
  // this every 300 frames to free the renderer's copies of those that are gone.
  void ForgetDeadUploads() {
    for (auto it = uploads_.begin(); it != uploads_.end();)
      if (it->second.source.expired()) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = uploads_.erase(it);
      } else {
        ++it;
      }
  }

  void DrawPicture(const DrawItem& item) {
    Source p;
    if (item.rect.width <= 0 || item.rect.height <= 0 || !Resolve(item.sprite, p)) return;
    Tint(p.texture, item.color);
    // Copying without blending is cheaper but right only when nothing shows through. The mode
    // stays on the texture, so it is set for each item: the same picture may be faded in the next
    // one.
    SDL_SetTextureBlendMode(p.texture, p.opaque && item.color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    ScreenRect dest = item.rect;
    if (item.preserveAspect && p.width > 0 && p.height > 0) {
      // The smaller ratio fits both sides: a 100 x 50 picture in a 200 x 200 box gets 2, becomes
      // 200 x 100 and is centred with 50 above and below.
      float k = std::min(dest.width / p.width, dest.height / p.height);
      float w = p.width * k, h = p.height * k;
      dest = {dest.x + (dest.width - w) * 0.5f, dest.y + (dest.height - h) * 0.5f, w, h};
    }
    SDL_RendererFlip flip = SDL_RendererFlip((item.flipX ? SDL_FLIP_HORIZONTAL : 0) | (item.flipY ? SDL_FLIP_VERTICAL : 0));
    // Turns a part given in fractions from the bottom-left into whole texture pixels from the
    // top-left, rounding outwards.
    auto src = [&](const Rect& part) {
      float x0 = p.x + part.x * p.width, x1 = p.x + (part.x + part.width) * p.width;
      float y0 = p.y + (1 - part.y - part.height) * p.height, y1 = p.y + (1 - part.y) * p.height;
      // The 0.001 absorbs float noise: a left edge of 63.9999 still gives 64, not 63, and a right
      // edge of 64.0004 ends at 64, so no neighbouring sprite's pixel bleeds in.
      SDL_Rect r{int(std::floor(x0 + 0.001f)), int(std::floor(y0 + 0.001f)), 0, 0};
      // At least one pixel, so a very thin part still has something to copy.
      r.w = std::max(1, int(std::ceil(x1 - 0.001f)) - r.x);
      r.h = std::max(1, int(std::ceil(y1 - 0.001f)) - r.y);
      return r;
    };
    const Rect& uv = item.uv;
    // Within the texture one copy is enough; the slack forgives rounding in the sums.
    if (uv.x >= 0 && uv.y >= 0 && uv.x + uv.width <= 1.0001f && uv.y + uv.height <= 1.0001f) {
      SDL_Rect s = src(uv);
      SDL_FRect d = ToSdl(dest);
      Copy(p.texture, &s, &d, item.angle, flip);
      return;
    }
    // Coordinates beyond the texture mean it repeats, which is drawn as one copy for each piece.
    SplitRepeatingUv(uv, pieces_);
    for (const UvPiece& piece : pieces_) {
      SDL_Rect s = src(piece.uv);
      // part is a fraction of the destination: 0.5 wide in a dest of 200 gives 100.
      ScreenRect r{dest.x + piece.part.x * dest.width, dest.y + piece.part.y * dest.height,
                   piece.part.width * dest.width, piece.part.height * dest.height};
      SDL_FRect d = ToSdl(r);
      Copy(p.texture, &s, &d, 0, flip);
    }
  }

  void DrawBox(const ScreenRect& r, const Color& c) {
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_FRect d = ToSdl(r);
    SDL_RenderFillRectF(renderer_, &d);
  }

  void DrawCheckBox(const DrawItem& item) {
    // The largest square that fits, centred in the item. The item's colour supplies only the
    // opacity. With a side of 40 the frame is 4 thick, the inner face 32 wide and the mark 17.6.
    float side = std::min(item.rect.width, item.rect.height);
    ScreenRect box{item.rect.x + (item.rect.width - side) * 0.5f, item.rect.y + (item.rect.height - side) * 0.5f,
                   side, side};
    float a = item.color.a;
    DrawBox(box, {0.29f, 0.16f, 0.07f, a});
    float inset = std::max(2.0f, side * 0.1f);
    DrawBox({box.x + inset, box.y + inset, side - 2 * inset, side - 2 * inset}, {1, 0.97f, 0.88f, a});
    if (item.checked) {
      float in2 = side * 0.28f;
      DrawBox({box.x + in2, box.y + in2, side - 2 * in2, side - 2 * in2}, {0.96f, 0.55f, 0.1f, a});
    }
  }

  TTF_Font* Font(int size, bool outline) {
    // The outline is a setting of the font object itself, so outlined and plain text use separate
    // handles of the same size.
    auto& fonts = outline ? outlineFonts_ : fonts_;
    auto it = fonts.find(size);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(settings_.fontFile.c_str(), size);
    if (!f) {
      if (!fontWarned_) Log::Warning("font '" + settings_.fontFile + "' cannot be opened: " + TTF_GetError());
      fontWarned_ = true;
    } else {
      TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
      if (outline) TTF_SetFontOutline(f, OutlineWidth(size));
    }
    // A null is stored as well, so a font that cannot be opened is not tried again for each text.
    fonts.emplace(size, f);
    return f;
  }
  // Grows with the lettering but never falls to 0: size 28 gives 2, size 10 gives 1.
  static int OutlineWidth(int size) { return std::max(1, size / 14); }

  // White lettering (tinted when drawn), with a dark outline for light colours.
  const TextTexture* TextNamed(const std::string& text, int size, bool outline) {
    // Size, outline and text all shape the pixels, so all go into the key: 28o|Play and 28|Play
    // are two entries. The colour stays out, because Tint applies it when drawing.
    std::string key = std::to_string(size) + (outline ? "o|" : "|") + text;
    auto it = texts_.find(key);
    if (it != texts_.end()) {
      it->second.lastUsed = frameNumber_;
      return &it->second;
    }
    TTF_Font* font = Font(size, false);
    if (!font) return nullptr;
    bool lines = text.find('\n') != std::string::npos;
    auto render = [&](TTF_Font* f, SDL_Color c) {
      // A wrap width of 0 breaks only at newlines; the simpler call draws a single line.
      return lines ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), c, 0) : TTF_RenderUTF8_Blended(f, text.c_str(), c);
    };
    SDL_Surface* fill = render(font, {255, 255, 255, 255});
    if (!fill) return nullptr;
    SDL_Surface* result = fill;
    if (outline) {
      // If the outline cannot be made, the plain fill is used by itself.
      if (TTF_Font* of = Font(size, true))
        if (SDL_Surface* back = render(of, {74, 42, 18, 255})) {
          int o = OutlineWidth(size);
          // The outlined lettering is larger by o on every side, so the fill is shifted by o both
          // ways to sit in its middle.
          SDL_Rect at{o, o, fill->w, fill->h};
          SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
          SDL_BlitSurface(fill, nullptr, back, &at);
          SDL_FreeSurface(fill);
          result = back;
        }
    }
    TextTexture t;
    t.texture = SDL_CreateTextureFromSurface(renderer_, result);
    t.width = result->w;
    t.height = result->h;
    t.lastUsed = frameNumber_;
    SDL_FreeSurface(result);
    if (!t.texture) return nullptr;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    // The pointer holds until EvictTexts, which Draw calls only after all items are drawn.
    return &texts_.emplace(std::move(key), t).first->second;
  }

  void DrawText(const DrawItem& item) {
    // Perceived brightness decides the outline: yellow (1, 1, 0) gives 0.89 and gets one, red (1,
    // 0, 0) gives 0.3 and does not.
    bool light = 0.3f * item.color.r + 0.59f * item.color.g + 0.11f * item.color.b > 0.5f;
    const TextTexture* t = item.text.empty() ? nullptr : TextNamed(item.text, item.fontSize, light);
    float w = t ? float(t->width) : 0;
    // An empty field has no texture, but its caret still needs a height: font size 30 gives 36.
    float h = t ? float(t->height) : float(item.fontSize) * 1.2f;
    Vec2 c = item.rect.center();
    float x = c.x - w * 0.5f;
    if (item.align == DrawItem::Align::Left) x = item.rect.x + item.inset;
    if (item.align == DrawItem::Align::Right) x = item.rect.x + item.rect.width - item.inset - w;
    float caretX = -1;
    if (item.caret >= 0) {
      int cw = 0;
      if (TTF_Font* f = Font(item.fontSize, false); f && item.caret > 0) {
        // The caret is a byte offset into the UTF-8 text, limited to its length; the width of the
        // text before it places the mark.
        std::string before = item.text.substr(0, std::min(item.text.size(), std::size_t(item.caret)));
        TTF_SizeUTF8(f, before.c_str(), &cw, nullptr);
      }
      caretX = x + float(cw);
      float right = item.rect.x + item.rect.width - item.inset;
      // The text slides left by as much as the caret overshoots: with right at 300 and the caret
      // at 340, x drops by 40.
      if (caretX > right) x -= caretX - right, caretX = right;  // keep the caret in view
    }
    ScreenRect r{x, c.y - h * 0.5f, w, h};
    // Drawn before the text so that it lies behind the letters.
    if (item.selected && t) DrawBox(r, {0.55f, 0.75f, 1.0f, 0.6f * item.color.a});
    if (t) {
      Tint(t->texture, item.color);
      SDL_FRect d = ToSdl(r);
      Copy(t->texture, nullptr, &d, item.angle, SDL_FLIP_NONE);
    }
    if (caretX >= 0) DrawBox({caretX, c.y - h * 0.45f, 3, h * 0.9f}, {item.color.r, item.color.g, item.color.b, item.color.a});
  }

  // Texts change every second (timers, scores); the ones not drawn for a while go.
  void EvictTexts() {
    // Small caches are left alone; from 128 entries on, those unused for more than 120 drawn
    // frames are freed. lastUsed is copied from frameNumber_, which only grows, so the difference
    // cannot wrap.
    if (texts_.size() < 128) return;
    for (auto it = texts_.begin(); it != texts_.end();)
      if (frameNumber_ - it->second.lastUsed > 120) {
        SDL_DestroyTexture(it->second.texture);
        it = texts_.erase(it);
      } else {
        ++it;
      }
  }

  RenderSettings settings_;
  WindowInput feed_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // in memory: what the software renderer draws into
  SDL_Renderer* renderer_ = nullptr;
  // Capture's off-screen picture, reused while the size asked for stays the same.
  SDL_Texture* target_ = nullptr;
  int targetWidth_ = 0, targetHeight_ = 0;
  std::string rendererName_ = "renderer";
  bool vsync_ = false;
  bool textInput_ = true;  // SDL starts with text input on
  bool drawn_ = false;
  bool fontWarned_ = false;
  int logicalHeight_ = 0;
  // Counts calls of Draw with a window; captures do not advance it. It is the clock for text
  // eviction and upload clean-up.
  std::uint64_t frameNumber_ = 0;
  // Kept until the display is destroyed, unlike uploads_ and texts_, which Draw trims.
  std::unordered_map<std::string, Picture> pictures_;
  struct Upload {
    std::weak_ptr<const Texture> source;
    SDL_Texture* texture = nullptr;
    std::uint64_t revision = 0;
  };
  std::unordered_map<const Texture*, Upload> uploads_;
  std::unordered_map<std::string, TextTexture> texts_;
  std::map<int, TTF_Font*> fonts_, outlineFonts_;
  // These two are scratch space, refilled for each item and kept as members to save allocations.
  std::vector<UvPiece> pieces_;
  std::vector<SDL_Vertex> geometry_;
};

}  // namespace

std::unique_ptr<Display> OpenWindowDisplay(const RenderSettings& settings, std::string& error) {
  auto w = std::make_unique<WindowDisplay>(settings);
  // Dropping the half-opened display runs its destructor, which frees whatever had been created
  // before the failure.
  if (!w->Open(error)) return nullptr;
  return w;
}

std::unique_ptr<Display> OpenMemoryPainter(const RenderSettings& settings, std::string& error) {
  auto w = std::make_unique<WindowDisplay>(settings);
  if (!w->OpenInMemory(error)) return nullptr;
  return w;
}

}  // namespace rt
