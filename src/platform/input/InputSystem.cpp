/*
 * Gathers mouse, touch, scripted, keyboard and controller input and turns it into touches and
 * control values once a frame. ProcessEvent queues raw finger events and updates held flags and
 * latches. FrameBegin pumps SDL, adds the scripted events, records or replaces the frame's events,
 * then calls BuildTouches and UpdateControls in that order, because the second reads the touches_
 * that the first publishes. Recording and replay hook in twice, for finger events before
 * BuildTouches and for the merged control values in UpdateControls, and both places must use the
 * same frame number.
 */
#include "platform/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

namespace tb {

namespace {

// More fingers than this at once is bad input; the extra ones are ignored.
constexpr std::size_t kMaxContacts = 32;
constexpr int kMouseFinger = 0;

enum class SourceKind { Mouse, Finger, Scripted };

// Identifies one pointer across frames; equality decides which contact an event belongs to. The
// mouse leaves a and b at zero, so all its events share one key.
struct SourceKey {
  SourceKind kind = SourceKind::Mouse;
  std::int64_t a = 0;  // SDL touch device, or the scripted finger's handle
  std::int64_t b = 0;  // SDL finger
  bool operator==(const SourceKey&) const = default;
};

enum class RawKind { Down, Move, Up, Cancel };

struct RawEvent {
  SourceKey key;
  RawKind kind;
  Vec2 position{0.f};
  bool hasPosition = true;
};

enum class ContactState { Live, Ended, Canceled };

// A pointer that is or was down. After it ends it stays in the list for the frame that reports the
// end, and is erased at the start of the next BuildTouches.
struct Contact {
  SourceKey key;
  int id = 0;
  ContactState state = ContactState::Live;
  bool beganThisFrame = false;
  bool changedThisFrame = false;  // began, ended or was canceled this frame
  Vec2 position{0.f};
  Vec2 previous{0.f};
  Vec2 start{0.f};
  double startReal = 0.0;
  double startGame = 0.0;
  bool overUI = false;
};

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Stretches the travel beyond the dead zone to 0..1 and keeps the direction: with a dead zone of
// 0.2, a tilt of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. A corner such as (1, 1) has length 1.41, so
// the result is capped at 1. The negated comparison also sends NaN to zero.
Vec2 StickValue(float x, float y, float deadZone) {
  Vec2 v(x, y);
  const float m = glm::length(v);
  const float dz = std::clamp(deadZone, 0.f, 0.99f);
  if (!(m > dz)) return Vec2(0.f);
  const float scaled = std::min(1.f, (m - dz) / (1.f - dz));
  return v / m * scaled;
}

float AxisValue(Sint16 raw) { return std::clamp(float(raw) / 32767.f, -1.f, 1.f); }

}  // namespace

struct InputSystem::Impl {
  std::vector<Contact> contacts;
  std::deque<RawEvent> pending;
  // These sit at the front of the queue and new events are appended behind them, so this count
  // marks where the current frame's own events start. Recording and replay rely on it to leave
  // held-over events alone.
  std::size_t carried = 0;  // events of `pending` held over from the last frame
  std::vector<SourceKey> recordedTouches;  // SDL fingers by their order in the recording
  std::deque<ScriptedInput::FingerEvent> scripted;

  // Keys held (by physical position).
  bool keyW = false, keyA = false, keyS = false, keyD = false;
  bool keyUp = false, keyDown = false, keyLeft = false, keyRight = false;
  bool keyInteract = false;  // E or Space
  bool padInteract = false;  // controller A
  bool clickInteract = false;  // left button while the mouse is captured
  bool interactLatch = false;  // went down since the last frame (so a quick press still shows)
  bool backLatch = false;
  bool mouseTouchDown = false;
  Vec2 mouseLook{0.f};
  float padAxes[SDL_CONTROLLER_AXIS_MAX] = {};
  std::vector<SDL_GameController*> pads;

  SDL_Window* window = nullptr;
  bool controllersStarted = false;

  void ClearHeld() {
    keyW = keyA = keyS = keyD = keyUp = keyDown = keyLeft = keyRight = false;
    keyInteract = padInteract = clickInteract = false;
  }
};

namespace {
// The window given to SetWindow, or else the one the renderer draws into.
SDL_Window* ScreenWindow(const InputSystem::Impl& s) { return s.window ? s.window : SDL_GL_GetCurrentWindow(); }
}  // namespace

InputSystem::InputSystem() : impl_(std::make_unique<Impl>()) {}

InputSystem::~InputSystem() {
  // After SDL_Quit the controllers are already closed and freed.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    for (SDL_GameController* pad : impl_->pads) SDL_GameControllerClose(pad);
    if (impl_->controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  impl_->pads.clear();
}

const Touch* InputSystem::FindTouch(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void InputSystem::SetScreenSize(Vec2 size) {
  if (Finite(size) && size.x >= 1.f && size.y >= 1.f) screenSize_ = size;
}

void InputSystem::SetWindow(SDL_Window* window) { impl_->window = window; }

void InputSystem::SetUiHitTest(std::function<bool(Vec2)> hitTest) { hitTest_ = std::move(hitTest); }

bool InputSystem::IsOverUi(Vec2 position) const { return hitTest_ && hitTest_(position); }

void InputSystem::SetMouseCaptured(bool captured) {
  // The state is sampled before the flags change, so a Cancel is queued only on the switch from
  // free to captured.
  const bool wasCaptured = MouseCaptured();
  mouseCaptured_ = captured;
  if (!captured) rightButtonLook_ = false;
  if (MouseCaptured() && !wasCaptured && impl_->mouseTouchDown) {
    // The left button was a finger on the screen; it stops being one.
    impl_->pending.push_back({{SourceKind::Mouse}, RawKind::Cancel, Vec2(0.f), false});
    impl_->mouseTouchDown = false;
  }
  if (!MouseCaptured()) impl_->clickInteract = false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(MouseCaptured() ? SDL_TRUE : SDL_FALSE);
}

void InputSystem::ProcessEvent(const SDL_Event& e) {
  OnSdlEvent.Raise(e);
  Impl& s = *impl_;

  // Window points to drawable pixels (high-DPI windows have more pixels than points).
  Vec2 pixelScale(1.f);
  if (SDL_Window* window = SDL_WasInit(SDL_INIT_VIDEO) ? ScreenWindow(s) : nullptr) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    // screenSize_ is in drawable pixels: 2560 across a window 1280 points wide gives a scale of 2,
    // so a click at x 300 lands at 600.
    if (ww > 0 && wh > 0) pixelScale = screenSize_ / Vec2(float(ww), float(wh));
  }

  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // SDL's copy of a finger
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const Vec2 pos = Vec2(float(e.button.x), float(e.button.y)) * pixelScale;
      if (e.button.button == SDL_BUTTON_LEFT) {
        if (down && MouseCaptured()) {
          s.clickInteract = true;
          s.interactLatch = true;
        } else if (down) {
          s.pending.push_back({{SourceKind::Mouse}, RawKind::Down, pos});
          s.mouseTouchDown = true;
        } else {
          s.clickInteract = false;
          if (s.mouseTouchDown) s.pending.push_back({{SourceKind::Mouse}, RawKind::Up, pos});
          s.mouseTouchDown = false;
        }
      } else if (e.button.button == SDL_BUTTON_RIGHT && !mouseCaptured_) {
        // Holding the right button turns the view for as long as it is down. A left press already
        // acting as a finger is canceled, since motion now goes to mouseLook and would no longer
        // move that finger.
        const bool wasCaptured = MouseCaptured();
        rightButtonLook_ = down;
        if (down && !wasCaptured && s.mouseTouchDown) {
          s.pending.push_back({{SourceKind::Mouse}, RawKind::Cancel, Vec2(0.f), false});
          s.mouseTouchDown = false;
        }
        if (!down) s.clickInteract = false;
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(MouseCaptured() ? SDL_TRUE : SDL_FALSE);
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (MouseCaptured()) {
        s.mouseLook += Vec2(float(e.motion.xrel), float(e.motion.yrel)) * pixelScale;
      } else if (s.mouseTouchDown) {
        s.pending.push_back({{SourceKind::Mouse}, RawKind::Move, Vec2(float(e.motion.x), float(e.motion.y)) * pixelScale});
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // SDL's copy of the mouse
      const RawKind kind = e.type == SDL_FINGERDOWN ? RawKind::Down : e.type == SDL_FINGERUP ? RawKind::Up : RawKind::Move;
      const Vec2 norm(e.tfinger.x, e.tfinger.y);
      if (!Finite(norm)) break;
      const Vec2 pos = glm::clamp(norm, Vec2(0.f), Vec2(1.f)) * screenSize_;
      s.pending.push_back({{SourceKind::Finger, std::int64_t(e.tfinger.touchId), std::int64_t(e.tfinger.fingerId)}, kind, pos});
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      const bool repeat = e.key.repeat != 0;
      switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_W: s.keyW = down; break;
        case SDL_SCANCODE_A: s.keyA = down; break;
        case SDL_SCANCODE_S: s.keyS = down; break;
        case SDL_SCANCODE_D: s.keyD = down; break;
        case SDL_SCANCODE_UP: s.keyUp = down; break;
        case SDL_SCANCODE_DOWN: s.keyDown = down; break;
        case SDL_SCANCODE_LEFT: s.keyLeft = down; break;
        case SDL_SCANCODE_RIGHT: s.keyRight = down; break;
        case SDL_SCANCODE_E:
        case SDL_SCANCODE_SPACE:
          s.keyInteract = down;
          if (down && !repeat) s.interactLatch = true;
          break;
        case SDL_SCANCODE_TAB:
          if (down && !repeat) SetMouseCaptured(!mouseCaptured_);
          break;
        case SDL_SCANCODE_ESCAPE:
          // Key repeat is ignored, so holding Escape to free the mouse does not go on to trigger
          // back with the repeated events.
          if (!down || repeat) break;
          if (MouseCaptured()) SetMouseCaptured(false);  // first give the mouse back
          else s.backLatch = true;
          break;
        case SDL_SCANCODE_AC_BACK:
          if (down && !repeat) s.backLatch = true;
          break;
        default: break;
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) break;
      SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
      if (pad) s.pads.push_back(pad);
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      for (auto it = s.pads.begin(); it != s.pads.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
          SDL_GameControllerClose(*it);
          s.pads.erase(it);
          break;
        }
      }
      // The axis values are shared by all open pads, so they are reset only once none is left. A
      // stick or button held at that moment then cannot stay on.
      if (s.pads.empty()) {
        std::fill(std::begin(s.padAxes), std::end(s.padAxes), 0.f);
        s.padInteract = false;
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) s.padAxes[e.caxis.axis] = AxisValue(e.caxis.value);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
        s.padInteract = down;
        if (down) s.interactLatch = true;
      } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B && down) {
        s.backLatch = true;
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys and buttons released while another window had focus never reach us.
        s.ClearHeld();
        if (s.mouseTouchDown) s.pending.push_back({{SourceKind::Mouse}, RawKind::Cancel, Vec2(0.f), false});
        s.mouseTouchDown = false;
        // The contacts are not changed here. The queued Cancel goes through BuildTouches like any
        // other event, so the touch is still reported once as canceled. Scripted contacts are left
        // running.
        for (const Contact& c : s.contacts)
          if (c.key.kind == SourceKind::Finger && c.state == ContactState::Live)
            s.pending.push_back({c.key, RawKind::Cancel, Vec2(0.f), false});
        if (MouseCaptured()) SetMouseCaptured(false);
      }
      break;
    default: break;
  }
}

void InputSystem::FrameBegin(World& world) {
  Impl& s = *impl_;

  const bool video = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (video && !s.controllersStarted) {
    s.controllersStarted = true;
    // Under the headless video drivers the window never has focus; let controllers report anyway.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
      SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // A failed start clears the flag, so it is tried again on the next frame. The flag also tells
    // the destructor whether to shut the subsystem down.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) s.controllersStarted = false;
  }
  if (SDL_Window* window = video ? ScreenWindow(s) : nullptr) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window, &w, &h);
    if (w > 0 && h > 0) screenSize_ = Vec2(float(w), float(h));
  }
  if (video && pumpEvents_) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) ProcessEvent(e);
  }

  s.scripted.clear();
  scripted_.Tick(world.time().deltaTime, s.scripted);
  for (const auto& f : s.scripted) {
    const RawKind kind = f.kind == ScriptedInput::FingerEvent::Down ? RawKind::Down
                         : f.kind == ScriptedInput::FingerEvent::Up ? RawKind::Up
                                                                    : RawKind::Move;
    s.pending.push_back({{SourceKind::Scripted, f.finger}, kind, f.position, kind != RawKind::Up});
  }

  const std::int64_t frame = world.time().frameCount;
  // Computed after the last push, because adding to a deque invalidates its iterators. The
  // held-over events in front of it were already recorded or replayed on the frame they arrived,
  // and taking them again would double them.
  const auto fresh = s.pending.begin() + std::ptrdiff_t(std::min(s.carried, s.pending.size()));
  if (replay_) {
    // Replaying: this frame's events are the recording's, whatever the live sources sent.
    s.pending.erase(fresh, s.pending.end());
    if (const RecordedFrame* r = replay_->Find(frame))
      for (const RecordedFinger& f : r->fingers) {
        const SourceKind kind = f.source == 'm' ? SourceKind::Mouse : f.source == 't' ? SourceKind::Finger : SourceKind::Scripted;
        const RawKind raw = f.kind == RecordedFinger::Down ? RawKind::Down
                            : f.kind == RecordedFinger::Move ? RawKind::Move
                            : f.kind == RecordedFinger::Up   ? RawKind::Up
                                                             : RawKind::Cancel;
        // The recorded index takes the place of SDL's device and finger ids, so events with the
        // same source and index on later frames find the same contact.
        s.pending.push_back({{kind, kind == SourceKind::Mouse ? 0 : f.index, 0}, raw, f.position, f.hasPosition});
      }
  } else if (recorder_) {
    for (auto it = fresh; it != s.pending.end(); ++it) {
      RecordedFinger f;
      f.kind = it->kind == RawKind::Down ? RecordedFinger::Down
               : it->kind == RawKind::Move ? RecordedFinger::Move
               : it->kind == RawKind::Up   ? RecordedFinger::Up
                                           : RecordedFinger::Cancel;
      f.position = it->position;
      f.hasPosition = it->hasPosition;
      if (it->key.kind == SourceKind::Mouse) {
        f.source = 'm';
      } else if (it->key.kind == SourceKind::Scripted) {
        f.source = 's';
        f.index = it->key.a;
      } else {
        f.source = 't';
        // SDL's device and finger ids can differ between runs, so touches are numbered from 1 in
        // the order they first appear. A key seen before gets its old number again.
        auto known = std::find(s.recordedTouches.begin(), s.recordedTouches.end(), it->key);
        if (known == s.recordedTouches.end()) known = s.recordedTouches.insert(s.recordedTouches.end(), it->key);
        f.index = std::int64_t(known - s.recordedTouches.begin()) + 1;
      }
      recorder_->At(frame).fingers.push_back(f);
    }
  }

  BuildTouches(world);
  UpdateControls(world);
}

void InputSystem::BuildTouches(World& world) {
  Impl& s = *impl_;
  // Contacts that ended last frame have been reported by now; erasing them also frees their ids
  // for new fingers.
  std::erase_if(s.contacts, [](const Contact& c) { return c.state != ContactState::Live; });
  for (Contact& c : s.contacts) {
    c.beganThisFrame = false;
    c.changedThisFrame = false;
    c.previous = c.position;
  }

  auto findLive = [&](const SourceKey& key) -> Contact* {
    for (Contact& c : s.contacts)
      if (c.key == key) return &c;  // at most one contact per source
    return nullptr;
  };
  auto freeId = [&](const SourceKey& key) {
    if (key.kind == SourceKind::Mouse) return kMouseFinger;
    // Takes the lowest id from 1 up that no contact uses, counting those that ended this frame:
    // with 1 and 3 in use, a new finger gets 2. Starting at 1 keeps the mouse's id out of reach.
    for (int id = 1;; ++id) {
      bool used = false;
      for (const Contact& c : s.contacts) used = used || c.id == id;
      if (!used) return id;
    }
  };

  // Each source changes state (down, up) at most once a frame; its later events wait for the next
  // frame, in order, so every press shows Began and Ended on frames of their own.
  std::deque<RawEvent> later;
  std::vector<SourceKey> blocked;
  auto isBlocked = [&](const SourceKey& k) { return std::find(blocked.begin(), blocked.end(), k) != blocked.end(); };
  for (const RawEvent& e : s.pending) {
    // Once one event of a source waits, the rest of that source must wait too, or a later Move or
    // Down would overtake the held-back Up. Down, Up, Down in one frame gives Began now, Ended on
    // the next frame and Began again on the one after.
    if (isBlocked(e.key)) {
      later.push_back(e);
      continue;
    }
    Contact* c = findLive(e.key);
    const bool hasPos = e.hasPosition && Finite(e.position);
    switch (e.kind) {
      case RawKind::Down:
        if (c && c->state == ContactState::Live) {
          if (hasPos) c->position = e.position;  // a repeated down: the finger is still there
        } else if (c) {
          blocked.push_back(e.key);
          later.push_back(e);
        } else if (s.contacts.size() < kMaxContacts && hasPos) {
          // A Down refused by the test above leaves no contact, so the later moves and lift of
          // that finger find nothing and are dropped.
          Contact n;
          n.key = e.key;
          n.id = freeId(e.key);
          n.beganThisFrame = n.changedThisFrame = true;
          n.position = n.previous = n.start = e.position;
          n.startReal = world.time().unscaledTime;
          n.startGame = world.time().time;
          // Decided once, at the down position, and kept for the whole press, so dragging onto or
          // off a widget does not change it.
          n.overUI = IsOverUi(e.position);
          s.contacts.push_back(n);
        }
        break;
      case RawKind::Move:
        if (c && c->state == ContactState::Live) {
          if (hasPos) c->position = e.position;
        } else if (c) {
          blocked.push_back(e.key);
          later.push_back(e);
        }
        break;
      case RawKind::Up:
      case RawKind::Cancel:
        if (!c || c->state != ContactState::Live) break;  // nothing down: a stray lift
        if (c->changedThisFrame) {
          blocked.push_back(e.key);
          later.push_back(e);
          break;
        }
        if (hasPos) c->position = e.position;
        c->state = e.kind == RawKind::Up ? ContactState::Ended : ContactState::Canceled;
        c->changedThisFrame = true;
        break;
    }
  }
  // Replaced only after the loop, which iterates pending itself. Everything left in the queue is
  // now held over, so its size becomes the carried count.
  s.pending = std::move(later);
  s.carried = s.pending.size();

  touches_.clear();
  for (const Contact& c : s.contacts) {
    Touch t;
    t.fingerId = c.id;
    t.position = c.position;
    t.startPosition = c.start;
    t.startTime = c.startReal;
    t.startGameTime = c.startGame;
    t.overUI = c.overUI;
    if (c.beganThisFrame) {
      t.phase = TouchPhase::Began;
    } else {
      // Only contacts from earlier frames get a delta. Movement that arrives on the Began frame
      // shows as position differing from startPosition instead.
      t.deltaPosition = c.position - c.previous;
      if (c.state == ContactState::Ended) t.phase = TouchPhase::Ended;
      else if (c.state == ContactState::Canceled) t.phase = TouchPhase::Canceled;
      else t.phase = t.deltaPosition != Vec2(0.f) ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    touches_.push_back(t);
  }
}

void InputSystem::UpdateControls(World& world) {
  Impl& s = *impl_;

  Vec2 keys(float((s.keyD || s.keyRight) ? 1 : 0) - float((s.keyA || s.keyLeft) ? 1 : 0),
            float((s.keyW || s.keyUp) ? 1 : 0) - float((s.keyS || s.keyDown) ? 1 : 0));
  // Two keys at once give (1, 1), which is 1.41 long; scaling it to 1 makes a diagonal no faster
  // than a straight line. Opposite keys cancel to zero, and a zero vector must not be normalized.
  if (glm::length(keys) > 1.f) keys = glm::normalize(keys);
  const Vec2 leftStick = StickValue(s.padAxes[SDL_CONTROLLER_AXIS_LEFTX], s.padAxes[SDL_CONTROLLER_AXIS_LEFTY], stickDeadZone);
  const Vec2 rightStick = StickValue(s.padAxes[SDL_CONTROLLER_AXIS_RIGHTX], s.padAxes[SDL_CONTROLLER_AXIS_RIGHTY], stickDeadZone);
  // SDL's stick y grows downward while the joystick's y points forward, hence the sign change. The
  // sum can be longer than 1; FloatingJoystick::Update clamps it.
  Vec2 external = keys + Vec2(leftStick.x, -leftStick.y);
  if (auto v = scripted_.JoystickValue()) external += *v;

  const float realDt = std::isfinite(world.time().unscaledDeltaTime) ? std::max(0.f, world.time().unscaledDeltaTime) : 0.f;
  const float lookSpeed = std::isfinite(stickLookSpeed) ? stickLookSpeed : 0.f;
  // Mouse motion is already a distance, but the stick gives a rate and has to be multiplied by the
  // frame time: full tilt at a speed of 600 over 0.02 seconds adds 12 pixels.
  Vec2 extraLook = s.mouseLook + rightStick * lookSpeed * realDt;
  s.mouseLook = Vec2(0.f);

  bool interact = s.keyInteract || s.padInteract || s.clickInteract || s.interactLatch || scripted_.InteractHeld();
  bool back = s.backLatch;
  // The latch makes a press and release between two frames count as down for this one frame, so
  // interact_ reports pressed now and released on the next. back has no held flag and works from
  // its latch alone.
  s.interactLatch = false;
  s.backLatch = false;
  const std::int64_t frame = world.time().frameCount;
  if (replay_) {
    // A frame without a record means no input, so the live values are replaced by zeros, not let
    // through.
    const RecordedFrame* r = replay_->Find(frame);
    external = r ? r->joystick : Vec2(0.f);
    extraLook = r ? r->look : Vec2(0.f);
    interact = r && r->interact;
    back = r && r->back;
  } else if (recorder_ && (external != Vec2(0.f) || extraLook != Vec2(0.f) || interact || back)) {
    // Reached only when some value is set, so that At() does not create an empty record for each
    // idle frame.
    RecordedFrame& r = recorder_->At(frame);
    r.joystick = external;
    r.look = extraLook;
    r.interact = interact;
    r.back = back;
  }

  // The joystick goes first because the finger it claims on this frame must be known to the other
  // two; otherwise the same touch would also be taken as a world press.
  joystick_.Update(touches_, screenSize_, external);
  look_.Update(touches_, screenSize_, joystick_.FingerId(), extraLook);
  worldTouch_.Update(touches_, joystick_.FingerId(), world.time().time);

  interact_.Set(interact);
  back_.Set(back);
}

}  // namespace tb
