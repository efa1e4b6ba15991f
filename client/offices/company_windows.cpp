/*
 * Builds the company's windows and keeps them in step with the selected region, map clicks and
 * Core messages. CompanyWindows and Frame hold the shared pointers from BuildCompanyWindows until
 * DeleteCompanyWindows; outside that time the update functions find null and do nothing.
 * RefreshSidePanel decides which of the two region buttons shows, and the selection, click and
 * message handlers go through it when that choice may change. BlinkRegionButtons animates the
 * research button and swaps it for the building button once the region is revealed. The office and
 * the main screen share one score chart, which moves between them.
 */
#include "offices/company_windows.h"

#include "canvas/canvas.h"
#include "controls/button.h"
#include "frame/client_state.h"
#include "frame/screen_switch.h"
#include "messages/core_msg_ids.h"
#include "offices/new_building_window.h"
#include "offices/office_panels.h"
#include "offices/office_window.h"
#include "offices/welcome_window.h"
#include "panels/left_panels.h"
#include "panels/side_panel.h"
#include "panels/site_pages.h"
#include "panels/unit_list_page.h"
#include "player/player.h"
#include "screens/main_screen.h"
#include "screens/map_view.h"
#include "sprite/sprite_manager.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "testing/screen_access.h"
#include "widgets/control_table.h"
#include "window/messages.h"

namespace {

CompanyWindowSet CompanyWindows;

// What the frame handed the company screens when it built them.
CompanyFrame Frame;

// The owner of the main screen's two region buttons.
u32 OnRegionButton(void*, u32 message, WinParam, WinParam) {
  if (MessageType(message) != MWM_BUTTON_CLICKED) return 0;
  if (MessageId(message) == MainScreenControl::kNewBuilding && CompanyWindows.newBuilding)
    CompanyWindows.newBuilding->Open();
  if (MessageId(message) == MainScreenControl::kResearchRegion && CompanyWindows.sidePanel)
    // A refused purchase has played its refusal sound.
    (void)CompanyWindows.sidePanel->research()->Buy();
  return 1;
}

// The score chart stands on whichever of the two screens shows.
void MoveScoreChart(MWin* host) {
  // The chart leaves its old parent before it joins the new one, so it is in one child list at a
  // time. It also takes over the host's canvas, since it has to draw where the host draws. Nothing
  // happens when it already stands there.
  MWin* chart = Frame.scoreChart;
  if (!chart || !host || chart->parent == host) return;
  if (chart->parent) chart->parent->RemoveChild(chart);
  host->AddChild(chart, 0);
  chart->canvas = host->canvas;
  chart->Invalidate();
}

// A hidden window of no size that exists to receive the clicks of both region buttons and hand
// them to OnRegionButton.
class RegionButtonOwner : public MWin {
 public:
  explicit RegionButtonOwner(MWin* parent) : MWin(parent) {
    SetSize(0, 0);
    callback = &OnRegionButton;
    Hide(0);
  }
};

// The region-research button blinks while an unrevealed region is
// selected: five paints with sprite 54 alone, then four with 53 and 54.
u16 ResearchBlink = 0;

void ShowResearchSprites(Button* b, u16 up) {
  // Only a change repaints, so the picture under the button is redrawn.
  if (b->upSprite == up && b->downSprite == sprites::buttons20::kResearchRegionPressed) return;
  b->SetSprites(Books.buttons20, up, sprites::buttons20::kResearchRegionPressed);
  // A hidden button takes the new sprites without a repaint. This happens while a region is being
  // researched: RefreshSidePanel hides the button, but the blink count runs on.
  if (b->parent && !b->hidden()) b->parent->Invalidate();
}

}  // namespace

void BlinkRegionButtons() {
  Button* research = CompanyWindows.researchButton;
  if (!research || SelectedRegion == kNoneRegion) return;
  if (!RegionRevealedTo(SelectedRegion, plrPlayer.index)) {
    // The count starts at 0, so the first run with the pressed sprite lasts six calls, 0 to 5.
    // Counts 6 to 9 give four calls with the normal sprite, and 9 goes back to 1, so later pressed
    // runs last five. A count of 0 therefore means that no blink is under way.
    if (ResearchBlink > 5) {
      ShowResearchSprites(research, sprites::buttons20::kResearchRegion);
      ResearchBlink = static_cast<u16>(ResearchBlink >= 9 ? 1 : ResearchBlink + 1);
    } else {
      ShowResearchSprites(research, sprites::buttons20::kResearchRegionPressed);
      ++ResearchBlink;
    }
    return;
  }
  // Runs once after the reveal: zeroing the count keeps later calls from touching the buttons
  // again.
  if (ResearchBlink > 0) {
    ResearchBlink = 0;
    if (!research->hidden()) research->Hide(1);
    if (Button* build = CompanyWindows.newBuildingButton; build && build->hidden())
      build->MWin::Show();
  }
}

bool RegionButtonsBlinking() {
  if (!CompanyWindows.researchButton || SelectedRegion == kNoneRegion) return false;
  // Stays true after the reveal until the count is zeroed, so a caller that asks here first still
  // makes the one BlinkRegionButtons call that swaps the buttons.
  return ResearchBlink > 0 || !RegionRevealedTo(SelectedRegion, plrPlayer.index);
}

void BuildCompanyWindows(const CompanyFrame& frame) {
  Frame = frame;
  MWin* mainScreen = frame.mainScreen;
  Canvas* display = DisplayCanvas();
  // Without a main screen there is no side panel and there are no region buttons, but the three
  // windows under RootWindow are still built.
  if (mainScreen) {
    CompanyWindows.sidePanel = new SidePanel(mainScreen, display, GameMemory, GameSprites);
    auto* owner = new RegionButtonOwner(mainScreen);
    // Both buttons have the same place and size, so they must not show together; the conditions in
    // RefreshSidePanel exclude each other. The order here fixes made[0] and made[1] below.
    const ButtonSpec buttons[] = {
        {MainScreenControl::kNewBuilding, "", 570, 178, 51, 27, &Books.buttons20,
         sprites::buttons20::kNewBuilding, sprites::buttons20::kNewBuildingPressed, &Font1Def,
         palette::kInk, palette::kInk, palette::kBlack},
        {MainScreenControl::kResearchRegion, "", 570, 178, 51, 27, &Books.buttons20,
         sprites::buttons20::kResearchRegion, sprites::buttons20::kResearchRegionPressed, &Font1Def,
         palette::kInk, palette::kInk, palette::kBlack},
    };
    Button* made[2] = {};
    MakeButtons(mainScreen, GameSprites, buttons, made);
    for (Button* b : made) {
      b->owner = owner;
      // Both start hidden; the RefreshSidePanel call at the end shows the one that suits the
      // selection, if any.
      b->Hide(0);
    }
    CompanyWindows.newBuildingButton = made[0];
    CompanyWindows.researchButton = made[1];
    if (ResearchRegionPage* page = CompanyWindows.sidePanel->research()) page->buy = made[1];
  }
  CompanyWindows.office = new OfficeWindow(&RootWindow, display, GameMemory, GameSprites,
                                           frame.mainScreen, frame.date, frame.cash);
  CompanyWindows.newBuilding = new NewBuildingWindow(&RootWindow, display, GameMemory, GameSprites);
  CompanyWindows.welcome = new WelcomeWindow(&RootWindow, display, GameMemory, GameSprites);
  RefreshSidePanel();
  OpenWelcomeOnce(CompanyWindows.welcome);
}

void DeleteCompanyWindows() {
  // The side panel and the region buttons are the main screen's children;
  // so is the score chart, which goes back there before the office goes.
  MoveScoreChart(Frame.mainScreen);
  // The left-bar panels are deleted on their own.
  ReturnLeftPanels(CompanyWindows.office, Frame.mainScreen);
  delete CompanyWindows.office;
  delete CompanyWindows.newBuilding;
  delete CompanyWindows.welcome;
  // Later calls then find null instead of deleted windows. The side panel and the buttons are only
  // forgotten here, as they belong to the main screen.
  CompanyWindows = {};
  Frame = {};
}

void ShowCompanyScreen(u32 screen, bool show) {
  OfficeWindow* w = CompanyWindows.office;
  if (screen != Screen::kOffice || !w) return;
  if (show) {
    // The chart is attached and the contents are refreshed before the office shows, so it appears
    // complete. On the way out the office is hidden first, and then the chart goes back.
    MoveScoreChart(w);
    w->Refresh();
    w->Show();
  } else {
    w->Hide(1);
    MoveScoreChart(Frame.mainScreen);
  }
}

void RefreshSidePanel() {
  if (CompanyWindows.sidePanel) CompanyWindows.sidePanel->ShowPage();
  Button* build = CompanyWindows.newBuildingButton;
  Button* research = CompanyWindows.researchButton;
  if (!build || !research) return;
  const bool selected = SelectedRegion != kNoneRegion;
  const bool revealed = selected && RegionRevealedTo(SelectedRegion, plrPlayer.index);
  if (selected && revealed) {
    if (build->hidden()) build->MWin::Show();
  } else if (!build->hidden()) {
    build->Hide(1);
  }
  // An unrevealed region gets the research button only while no other research runs; with
  // researchRegion set, neither button shows. A revealed region gets the building button, and no
  // selection gets none. The hidden() tests limit Show and Hide to real changes.
  const bool offerResearch = selected && !revealed && plrPlayer.researchRegion == kNoneRegion;
  if (offerResearch) {
    if (research->hidden()) research->MWin::Show();
  } else if (!research->hidden()) {
    research->Hide(1);
  }
}

void FollowSelection() {
  // The office window shows the selected office whole: its label, plots,
  // upgrade bar and staff, also when the selection changes under it (a
  // loaded game selects its office after the window is shown).
  if (OfficeWindow* office = CompanyWindows.office; office && !office->hidden()) {
    office->Refresh();
    office->staff->SelectKind();
  }
  SidePanel* panel = CompanyWindows.sidePanel;
  if (!panel) return;
  panel->units()->Show(0, 0);
  RefreshSidePanel();
  panel->research()->Refresh();
}

// Picks the page that suits the click. Off the regions, the unit page comes up if the selection
// changed. A click on a region without a marker leaves a unit list for the sales data, but keeps
// any other page. A marker with units there lists them; without units, only the own-units page
// gives way to the sales data. The page number is just assigned here, and the closing
// RefreshSidePanel call displays it.
void FollowMapClick(u8 region, bool selectionChanged, u16 markerKind, u16 markerOwner) {
  SidePanel* panel = CompanyWindows.sidePanel;
  if (!panel) return;
  const u16 page = panel->page;
  const bool listing = page == SidePage::kOwnUnits || page == SidePage::kUnits;
  if (region == 0 || region == kNoneRegion) {
    if (selectionChanged) {
      panel->units()->Show(0, 0);
      panel->page = SidePage::kUnits;
    }
  } else if (markerKind == 0) {
    if (listing) panel->page = SidePage::kSalesData;
  } else if (HasUnitInRegion(region, markerOwner, markerKind)) {
    panel->units()->Show(markerKind, markerOwner);
    panel->page = SidePage::kUnits;
  } else if (page == SidePage::kOwnUnits) {
    panel->page = SidePage::kSalesData;
  }
  // The pages follow the new selection even where the number stays.
  RefreshSidePanel();
}

void ShowMapArea() {
  ShowMapView();
  if (CompanyWindows.office) CompanyWindows.office->info->Show();
}

void MoveSelectedUnitsTo(u8 region) {
  if (CompanyWindows.sidePanel) CompanyWindows.sidePanel->units()->MoveSelectedUnitsTo(region);
}

void RefreshCompanyWindows(u16 id) {
  // An open office is refreshed for every message, while the side panel reacts only to the ids
  // listed below.
  if (CompanyWindows.office && !CompanyWindows.office->hidden()) CompanyWindows.office->Refresh();
  if (SidePanel* panel = CompanyWindows.sidePanel) {
    switch (id) {
      case CoreMsgId::kOffice:
      case CoreMsgId::kOffices:
        panel->buildSite()->SetPriceLabel();
        RefreshSidePanel();
        break;
      case CoreMsgId::kResearchList:
        FillResearchPendingList();
        break;
      case CoreMsgId::kRegionRevealed:
      case CoreMsgId::kRegionResearch:
      case CoreMsgId::kNewUnit:  // the hint's count and target
        RefreshSidePanel();
        break;
      case CoreMsgId::kDate:
      case CoreMsgId::kUnitMoved:
      case CoreMsgId::kUnitCreated:
      case CoreMsgId::kUnitChanged:
        panel->units()->Refresh();
        if (!panel->research()->hidden()) panel->research()->Refresh();
        break;
      case CoreMsgId::kUnitRemoved:
        // The removed unit may have been selected or been the page's last.
        panel->ShowPage();
        // Cleared before Show fills the list again, so the removed unit is not carried over as
        // selected. The list then returns to the player's own campaigns, whatever it showed
        // before.
        if (SelectedRegion != kNoneRegion) panel->units()->ClearSelection(SelectedRegion);
        panel->units()->Show(UnitFlag::kCampaign, plrPlayer.index);
        if (!panel->research()->hidden()) panel->research()->Refresh();
        break;
      default:
        break;
    }
  }
}

void SetRegionResearchDays(u32 days) {
  if (CompanyWindows.sidePanel) CompanyWindows.sidePanel->research()->SetProgressValue(days);
}

u16 SidePanelPage() {
  return CompanyWindows.sidePanel ? CompanyWindows.sidePanel->page : 0;
}

void SetSidePanelPage(u16 page) {
  if (SidePanel* panel = CompanyWindows.sidePanel) panel->SetPage(page);
}

// Hands out the live set, not a copy, so the same reference shows null pointers after
// DeleteCompanyWindows.
const CompanyWindowSet& TestCompanyWindows() {
  return CompanyWindows;
}
