/*
 * Owns the windows that the rest of the client reaches only through plain functions. One set of
 * pointers holds them: the run's dialogs and results screen, and the menu and main screen of a
 * game. The build and delete functions fill and clear that set, and most of the others test their
 * pointer first, so a call between games has no effect. DisplayCanvas, GameMemory and GameSprites
 * are handed to the windows when they are built, so they must be set up before.
 */
#include "frame/frame_windows.h"

#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "player/player.h"
#include "screens/main_screen.h"
#include "screens/results_window.h"
#include "shell/shell.h"
#include "sprite/sprite_manager.h"
#include "widgets/status_displays.h"
#include "window/mwin.h"
#include "windows/dialogs.h"
#include "windows/game_menu.h"
#include "windows/modal.h"

namespace {

ClientWindowSet Windows;

}  // namespace

const ClientWindowSet& FrameWindows() {
  return Windows;
}

void BuildRunWindows() {
  Canvas* display = DisplayCanvas();
  Windows.results = new ResultsWindow(&RootWindow, display, GameMemory, GameSprites);
  Windows.error = new ErrorDialog(&RootWindow, display, GameMemory, GameSprites);
  Windows.quit = new QuitDialog(&RootWindow, display, GameMemory, GameSprites);
  // The dialogs lie over everything built later.
  Windows.quit->SetZOrder(1);
  Windows.error->SetZOrder(1);
}

void DeleteRunWindows() {
  delete Windows.quit;
  delete Windows.error;
  delete Windows.results;
  // This clears the whole set, the game's windows included, so DeleteGameFrameWindows has to run
  // first or their pointers are lost undeleted.
  Windows = {};
}

void BuildGameMenu() {
  // The old pointer is overwritten without a check, so a menu from an earlier game must have been
  // deleted by now.
  Windows.gameMenu = new GameMenuWindow(&RootWindow, DisplayCanvas(), GameMemory, GameSprites);
}

MainScreen* BuildMainScreen() {
  Canvas* display = DisplayCanvas();
  auto* screen = new MainScreen(&RootWindow, display, GameMemory, GameSprites);
  Windows.mainScreen = screen;
  auto* date = new DateDisplay(screen, display, GameSprites);
  date->SetPosition(11, 19);
  date->SetFont(&Font2Def);
  // The longest date in the game's font decides the width.
  date->day = 30;
  // Months count from 0, so 8 is September. The date set here serves only for measuring; day 1,
  // month 0, year 1 replaces it as the display's start.
  date->month = 8;
  date->year = 100;
  const i16 wide = static_cast<i16>(date->TextWidth() + 10);
  date->day = 1;
  date->month = 0;
  date->year = 1;
  // The measured text has 10 pixels to spare, and the box is never narrower than 59.
  date->SetSize(wide > 59 ? wide : 59, 22);
  // Dark like the picture's own boxes, which are narrower than the date.
  date->backgroundMode = kBackFill;
  date->backgroundColor = palette::kInk;
  Windows.date = date;
  // The sign takes the date's width, so it must follow SetSize. No pointer is kept, since the main
  // screen, as its parent, deletes it.
  new PauseSign(screen, display, GameSprites, 11, 41, date->width);
  auto* cash = new CashDisplay(screen, display, GameSprites);
  cash->SetPosition(657, 162);
  cash->SetSize(100, 15);
  cash->SetFont(&Font1Def);
  // The Core's first cash message came before the display existed: the
  // mirror kept it.
  cash->cash = static_cast<i32>(plrPlayer.money);
  Windows.cash = cash;
  Windows.scoreChart = new ScoreChartPanel(screen, display, GameSprites);
  return screen;
}

void DeleteGameFrameWindows() {
  delete Windows.gameMenu;
  Windows.gameMenu = nullptr;
  // The displays are the main screen's children and go with it.
  delete Windows.mainScreen;
  Windows.mainScreen = nullptr;
  // The displays are gone with their parent; a pointer left here would make HasDateDisplay answer
  // true and send messages to a deleted window.
  Windows.date = nullptr;
  Windows.cash = nullptr;
  Windows.scoreChart = nullptr;
}

bool HasDateDisplay() {
  return Windows.date != nullptr;
}

void PassToDateDisplay(u32 message, const u8* fields, u32 size) {
  // Without a display the message is dropped, not kept for later.
  if (DateDisplay* date = Windows.date)
    date->callback(date, message, reinterpret_cast<WinParam>(fields), size);
}

void PassToCashDisplay(u32 message, const u8* fields, u32 size) {
  if (CashDisplay* cash = Windows.cash)
    cash->callback(cash, message, reinterpret_cast<WinParam>(fields), size);
}

void RepaintCashDisplay() {
  InvalidateWindow(Windows.cash);
}

void OpenGameMenu() {
  if (Windows.gameMenu) Windows.gameMenu->Open();
}

void OpenErrorDialog(u8 kind) {
  if (Windows.error) Windows.error->Open(kind);
}

void OpenErrorDialog(u8 kind, const char* detail) {
  if (!Windows.error) return;
  Windows.error->Open(kind);
  Windows.error->SetDetail(detail);
}

void OpenQuitDialog() {
  OpenModalWindow(Windows.quit);
}

void FillResults(u16 kind, u16 winner) {
  if (Windows.results) Windows.results->Fill(kind, winner);
}

bool DisplayedYear(u16* year) {
  // On false the caller's variable is left unwritten, so the result must be checked before it is
  // read.
  if (!Windows.date) return false;
  *year = Windows.date->year;
  return true;
}

void DisplayedDateText(char* out, std::size_t size) {
  if (Windows.date)
    Windows.date->Text(out, size);
  else if (size > 0)
    out[0] = 0;
}

bool DisplayedCash(i32* cash) {
  if (!Windows.cash) return false;
  *cash = Windows.cash->cash;
  return true;
}

void ShowPayment(i32 dollars) {
  // Only the display's figure changes here; plrPlayer.money is not touched.
  if (Windows.cash) Windows.cash->AddAmount(dollars);
}
