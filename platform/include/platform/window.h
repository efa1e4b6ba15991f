// The program window's input as the engine sees it: mouse, keys, characters,
// activation and quit, in the order they happened, plus the mouse capture,
// the key state and the system cursor.
//
// Positions are in the display's logical pixels (a scaled window included).
// Keys carry Windows-compatible virtual key codes (letters and digits as their
// upper-case ASCII, F1 0x70 to F12 0x7B, the navigation and editing keys);
// characters are Windows-1252 bytes. A key that yields a character comes as
// key-down, character, key-up; Enter, Backspace, Tab and Escape also yield
// their control character (13, 8, 9, 27), and so does a letter pressed with
// Ctrl (Ctrl+A 1 to Ctrl+Z 26). Keys pressed with Alt, and F10, are
// not reported. A second press within the double-click interval arrives as a
// double click in place of the press.
//
// Backends: "sdl2" reads the display's window; "headless" plays a script
// named by VENDARIA_INPUT_SCRIPT, a text file of one command a line:
//   move X Y               pointer to (X, Y)
//   press [left|right]     button down at the pointer (a quick second press
//                          of the same button is a double click)
//   release [left|right]   button up
//   click [left|right]     press and release
//   key NAME [ctrl] [shift]  key down and up (NAME: a letter, a digit, a hex
//                          code 0xNN, or enter, escape, backspace, tab, space,
//                          left, right, up, down, home, end, pageup, pagedown,
//                          insert, delete, pause, f1..f12)
//   char TEXT              the characters of TEXT (UTF-8 in the file, sent as
//                          Windows-1252 bytes; the rest of the line, spaces kept)
//   wait N                 N idle passes with nothing to read, each moving the
//                          driven clock by one eighteenth of a second
//   save PATH              the program saves its next frame as a PNG
//   quit                   close the program
//   close                  the window's close button (the game may ask first)
// SIGTERM and SIGINT arrive as kTerminate under both backends.
// '#' starts a comment line. At the end of the script the program is closed.
// Without a script the headless window reports its activation and then closes.
// The script is read and checked whole when the window is made: one that
// cannot be read, or a line with an unknown command, key or button, or a
// move or wait without its numbers, is the window's Failure, and
// CreateWindowInput refuses it (a window from CreateHeadlessWindow plays it
// anyway, skipping what it cannot use). On the system clock a wait's passes
// each last until the program's next tick.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class InputKind {
  kNone,
  kMouseMove,
  kPointerLeft,  // the pointer left the window (for another window or screen)
  kButtonDown,
  kButtonUp,
  kDoubleClick,
  kKeyDown,
  kKeyUp,
  kChar,
  kActivate,      // the window can be used again (shown, restored)
  kDeactivate,    // minimised or hidden; losing the focus alone does not count
  kRedraw,        // the window's picture was lost (uncovered): draw everything again
  kQuit,          // the script closes the program
  kCloseRequest,  // the user asks to close the window (its close button)
  kTerminate,     // the system asks the program to end (SIGTERM, SIGINT): no questions
  kSaveFrame,     // headless: save the next frame to `path`
};

enum class MouseButton { kLeft, kRight };

struct InputEvent {
  InputKind kind = InputKind::kNone;
  int x = 0, y = 0;  // the pointer, for every event
  MouseButton button = MouseButton::kLeft;
  std::uint16_t key = 0;  // virtual key code
  std::uint8_t character = 0;
  bool ctrl = false, shift = false;  // modifier state at the event
  std::string path;
};

class Window {
 public:
  virtual ~Window() = default;
  // Takes the next event; false when none is waiting.
  virtual bool Poll(InputEvent* event) = 0;
  // True when an event is waiting (it is not taken).
  virtual bool Pending() = 0;
  // Blocks until an event may be waiting, at most timeoutMs milliseconds.
  virtual void Wait(int timeoutMs) = 0;
  // Keeps mouse events coming while a button is held outside the window.
  virtual void SetCapture(bool on) = 0;
  virtual void ShowSystemCursor(bool on) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual bool CtrlDown() const = 0;
  virtual bool ShiftDown() const = 0;
  virtual int DoubleClickMs() const { return 500; }
  // Why the window cannot be used, in words for the player ("" when it can).
  virtual std::string Failure() const { return ""; }
};

// The backend named by VENDARIA_BACKEND, as for the display. Null for an
// unknown name, a backend that is not there, or a script that cannot be read
// or holds a mistake; WindowInputProblem then names the reason. Open the
// display first: the sdl2 window is the display's.
[[nodiscard]] std::unique_ptr<Window> CreateWindowInput();
// Why the last CreateWindowInput gave no window, in words for the player;
// empty when it gave one.
std::string WindowInputProblem();
std::unique_ptr<Window> CreateHeadlessWindow(const std::string& scriptPath);
// Null when the SDL2 backend was not built.
std::unique_ptr<Window> CreateSdl2Window();

// Windows-1252 bytes from UTF-8; characters without a byte are dropped.
std::string Utf8ToCp1252(const std::string& utf8);

// SIGTERM and SIGINT from now on come as one kTerminate event from either
// backend's Poll instead of ending the process (CreateWindowInput installs
// this). TakeTerminateRequest reports a signal once.
void CatchTerminateSignals();
bool TakeTerminateRequest();

}  // namespace platform
