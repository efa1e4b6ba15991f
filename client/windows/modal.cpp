/*
 * Shows and hides modal windows and keeps a single-player game paused while they are up. Opening
 * and closing move the mouse lock, keyboard focus and ModalWindow together, while a separate list
 * tracks the pausing screens. Open a window before calling its Hold, since that call drops screens
 * the opening has hidden.
 */
#include "windows/modal.h"

#include <algorithm>
#include <vector>

#include "frame/local_core.h"
#include "seams/front_end.h"
#include "window/mwin.h"

MWin* ModalWindow = nullptr;

void OpenModalWindow(MWin* window) {
  if (!window || !window->hidden()) return;
  window->UnlockMouseFocus();
  if (ModalWindow && ModalWindow != window) ModalWindow->Hide(1);
  RaiseWindow(window);
  window->Show();
  window->LockMouseFocus();
  window->SetKeyboardFocus();
  ModalWindow = window;
}

void CloseModalWindow(MWin* window) {
  if (!window || window->hidden()) return;
  window->Hide(1);
  MWin::ClearKeyboardFocus();
  window->UnlockMouseFocus();
  ModalWindow = nullptr;
}

void RaiseWindow(MWin* window) {
  if (window && window->parent && window->nextSibling) window->SetZOrder(1);
}

void OpenStackedModal(MWin* window, MWin** under) {
  if (!window || !window->hidden()) return;
  *under = ModalWindow != window ? ModalWindow : nullptr;
  RaiseWindow(window);
  window->Show();
  window->LockMouseFocus();
  window->SetKeyboardFocus();
  ModalWindow = window;
}

void CloseStackedModal(MWin* window, MWin** under) {
  if (!window || window->hidden()) return;
  // Comes first because it clears the focus and ModalWindow, which are then set for the window
  // below.
  CloseModalWindow(window);
  if (*under && !(*under)->hidden()) {
    ModalWindow = *under;
    (*under)->LockMouseFocus();
    (*under)->SetKeyboardFocus();
  }
  *under = nullptr;
}

void CloseFrontEndWindow(MWin* window) {
  CloseModalWindow(window);
}

namespace {
// The screens that hold the game, the first opened first, and the Core's
// paused flag before the first: the player's own pause.
std::vector<SinglePlayerPause*> holds;
u8 playerPause = 0;

void Forget(SinglePlayerPause* hold) {
  holds.erase(std::remove(holds.begin(), holds.end(), hold), holds.end());
}
}  // namespace

SinglePlayerPause::~SinglePlayerPause() {
  // The list keeps raw pointers, so a destroyed hold must leave it.
  Forget(this);
}

void SinglePlayerPause::Hold(const MWin* window, bool pauseKey) {
  // A network game's screens hold nothing, but the pause key is still known.
  const bool single = GameMode == GameModeKind::kSinglePlayer;
  // Read before the pruning: when screen B replaces A, A is hidden but still listed and the flag
  // is 1 because of A, which must not pass for the player's own pause.
  if (single && holds.empty()) playerPause = LocalCorePaused() ? 1 : 0;
  // A screen hidden by the one over it, without closing, holds no more.
  std::erase_if(holds,
                [](const SinglePlayerPause* h) { return !h->window_ || h->window_->hidden(); });
  // Holding again moves the entry to the back instead of listing it twice.
  Forget(this);
  window_ = window;
  pauseKey_ = pauseKey;
  holds.push_back(this);
  if (single) SetLocalCorePaused(1);
}

void SinglePlayerPause::Release() {
  Forget(this);
  if (GameMode != GameModeKind::kSinglePlayer) return;
  for (const SinglePlayerPause* h : holds)
    if (h->window_ && !h->window_->hidden()) return;  // a screen below still holds
  // Only hidden screens can be left; emptying the list makes the next Hold read the flag afresh.
  holds.clear();
  SetLocalCorePaused(playerPause);
}

bool TogglePauseUnderHold(u32* paused) {
  if (GameMode != GameModeKind::kSinglePlayer || holds.empty() || !ModalWindow) return false;
  const SinglePlayerPause* top = holds.back();
  if (top->window_ != ModalWindow || !top->pauseKey_) return false;
  // Flips just the saved value: turned from 0 to 1, it makes the last Release leave the game
  // paused.
  playerPause = playerPause ? 0 : 1;
  *paused = playerPause;
  return true;
}

bool PauseKeyReachesTheCore() {
  if (GameMode == GameModeKind::kSinglePlayer || holds.empty() || !ModalWindow) return false;
  const SinglePlayerPause* top = holds.back();
  return top->window_ == ModalWindow && top->pauseKey_;
}

void ForgetPauseHolds() {
  // The Core's paused flag stays as it is.
  holds.clear();
}
