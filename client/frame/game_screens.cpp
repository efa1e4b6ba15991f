/*
 * Forwards the calls of the in-game and saved-UI seams to the free functions of the screen
 * families, and keeps no state of its own. What it adds is order: tables take a Core message
 * before the windows are told of it, left panels are built before the map area, and loaded tables
 * are applied before the research list is filled. One object serves both seams once
 * RegisterGameScreens has installed it.
 */
#include "frame/game_screens.h"

#include "frame/client_state.h"
#include "frame/frame_windows.h"
#include "hand/card_hand.h"
#include "offices/company_windows.h"
#include "panels/left_panels.h"
#include "save/live_tables.h"
#include "screens/map_area.h"
#include "screens/map_travel_icons.h"
#include "tables/news_ticker.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "tables/world_tables.h"
#include "widgets/status_displays.h"
#include "window/mwin.h"
#include "windows/report_windows.h"

// The tables go first because the windows refreshed afterwards show their contents. Tables,
// reports and card windows get the message even when the game UI is not active; the company
// windows are refreshed only when it is.
void GameScreens::OnCoreMessage(u16 id, const u8* fields, u32 size, bool active) {
  WorldTablesOnCoreMessage(id, fields, size);
  OnReportMessage(id, fields, size, active);
  if (active) RefreshCompanyWindows(id);
  CardWindowsOnCoreMessage(id, active);
}
void GameScreens::ResetGameTables() {
  ResetWorldTables();
}
// The leading :: picks the free function of the same name. Without it the method would call itself
// without end; the other forwards with :: need it for the same reason.
void GameScreens::AgeNewsTicker(bool ageLines) {
  ::AgeNewsTicker(ageLines);
}
bool GameScreens::UpdateTravelIcons() {
  return ::UpdateTravelIcons();
}
void GameScreens::AddNoticeLine(const char* text) {
  ::AddNoticeLine(text);
}
// The side panel is refreshed after the selection, so that it shows the new office.
void GameScreens::SelectOffice(u8 region) {
  ::SelectOffice(region);
  RefreshSidePanel();
}
void GameScreens::SelectionChanged() {
  FollowSelection();
}
void GameScreens::FollowMapClick(u8 region, bool selectionChanged, u16 markerKind,
                                 u16 markerOwner) {
  ::FollowMapClick(region, selectionChanged, markerKind, markerOwner);
}
void GameScreens::MoveSelectedUnitsTo(u8 region) {
  ::MoveSelectedUnitsTo(region);
}
void GameScreens::BlinkRegionButtons() {
  ::BlinkRegionButtons();
}
bool GameScreens::ScreensAnimate() {
  return ::RegionButtonsBlinking();
}
void GameScreens::ShowMapArea() {
  ::ShowMapArea();
}
void GameScreens::GotoOffice(u8 region) {
  ::GotoOffice(region);
}
u32 GameScreens::OpenOfficeWindow(u16 screen) {
  return ::OpenOfficeWindow(screen);
}
u32 GameScreens::RegionStaffQuality(u8 region, u32 index) {
  return RegionStaffQualityOf(region, index);
}
void GameScreens::BuildGameWindows(MWin* mainScreen) {
  // A new child goes to the front of the list, under its older siblings:
  // the left panels, made first, open over the map area.
  BuildLeftPanels(mainScreen);
  BuildCardWindows(mainScreen);
  BuildReportWindows(mainScreen);
  const ClientWindowSet& frame = FrameWindows();
  BuildCompanyWindows({frame.mainScreen, frame.date, frame.cash, frame.scoreChart});
  // The map area draws on the main screen's canvas, so it is left out when there is no main
  // screen.
  if (mainScreen) BuildMapArea(mainScreen, mainScreen->canvas, GameMemory, GameSprites);
}
void GameScreens::DeleteGameWindows() {
  DeleteCardWindows();
  DeleteCompanyWindows();
  DeleteReportWindows();
  DeleteLeftPanels();
}
void GameScreens::ScrollMap(i16 dx, i16 dy) {
  ::ScrollMap(dx, dy);
}
void GameScreens::SetMapMode(u8 mode) {
  ::SetMapMode(mode);
}
// The research screen takes both calls; other screen numbers go to ShowCompanyScreen alone.
void GameScreens::ShowScreenWindow(u32 screen, bool show) {
  if (screen == Screen::kResearch) ShowResearchScreen(show);
  ShowCompanyScreen(screen, show);
}
void GameScreens::RefreshMainPanels() {
  RefreshLeftPanels();
}
void GameScreens::SetResearchDays(u32 days) {
  SetRegionResearchDays(days);
}
void GameScreens::ShowLeftPanel(u32 panel, MWin* host) {
  ShowLeftPanelIn(panel, host);
}
void GameScreens::OpenGameWindow(GameWindow which) {
  OpenReportWindow(which);
}
void GameScreens::CollectUiState(UiState* state) {
  CollectLiveTables(state);
}
void GameScreens::ApplyUiState(const UiState& state) {
  ApplyLiveTables(state);
  // The research panel was built with the loaded project already running,
  // which leaves its lists to the messages of a finished project.
  FillResearchPendingList();
}
const u32* GameScreens::StatisticsHistory(StatHistory which, u8* index) {
  return LiveStatisticsHistory(which, index);
}
void GameScreens::RewriteClientRegions(std::span<const u8> table) {
  ::RewriteClientRegions(table);
}

// The pointer converts to each of the two base classes. A null one stays null in both conversions,
// which is how one call removes both seams.
void RegisterGameScreens(GameScreens* screens) {
  RegisterGameScreenServices(screens);
  RegisterSavedUiServices(screens);
}
