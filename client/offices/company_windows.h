// The company screens of a running game: the office window, built with the
// other in-game windows and deleted at the game's end, and the calls the
// frame reaches them by.
#pragma once

#include "base/types.h"

class Button;
class CashDisplay;
class DateDisplay;
class MainScreen;
class MWin;
class NewBuildingWindow;
class OfficeWindow;
class SidePanel;
class WelcomeWindow;

namespace MainScreenControl {
constexpr u16 kNewBuilding = 502;
constexpr u16 kResearchRegion = 503;
}  // namespace MainScreenControl

struct CompanyWindowSet {
  OfficeWindow* office = nullptr;
  NewBuildingWindow* newBuilding = nullptr;
  SidePanel* sidePanel = nullptr;
  WelcomeWindow* welcome = nullptr;
  // The main screen's new-building and region-research buttons, which
  // share one place: one shows for a revealed region, the other for an
  // unrevealed one while no region research runs.
  Button* newBuildingButton = nullptr;
  Button* researchButton = nullptr;
};

// The frame's windows the company screens stand beside: the main screen
// with its date and cash displays, and the score chart, which stands on
// whichever of the main screen and the office window shows. Each may be
// null.
struct CompanyFrame {
  MainScreen* mainScreen = nullptr;
  DateDisplay* date = nullptr;
  CashDisplay* cash = nullptr;
  MWin* scoreChart = nullptr;
};

// Builds the side panel and the two region buttons on the main screen, the
// office, new-building and welcome windows, and opens the welcome window
// on the program's first game.
void BuildCompanyWindows(const CompanyFrame& frame);
void DeleteCompanyWindows();

void ShowCompanyScreen(u32 screen, bool show);
// The side panel's page and the region buttons after the selected region
// or its revealed state may have changed.
void RefreshSidePanel();
// Each paint of the map view: the region-research button blinks while an
// unrevealed region is selected and gives way to the new-building button
// once it is revealed.
void BlinkRegionButtons();
// Whether that paint would change the region buttons: an unrevealed region
// selected, or a blink to end.
bool RegionButtonsBlinking();
// A new SelectedRegion: the unit list shows nothing, the side panel the
// page for the region, the region buttons and the research page follow.
void FollowSelection();
// The side panel's pages after a left click on the map: the clicked
// region (0 or 255 outside every region), whether the selection changed,
// and for a unit marker its kind (sales executives 16, campaigns 32) and
// owner, kind 0 for a click beside the markers.
void FollowMapClick(u8 region, bool selectionChanged, u16 markerKind, u16 markerOwner);
// A right click on a region: the units selected in the unit list go
// there, each with its travel icon.
void MoveSelectedUnitsTo(u8 region);
// A left-bar panel closed: the map view and the office window's
// information panel take the area back.
void ShowMapArea();
// After a Core message the mirror applied.
void RefreshCompanyWindows(u16 id);
// The region research's days done, on the side panel's research page.
void SetRegionResearchDays(u32 days);
// The side panel's page, 0 without the panel; a page set again (a loaded
// game's).
u16 SidePanelPage();
void SetSidePanelPage(u16 page);
