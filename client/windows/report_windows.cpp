/*
 * Keeps the in-game report, message, help and save windows, and the separate load window, in one
 * ReportWindowSet. BuildReportWindows makes eight windows under the root window, OpenReportWindow
 * and OnReportMessage reach them through the set, and DeleteReportWindows takes them down; a null
 * entry means the window is not built. The load window has its own build and delete calls and can
 * also go with its parent, which its destructor reports through ForgetLoadWindow.
 */
#include "windows/report_windows.h"

#include "frame/client_state.h"
#include "messages/core_msg_ids.h"
#include "testing/screen_access.h"
#include "windows/help_windows.h"
#include "windows/message_windows.h"
#include "windows/report_screens.h"
#include "windows/save_windows.h"
#include "windows/statistics_window.h"

namespace {

ReportWindowSet ReportWindows;

// A load window deleted by its parent is no longer the load window.
void ForgetLoadWindow(const MWin* gone) {
  // The address alone is compared, since the object is already in its destructor when this is
  // called.
  if (gone && gone == ReportWindows.load) ReportWindows.load = nullptr;
}

}  // namespace

void BuildReportWindows(MWin* mainScreen) {
  (void)mainScreen;
  // A second build replaces the first set instead of leaking it; on a first build the entries are
  // null and nothing happens.
  DeleteReportWindows();
  Canvas* display = DisplayCanvas();
  ReportWindows.save = new SaveGameWindow(&RootWindow, display, GameMemory, GameSprites);
  ReportWindows.entry = new MessageEntryWindow(&RootWindow, display, GameMemory, GameSprites);
  ReportWindows.log = new MessageLogWindow(&RootWindow, display, GameMemory, GameSprites);
  ReportWindows.statistics = new StatisticsWindow(&RootWindow, display, GameMemory, GameSprites);
  ReportWindows.yearly = new YearlyReportWindow(&RootWindow, display, GameMemory, GameSprites);
  ReportWindows.sales = new SalesAnalysisWindow(&RootWindow, display, GameMemory, GameSprites);
  ReportWindows.help = new HelpWindow(&RootWindow, display, GameMemory, GameSprites);
  ReportWindows.tips = new TipOverlay(&RootWindow, display, GameMemory, GameSprites);
}

namespace {

// Takes the pointer by reference so that the set's own entry becomes null. Close comes before the
// delete because an open window may hold the mouse lock, the modal slot or a pause, which Close
// gives back. For the load window the destructor has already cleared the entry through
// ForgetLoadWindow, and clearing it twice does no harm.
template <typename W>
void Delete(W*& window) {
  if (!window) return;
  window->Close();
  delete window;
  window = nullptr;
}

}  // namespace

// Goes in the reverse order of the build and leaves the load window alone.
void DeleteReportWindows() {
  Delete(ReportWindows.tips);
  Delete(ReportWindows.help);
  Delete(ReportWindows.sales);
  Delete(ReportWindows.yearly);
  Delete(ReportWindows.statistics);
  Delete(ReportWindows.log);
  Delete(ReportWindows.entry);
  Delete(ReportWindows.save);
}

u32 OpenReportWindow(GameWindow which) {
  switch (which) {
    case GameWindow::kSaveGame:
      if (!ReportWindows.save) return 0;
      ReportWindows.save->Open();
      return 1;
    case GameWindow::kMessageEntry:
      if (!ReportWindows.entry) return 0;
      ReportWindows.entry->Open();
      return 1;
    case GameWindow::kHelp:
      if (!ReportWindows.help) return 0;
      ReportWindows.help->Open();
      return 1;
    case GameWindow::kTips:
      if (!ReportWindows.tips) return 0;
      ReportWindows.tips->Open();
      return 1;
    case GameWindow::kYearlyReport:
      if (!ReportWindows.yearly) return 0;
      ReportWindows.yearly->Open();
      return 1;
    case GameWindow::kSalesAnalysis:
      if (!ReportWindows.sales) return 0;
      ReportWindows.sales->Open();
      return 1;
    case GameWindow::kStatistics:
      if (!ReportWindows.statistics) return 0;
      ReportWindows.statistics->Open();
      return 1;
    case GameWindow::kMessageLog:
      if (!ReportWindows.log) return 0;
      ReportWindows.log->Open();
      return 1;
    default:
      return 0;
  }
}

MWin* BuildLoadWindow(MWin* parent) {
  // The old window must go first: its destructor clears the entry by address, before the new
  // address is stored there.
  DeleteLoadWindow();
  ReportWindows.load =
      new LoadGameWindow(parent, DisplayCanvas(), GameMemory, GameSprites, ForgetLoadWindow);
  return ReportWindows.load;
}

void OpenLoadWindow() {
  if (ReportWindows.load) ReportWindows.load->Open();
}

void DeleteLoadWindow() {
  Delete(ReportWindows.load);
}

bool HasLoadWindow() {
  return ReportWindows.load != nullptr;
}

bool IsLoadWindow(const MWin* window) {
  return window && window == ReportWindows.load;
}

void OnReportMessage(u16 id, const u8* fields, u32 size, bool active) {
  // `active` holds back the user message alone; the statistics below reload on region sales either
  // way.
  if (id == CoreMsgId::kUserMessage && active) LogUserMessage(ReportWindows.log, fields, size);
  // After the tables took the week's sales, shown or not.
  if (id == CoreMsgId::kRegionSales && ReportWindows.statistics)
    ReportWindows.statistics->Refresh();
}

const ReportWindowSet& TestReportWindows() {
  return ReportWindows;
}
