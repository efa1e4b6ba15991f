// What the frame, the dispatcher and the game start need of the screens that
// later parts of the client and the front end build, in three seams: the
// in-game screens (the map view and its panels, the office window, the
// report windows, the news ticker, the travel icons), the front end's
// windows (title, setup, pick, join and lobby) and the client's part of a
// saved game. Each has one real implementation, registered at start-up;
// GameInitialize ends the program when one is missing, and a call into a
// missing one aborts it. Tests install the stand-ins of testing/ instead.
#pragma once

#include <span>
#include <string>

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

class GameScreenServices {
 public:
  virtual ~GameScreenServices() = default;

  // The handlers of the region, office, unit and news tables for a Core
  // message that passed its checks and the mirror (the ids of
  // MessageHasLaterHandler). `active` is GameUiActive.
  virtual void OnCoreMessage(u16 id, const u8* fields, u32 size, bool active) = 0;
  // The in-game windows beyond the main screen and its status displays,
  // built when the game runs and deleted by the game's shutdown.
  virtual void BuildGameWindows(MWin* mainScreen) = 0;
  virtual void DeleteGameWindows() = 0;
  // The client tables of the map, offices, ticker and travel icons, reset
  // at every game's start and end.
  virtual void ResetGameTables() = 0;

  // Once per tick of the frame.
  virtual void AgeNewsTicker(bool ageLines) = 0;
  // Whether an icon moved, turned or left.
  virtual bool UpdateTravelIcons() = 0;
  virtual void AddNoticeLine(const char* text) = 0;

  // The map and the offices.
  virtual void ScrollMap(i16 dx, i16 dy) = 0;
  virtual void SetMapMode(u8 mode) = 0;
  virtual void SelectOffice(u8 region) = 0;
  // SelectedRegion changed: the side panel, its pages and the region buttons follow.
  virtual void SelectionChanged() = 0;
  // The map view's clicks and paints reach the company windows: a left click
  // (region 0 or 255 beside every region; a unit marker's kind and owner, or
  // kind 0), a right click's move of the selected units, the blinking region
  // buttons, and the map area given back when a left-bar panel closes.
  virtual void FollowMapClick(u8 region, bool selectionChanged, u16 markerKind,
                              u16 markerOwner) = 0;
  virtual void MoveSelectedUnitsTo(u8 region) = 0;
  virtual void BlinkRegionButtons() = 0;
  // Whether the next pass would draw the screens differently by itself
  // (the blinking region button). The office flags wave a step a drawn
  // pass, so while paused they wave with the water.
  virtual bool ScreensAnimate() = 0;
  virtual void ShowMapArea() = 0;
  virtual void GotoOffice(u8 region) = 0;
  // 1 when it switched (the office window of screen 4, back to screen 1).
  virtual u32 OpenOfficeWindow(u16 screen) = 0;
  // The research panel (3) and the office window (4).
  virtual void ShowScreenWindow(u32 screen, bool show) = 0;
  virtual void OpenGameWindow(GameWindow which) = 0;
  virtual void SetResearchDays(u32 days) = 0;
  // The production and research panels with their children.
  virtual void RefreshMainPanels() = 0;
  // A left-bar panel (LeftPanel) moved into the main screen or the office
  // window and shown there, the other two hidden.
  virtual void ShowLeftPanel(u32 panel, MWin* host) = 0;
  // A staff quality (0 production, 1 research, 4 marketing; per cent) of a
  // region in the client's region table.
  virtual u32 RegionStaffQuality(u8 region, u32 index) = 0;
};

class FrontEndScreenServices {
 public:
  virtual ~FrontEndScreenServices() = default;

  virtual void StartIntro() = 0;
  virtual void StopIntro() = 0;
  virtual void ShowTitleWithMainMenu() = 0;
  virtual void HideTitle() = 0;
  virtual void OpenMainMenu() = 0;
  virtual void OpenSetupWindow() = 0;
  virtual void CloseSetupWindow() = 0;
  virtual void ResetSetupWindow() = 0;
  virtual void RefreshSetupWindow(int all) = 0;
  virtual void SetSetupDifficulty(u16 difficulty) = 0;
  virtual void MakeOwnNameEditable() = 0;
  // The company pick window's names and the command-line host's setup.
  virtual void CommitPickSetup() = 0;
  virtual const char* PickCompanyName() = 0;
  virtual void EnterLobbyScreen() = 0;
  virtual void OpenLobbyWarning() = 0;
  virtual void PollLobby(u8* scratch) = 0;
  virtual void DisconnectLobby() = 0;
  virtual void PollJoinWindow() = 0;
  virtual void DeleteFrontEndWindows() = 0;
};

// The client's part of a saved game (save/ui_state.h): the tables of the
// map, ticker, travel icons, histories and side panel fill their fields
// when saving and take them back when a loaded game's windows exist; what
// no table fills keeps the value last loaded or its default.
class SavedUiServices {
 public:
  virtual ~SavedUiServices() = default;

  virtual void CollectUiState(UiState* state) = 0;
  virtual void ApplyUiState(const UiState& state) = 0;
  // A history: kStatHistoryEntries entries of one u32 per slot, a ring
  // whose *index names the oldest entry; null when there is none (all zero).
  virtual const u32* StatisticsHistory(StatHistory which, u8* index) = 0;
  // After a saved game loaded: the client's region table rewritten from the
  // loaded regions, a table as the Core sends it (the reach byte keeps its
  // value).
  virtual void RewriteClientRegions(std::span<const u8> table) = 0;
};

// The installed seams; a call while one is missing stops the program with
// the seam's name.
GameScreenServices& Screens();
FrontEndScreenServices& FrontEndScreens();
SavedUiServices& SavedUi();
// Install a seam (not owned); null removes it.
void RegisterGameScreenServices(GameScreenServices* services);
void RegisterFrontEndScreenServices(FrontEndScreenServices* services);
void RegisterSavedUiServices(SavedUiServices* services);

// Every seam the game's start needs (these three, the mirror's hooks and
// the Core's card and computer-player seams): the name of the first one
// missing, or null; and what to tell the player about it, or empty.
const char* MissingSeam();
std::string MissingSeamProblem();
