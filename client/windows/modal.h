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
// flag as it was when the screen opened, restored when it closes. Network
// games leave the flag alone.
class SinglePlayerPause {
 public:
  void Hold();
  void Release();

 private:
  u8 saved_ = 0;
};
