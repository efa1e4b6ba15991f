// The windows this part of the client builds: the front-end dialogs and the
// results screen once per run (GameInitialize), the main screen with its
// status displays and the game menu once per game (OnCoreState). Null while
// they do not exist.
#pragma once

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

extern ClientWindowSet ClientWindows;
