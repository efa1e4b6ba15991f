// What the other modules of the client and the front end may ask of the
// windows the frame owns: the results screen and the dialogs, built once
// per run, and the game menu and the main screen's status displays, built
// once per game (frame/frame_windows.h). Each call does nothing while its
// window does not exist.
#pragma once

#include <cstddef>

#include "base/types.h"

void OpenGameMenu();
// The error dialog with its kind (ErrorKind), and a detail line under it.
void OpenErrorDialog(u8 kind);
void OpenErrorDialog(u8 kind, const char* detail);
// The quit dialog as the modal window.
void OpenQuitDialog();
// The results screen filled for its kind (ResultKind) and winner.
void FillResults(u16 kind, u16 winner);

// The main screen's date display: its year (the Core's year + 1), false
// without the display; its text, empty without it.
[[nodiscard]] bool DisplayedYear(u16* year);
void DisplayedDateText(char* out, std::size_t size);
// The main screen's cash display: its cash (CashUnit), false without it;
// a payment of `dollars` shown at once, before the Core's cash message.
[[nodiscard]] bool DisplayedCash(i32* cash);
void ShowPayment(i32 dollars);
