// Modal screens: a window of the tree built once and kept hidden while
// closed; open, it alone gets the mouse (it holds the lock), it has the
// keyboard focus, and it is ModalWindow, the one the key routing sends
// Escape to. Opening one while another is open hides the other, which keeps
// no record of having been open.
#pragma once

#include "base/types.h"

class MWin;

extern MWin* ModalWindow;

// Only for a hidden window: hides the open modal window, shows this one,
// locks the mouse to it, gives it the focus and makes it ModalWindow.
void OpenModalWindow(MWin* window);
// Only for a shown window: hides it, clears the focus, unlocks the mouse and
// leaves no modal window open.
void CloseModalWindow(MWin* window);
// Puts a window over its later-built siblings (the screens that were built
// after it would otherwise be drawn over it).
void RaiseWindow(MWin* window);
// The stacking form (message log, yearly report): only for a hidden window,
// opens it over the open modal window, which stays visible below and is
// remembered in *under. Closing (only a shown window) gives *under the
// focus back and makes it ModalWindow again while it is still shown, and
// forgets it either way.
void OpenStackedModal(MWin* window, MWin** under);
void CloseStackedModal(MWin* window, MWin** under);
// The same steps for a window shown over the title.
void CloseFrontEndWindow(MWin* window);

// The single-player pause of the in-game modal screens: the Core's paused
// flag as it was when the first of them opened, restored when the last one
// still shown closes. Network games leave the flag alone; there the screen
// is only noted for the pause key (PauseKeyReachesTheCore).
class SinglePlayerPause {
 public:
  SinglePlayerPause() = default;
  SinglePlayerPause(const SinglePlayerPause&) = delete;
  SinglePlayerPause& operator=(const SinglePlayerPause&) = delete;
  ~SinglePlayerPause();
  // `window` is the screen that holds the game; `pauseKey` false for one
  // whose keys space already serves (a text entry, the help's any key).
  void Hold(const MWin* window, bool pauseKey = true);
  void Release();

 private:
  friend bool TogglePauseUnderHold(u32* paused);
  friend bool PauseKeyReachesTheCore();
  const MWin* window_ = nullptr;
  bool pauseKey_ = true;
};
// Space or the pause key while the screen on top holds the game: the
// player's own pause, the one the screens' closing restores, turns
// (`*paused` becomes it) and true. False when no screen holds the game or
// the screen on top takes the key.
bool TogglePauseUnderHold(u32* paused);
// A network game runs on under its screens, which the others cannot see:
// space or the pause key on one that takes no key of its own asks the Core
// for the pause as on the main screen (true).
bool PauseKeyReachesTheCore();
// A new game or its end: no screen holds the game.
void ForgetPauseHolds();
