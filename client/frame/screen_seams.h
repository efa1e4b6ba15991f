// What the frame, the dispatcher and the game start need of the screens that
// later parts of the client and the front end build: the map view and its
// panels, the office window, the in-game report windows, the news ticker,
// the travel icons, the title, setup and lobby windows. Each stands behind
// one call here; the default does nothing, and a screen's own code
// registers the real services when it exists.
#pragma once

#include "base/bytes.h"
#include "base/types.h"

class MWin;
struct UiState;

// In-game windows opened by keys and menus.
enum class GameWindow {
  kHelp,
  kYearlyReport,
  kMessageEntry,
  kOptions,
  kSaveGame,
  kMessageLog,
  kStatistics,
  kSalesAnalysis,
  kTips
};

// The left-bar panels, by their button.
namespace LeftPanel {
constexpr u32 kProduction = 1;
constexpr u32 kMarketing = 2;
constexpr u32 kResearch = 3;
}  // namespace LeftPanel

// The statistics histories of the client's tables.
enum class StatHistory {
  kWeeklyRevenue,
  kMonthlyRevenue,
  kYearlyRevenue,
  kProductivity,
  kMarketingPower,
  kProductionCapacity,
  kResearchPotential
};
constexpr u32 kStatHistoryEntries = 50;

class ScreenServices {
 public:
  virtual ~ScreenServices() = default;

  // The handlers of the region, office, unit and news tables for a Core
  // message that passed its checks and the mirror (the ids of
  // MessageHasLaterHandler). `active` is GameUiActive.
  virtual void OnCoreMessage(u16 id, const u8* fields, u32 size, bool active) {
    (void)id, (void)fields, (void)size, (void)active;
  }
  // The in-game windows beyond the main screen and its status displays,
  // built when the game runs and deleted by the game's shutdown.
  virtual void BuildGameWindows(MWin* mainScreen) { (void)mainScreen; }
  virtual void DeleteGameWindows() {}
  // The client tables of the map, offices, ticker and travel icons, reset
  // at every game's start and end.
  virtual void ResetGameTables() {}

  // Once per tick of the frame.
  virtual void AgeNewsTicker(bool ageLines) { (void)ageLines; }
  // Whether an icon moved, turned or left.
  virtual bool UpdateTravelIcons() { return false; }
  virtual void AddNoticeLine(const char* text) { (void)text; }
  // The message log window: an entry added to it, and the log opened as a
  // pop-up (false when there is no log window to open).
  virtual void AddMessageLogEntry(const char* text, u32 link, u8 region) {
    (void)text, (void)link, (void)region;
  }
  virtual bool OpenMessageLog() { return false; }

  // The map and the offices.
  virtual void ScrollMap(i16 dx, i16 dy) { (void)dx, (void)dy; }
  virtual void SetMapMode(u8 mode) { (void)mode; }
  virtual void SelectOffice(u8 region) { (void)region; }
  // SelectedRegion changed: the side panel, its pages and the region buttons follow.
  virtual void SelectionChanged() {}
  // The map view's clicks and paints reach the company windows: a left click
  // (region 0 or 255 beside every region; a unit marker's kind and owner, or
  // kind 0), a right click's move of the selected units, the blinking region
  // buttons, and the map area given back when a left-bar panel closes.
  virtual void FollowMapClick(u8 region, bool selectionChanged, u16 markerKind, u16 markerOwner) {
    (void)region, (void)selectionChanged, (void)markerKind, (void)markerOwner;
  }
  virtual void MoveSelectedUnitsTo(u8 region) { (void)region; }
  virtual void BlinkRegionButtons() {}
  // Whether the next pass would draw the screens differently by itself
  // (the blinking region button). The office flags wave a step a drawn
  // pass, so while paused they wave with the water.
  virtual bool ScreensAnimate() { return false; }
  virtual void ShowMapArea() {}
  virtual void GotoOffice(u8 region) { (void)region; }
  // 1 when it switched (the office window of screen 4, back to screen 1).
  virtual u32 OpenOfficeWindow(u16 screen) {
    (void)screen;
    return 0;
  }
  // The research panel (3) and the office window (4).
  virtual void ShowScreenWindow(u32 screen, bool show) { (void)screen, (void)show; }
  virtual void OpenGameWindow(GameWindow which) { (void)which; }
  virtual void SetResearchDays(u32 days) { (void)days; }
  // The production and research panels with their children.
  virtual void RefreshMainPanels() {}
  // A left-bar panel (LeftPanel) moved into the main screen or the office
  // window and shown there, the other two hidden.
  virtual void ShowLeftPanel(u32 panel, MWin* host) { (void)panel, (void)host; }
  // A staff quality (0 production, 1 research, 4 marketing; per cent) of a
  // region in the client's region table. Until that table exists, the
  // Core's own record when this process runs it, else 0.
  virtual u32 RegionStaffQuality(u8 region, u32 index);

  // The front end.
  virtual void StartIntro() {}
  virtual void StopIntro() {}
  virtual void ShowTitleWithMainMenu() {}
  virtual void HideTitle() {}
  virtual void OpenMainMenu() {}
  virtual void OpenSetupWindow() {}
  virtual void CloseSetupWindow() {}
  virtual void ResetSetupWindow() {}
  virtual void RefreshSetupWindow(int all) { (void)all; }
  virtual void SetSetupDifficulty(u16 difficulty) { (void)difficulty; }
  virtual void MakeOwnNameEditable() {}
  // The company pick window's names and the command-line host's setup.
  virtual void CommitPickSetup() {}
  virtual const char* PickCompanyName() { return ""; }
  virtual void EnterLobbyScreen() {}
  virtual void OpenLobbyWarning() {}
  virtual void PollLobby(u8* scratch) { (void)scratch; }
  virtual void DisconnectLobby() {}
  virtual void PollJoinWindow() {}
  virtual void DeleteFrontEndWindows() {}

  // The client's part of a saved game (save/ui_state.h): the tables of the
  // map, ticker, travel icons, histories and side panel fill their fields
  // when saving and take them back when a loaded game's windows exist; what
  // no table fills keeps the value last loaded or its default.
  virtual void CollectUiState(UiState* state) { (void)state; }
  virtual void ApplyUiState(const UiState& state) { (void)state; }
  // A history: kStatHistoryEntries entries of one u32 per slot, a ring
  // whose *index names the oldest entry. Until the tables keep them, the
  // histories of the saved game last loaded, else null (all zero).
  virtual const u32* StatisticsHistory(StatHistory which, u8* index);
  // After a saved game loaded: the client's region table rewritten from the
  // Core's loaded regions (the reach byte keeps its value).
  virtual void RewriteClientRegions() {}
};

ScreenServices& Screens();
// Installs the real services (not owned); null restores the default.
void RegisterScreenServices(ScreenServices* services);
