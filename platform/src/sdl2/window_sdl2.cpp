// Input from the display's SDL window. SDL scales mouse positions to the
// renderer's logical size, so they arrive in display pixels.
#include <SDL.h>

#include <deque>

#include "platform/window.h"

namespace platform {
namespace {

// Turns SDL's events into the program's own queue of InputEvents. Poll and Pending both run Pump
// first, which drains SDL's queue and may append several entries for one SDL event, or none; Poll
// then hands them out oldest first. Push stamps each entry with the last known pointer position
// and the modifiers, and Pump fills in the button, key or character on the entry just pushed.
// VirtualKey supplies the key codes, where 0 means the key is dropped.
std::uint16_t VirtualKey(SDL_Keycode k) {
  // SDL's letter codes are lower case whatever Shift does; 'c' is 2 past 'a' and gives 'C' (0x43).
  // Pump's Ctrl+letter test relies on the capitals.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<std::uint16_t>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<std::uint16_t>('0' + (k - SDLK_0));
  // These SDL codes are consecutive, so F5 becomes 0x70 + 4 = 0x74.
  if (k >= SDLK_F1 && k <= SDLK_F9) return static_cast<std::uint16_t>(0x70 + (k - SDLK_F1));
  switch (k) {
    case SDLK_F11:
      return 0x7A;
    case SDLK_F12:
      return 0x7B;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 0x0D;
    case SDLK_ESCAPE:
      return 0x1B;
    case SDLK_BACKSPACE:
      return 0x08;
    case SDLK_TAB:
      return 0x09;
    case SDLK_SPACE:
      return 0x20;
    case SDLK_PAUSE:
      return 0x13;
    case SDLK_PAGEUP:
      return 0x21;
    case SDLK_PAGEDOWN:
      return 0x22;
    case SDLK_END:
      return 0x23;
    case SDLK_HOME:
      return 0x24;
    case SDLK_LEFT:
      return 0x25;
    case SDLK_UP:
      return 0x26;
    case SDLK_RIGHT:
      return 0x27;
    case SDLK_DOWN:
      return 0x28;
    case SDLK_INSERT:
      return 0x2D;
    case SDLK_DELETE:
      return 0x2E;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return 0x11;
    default:
      return 0;  // F10 and keys the engine has no use for
  }
}

class Sdl2Window final : public Window {
 public:
  Sdl2Window() {
    SDL_StartTextInput();
    // active_ starts out true, so a later SHOWN event would not report an activation; the first
    // one is queued here.
    Push(InputKind::kActivate);
  }

  bool Poll(InputEvent* event) override {
    Pump();
    if (queue_.empty()) return false;
    *event = queue_.front();
    queue_.pop_front();
    return true;
  }
  bool Pending() override {
    Pump();
    return !queue_.empty();
  }
  // Given no event to fill, SDL leaves the one that ended the wait in its queue, so the next Pump
  // still reads it.
  void Wait(int timeoutMs) override { SDL_WaitEventTimeout(nullptr, timeoutMs); }
  void SetCapture(bool on) override { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }
  void ShowSystemCursor(bool on) override { SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE); }
  void SetTitle(const std::string& title) override {
    // Kept so that Pump can give the same title to a window that replaces this one.
    title_ = title;
    if (SDL_Window* w = FindWindow()) SDL_SetWindowTitle(w, title_.c_str());
  }
  bool CtrlDown() const override { return SDL_GetModState() & KMOD_CTRL; }
  bool ShiftDown() const override { return SDL_GetModState() & KMOD_SHIFT; }

 private:
  // Tries ids 1 to 7 and keeps the first window found, so later calls skip the search; null when
  // there is none.
  SDL_Window* FindWindow() {
    if (!window_) {
      for (Uint32 id = 1; id < 8 && !window_; ++id) window_ = SDL_GetWindowFromID(id);
    }
    return window_;
  }

  // Uses the modifiers as they are now, for events that carry none of their own.
  void Push(InputKind kind) { Push(kind, SDL_GetModState()); }
  void Push(InputKind kind, int mods) {
    InputEvent e;
    e.kind = kind;
    e.x = x_;
    e.y = y_;
    e.ctrl = mods & KMOD_CTRL;
    e.shift = mods & KMOD_SHIFT;
    queue_.push_back(e);
  }

  void Pump() {
    // Asked before SDL's events are read, so the request is queued ahead of whatever this pass
    // adds.
    if (TakeTerminateRequest()) Push(InputKind::kTerminate);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      switch (ev.type) {
        case SDL_QUIT:
          Push(InputKind::kCloseRequest);
          break;
        case SDL_WINDOWEVENT:
          // The display makes a new window when the mode changes: follow it.
          if (SDL_Window* w = SDL_GetWindowFromID(ev.window.windowID); w && w != window_) {
            window_ = w;
            if (!title_.empty()) SDL_SetWindowTitle(window_, title_.c_str());
          }
          if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED ||
              ev.window.event == SDL_WINDOWEVENT_HIDDEN) {
            // Only a change is reported: HIDDEN after MINIMIZED adds no second kDeactivate.
            if (active_) Push(InputKind::kDeactivate);
            active_ = false;
          } else if (ev.window.event == SDL_WINDOWEVENT_RESTORED ||
                     ev.window.event == SDL_WINDOWEVENT_SHOWN ||
                     ev.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                     ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
            if (!active_) Push(InputKind::kActivate);
            active_ = true;
            // An exposed window that was inactive gets kActivate first and then kRedraw; an active
            // one gets kRedraw alone.
            if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) Push(InputKind::kRedraw);
          } else if (ev.window.event == SDL_WINDOWEVENT_LEAVE) {
            Push(InputKind::kPointerLeft);
          }
          break;
        case SDL_MOUSEMOTION:
          // The position must be stored before Push, which copies it into the event.
          x_ = ev.motion.x;
          y_ = ev.motion.y;
          Push(InputKind::kMouseMove);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          if (ev.button.button != SDL_BUTTON_LEFT && ev.button.button != SDL_BUTTON_RIGHT) break;
          x_ = ev.button.x;
          y_ = ev.button.y;
          InputKind kind = InputKind::kButtonUp;
          // SDL counts quick clicks in a row, so a fast series alternates: 1 is a press, 2 a
          // double click, 3 a press, 4 a double click.
          if (ev.type == SDL_MOUSEBUTTONDOWN)
            kind = (ev.button.clicks >= 2 && ev.button.clicks % 2 == 0) ? InputKind::kDoubleClick
                                                                        : InputKind::kButtonDown;
          Push(kind);
          queue_.back().button =
              ev.button.button == SDL_BUTTON_RIGHT ? MouseButton::kRight : MouseButton::kLeft;
          break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          // The key's own modifier state, not the state when it is read.
          const int mods = ev.key.keysym.mod;
          // Only left Alt is tested, so keys held with right Alt, which is AltGr on many layouts,
          // still get through.
          if (mods & KMOD_LALT) break;  // system keys stay with the system
          const std::uint16_t key = VirtualKey(ev.key.keysym.sym);
          if (!key) break;
          const bool down = ev.type == SDL_KEYDOWN;
          Push(down ? InputKind::kKeyDown : InputKind::kKeyUp, mods);
          queue_.back().key = key;
          if (!down) break;
          // SDL sends no text for Enter, Backspace, Tab and Escape, so their characters are made
          // here; the key codes equal the control characters.
          if (key == 0x0D || key == 0x08 || key == 0x09 || key == 0x1B) {
            Push(InputKind::kChar, mods);
            queue_.back().character = static_cast<std::uint8_t>(key);
          } else if ((mods & KMOD_CTRL) && key >= 'A' && key <= 'Z') {
            // SDL sends no text for Ctrl+letter; the hotkeys read its
            // control character (Ctrl+A 1 to Ctrl+Z 26).
            Push(InputKind::kChar, mods);
            queue_.back().character = static_cast<std::uint8_t>(key - 0x40);
          }
          break;
        }
        case SDL_TEXTINPUT:
          // One text event can hold several characters; each becomes its own kChar, in order.
          for (char c : Utf8ToCp1252(ev.text.text)) {
            // The cast matters where char is signed: 0xE9 would compare as -23 and be dropped as a
            // control character.
            if (static_cast<unsigned char>(c) < 0x20) continue;
            Push(InputKind::kChar);
            queue_.back().character = static_cast<std::uint8_t>(c);
          }
          break;
        default:
          break;
      }
    }
  }

  std::deque<InputEvent> queue_;
  SDL_Window* window_ = nullptr;
  std::string title_;
  int x_ = 0, y_ = 0;
  bool active_ = true;
};

}  // namespace

// Checked before the object is made, since its constructor turns on SDL's text input at once.
std::unique_ptr<Window> CreateSdl2Window() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;  // the display opens the window
  return std::make_unique<Sdl2Window>();
}

}  // namespace platform
