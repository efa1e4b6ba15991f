#include "windows/modal.h"

#include "seams/front_end.h"
#include "sim/calendar.h"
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

void SinglePlayerPause::Hold() {
  if (GameMode != GameModeKind::kSinglePlayer) return;
  saved_ = static_cast<u8>(CorePaused);
  CorePaused = 1;
}

void SinglePlayerPause::Release() {
  if (GameMode != GameModeKind::kSinglePlayer) return;
  CorePaused = saved_;
}
