// The in-game windows of reports, messages, help and saving, built with the
// other in-game windows when a game begins and deleted at its end; and the
// load window, which the front end builds once over its title.
#pragma once

#include "frame/screen_seams.h"

class HelpWindow;
class LoadGameWindow;
class MessageEntryWindow;
class MessageLogWindow;
class SalesAnalysisWindow;
class SaveGameWindow;
class StatisticsWindow;
class TipOverlay;
class YearlyReportWindow;

struct ReportWindowSet {
  SaveGameWindow* save = nullptr;
  MessageEntryWindow* entry = nullptr;
  MessageLogWindow* log = nullptr;
  StatisticsWindow* statistics = nullptr;
  YearlyReportWindow* yearly = nullptr;
  SalesAnalysisWindow* sales = nullptr;
  HelpWindow* help = nullptr;
  TipOverlay* tips = nullptr;
  LoadGameWindow* load = nullptr;
};

void BuildReportWindows(MWin* mainScreen);
void DeleteReportWindows();
// 1 when the window is one of these and was opened.
u32 OpenReportWindow(GameWindow which);
// A Core message for these windows (the user messages for the log).
void OnReportMessage(u16 id, const u8* fields, u32 size, bool active);

// The load window under `parent` (the title window; the root for tests),
// hidden until OpenLoadWindow; returns it. Built again, the earlier one is
// deleted.
MWin* BuildLoadWindow(MWin* parent);
void OpenLoadWindow();
void DeleteLoadWindow();
// Whether the load window exists, and whether it is `window`.
[[nodiscard]] bool HasLoadWindow();
[[nodiscard]] bool IsLoadWindow(const MWin* window);
