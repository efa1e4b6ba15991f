// The front end's flow: the moves from one front-end screen to another.
// A screen asks for the next one here instead of reaching it, so no screen
// includes another. UseFrontEnd installs the real moves at start-up; a
// call before that stops the program with this seam's name.
#pragma once

#include "base/types.h"

class FrontEndMoves {
 public:
  virtual ~FrontEndMoves() = default;

  // The main menu, modal over the title.
  virtual void OpenMainMenu() = 0;
  // The title shown with its main menu; or without the menu, the backdrop
  // the setup window stands on.
  virtual void ShowTitleWithMainMenu() = 0;
  virtual void ShowTitleWithoutMenu() = 0;
  // The single player's start from the setup window hides the title's
  // backdrop.
  virtual void HideTitleBackdrop() = 0;
  virtual void OpenPickWindow() = 0;
  // The pick window's names and choices into the game's setup.
  virtual void CommitPickSetup() = 0;
  virtual void OpenSetupWindow() = 0;
  virtual void OpenJoinWindow() = 0;
  // The high scores, opened from the main menu (mode 0) or the lobby (1).
  virtual void OpenHighScores(u8 mode) = 0;
  // Back in the lobby screen (when it shows), typing goes to its chat.
  virtual void FocusLobbyChat() = 0;
};

FrontEndMoves& Moves();
// Installs the moves (not owned); null removes them.
void RegisterFrontEndMoves(FrontEndMoves* moves);
