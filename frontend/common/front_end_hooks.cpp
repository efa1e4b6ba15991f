#include "common/front_end_hooks.h"

#include "memory/debug_log.h"
#include "window/mwin.h"

FrontEndHooks FrontEndFlow;

namespace {

MWin* ownModal = nullptr;

MWin** ModalSlot() {
  return FrontEndFlow.modalWindow ? FrontEndFlow.modalWindow : &ownModal;
}

}  // namespace

MWin* CurrentModalWindow() {
  return *ModalSlot();
}

void SetCurrentModalWindow(MWin* window) {
  *ModalSlot() = window;
}

void OpenFrontEndModal(MWin* window) {
  if (!window || !window->hidden()) return;
  window->UnlockMouseFocus();
  MWin* open = CurrentModalWindow();
  if (open && open != window) open->Hide(1);
  window->Show();
  window->LockMouseFocus();
  window->SetKeyboardFocus();
  SetCurrentModalWindow(window);
}

void CloseFrontEndModal(MWin* window) {
  if (!window || window->hidden()) return;
  window->Hide(1);
  MWin::ClearKeyboardFocus();
  window->UnlockMouseFocus();
  SetCurrentModalWindow(nullptr);
}

void ReportFrontEndFailure(const char* line) {
  DebugError(line);
  AppendDebugLog(line);
}
