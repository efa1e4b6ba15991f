// The frame's own windows: the results screen and the dialogs, built once
// per run (GameInitialize), and the game menu and the main screen with its
// status displays, built once per game (OnCoreState). Null while they do
// not exist. Only the frame builds and deletes them; the other modules
// reach them by the calls of frame/client_windows.h or by what the frame
// hands them.
#pragma once

#include "base/types.h"

class CashDisplay;
class DateDisplay;
class ErrorDialog;
class GameMenuWindow;
class MainScreen;
class QuitDialog;
class ResultsWindow;
class ScoreChartPanel;

struct ClientWindowSet {
  ResultsWindow* results = nullptr;
  QuitDialog* quit = nullptr;
  ErrorDialog* error = nullptr;
  MainScreen* mainScreen = nullptr;
  DateDisplay* date = nullptr;
  CashDisplay* cash = nullptr;
  ScoreChartPanel* scoreChart = nullptr;
  GameMenuWindow* gameMenu = nullptr;
};

const ClientWindowSet& FrameWindows();

// The results screen and the two dialogs over everything built later.
void BuildRunWindows();
void DeleteRunWindows();
void BuildGameMenu();
// The main screen with its date, cash and score displays; returns it.
MainScreen* BuildMainScreen();
// The game menu and the main screen with its displays.
void DeleteGameFrameWindows();

// The status displays after a Core message for them; each does nothing
// without its display.
[[nodiscard]] bool HasDateDisplay();
void PassToDateDisplay(u32 message, const u8* fields, u32 size);
void PassToCashDisplay(u32 message, const u8* fields, u32 size);
void RepaintCashDisplay();
