/*
 * Keeps one marketing, one production and one research panel and moves them between screens
 * instead of building them for each. BuildLeftPanels must run first; until then, and after
 * DeleteLeftPanels, the pointers in LeftPanels are null and showing, hiding and refreshing do
 * nothing. ShowLeftPanelIn hands a panel to its host, and ReturnLeftPanels must take it back
 * before that host is deleted.
 */
#include "panels/left_panels.h"

#include "frame/client_state.h"
#include "frame/screen_seams.h"
#include "panels/marketing/marketing_panel.h"
#include "panels/panel_common.h"
#include "panels/production/production_panel.h"
#include "panels/research/research_panel.h"
#include "testing/screen_access.h"
#include "window/mwin.h"

namespace {

LeftPanelSet LeftPanels;

// An unknown number gives null, which the callers test, so the loops from kProduction to kResearch
// skip a panel that is not built.
MWin* PanelOf(u32 panel) {
  switch (panel) {
    case LeftPanel::kProduction:
      return LeftPanels.production;
    case LeftPanel::kMarketing:
      return LeftPanels.marketing;
    case LeftPanel::kResearch:
      return LeftPanels.research;
    default:
      return nullptr;
  }
}

}  // namespace

void BuildLeftPanels(MWin* mainScreen) {
  // The production pointer stands for all three: a second call returns here and does not overwrite
  // live panels.
  if (!mainScreen || LeftPanels.production) return;
  Canvas* canvas = mainScreen->canvas;
  SpriteManager* sprites = mainScreen->spriteManager;
  LeftPanels.marketing = new MarketingPanel(mainScreen, canvas, GameMemory, sprites);
  LeftPanels.production = new ProductionPanel(mainScreen, canvas, GameMemory, sprites);
  LeftPanels.research = new ResearchPanel(mainScreen, canvas, GameMemory, sprites);
}

void DeleteLeftPanels() {
  delete LeftPanels.marketing;
  delete LeftPanels.production;
  delete LeftPanels.research;
  // Clearing the pointers keeps later calls off the deleted panels and lets BuildLeftPanels build
  // again.
  LeftPanels = {};
  ForgetMarketTechBook();
}

void ReturnLeftPanels(MWin* from, MWin* to) {
  for (u32 p = LeftPanel::kProduction; p <= LeftPanel::kResearch; ++p) {
    MWin* panel = PanelOf(p);
    if (!panel || !from || panel->parent != from) continue;
    panel->Hide(0);
    from->RemoveChild(panel);
    if (to) {
      to->AddChild(panel, 1);
      panel->canvas = to->canvas;
    } else {
      // With no new parent the panel stands alone and hidden; ShowLeftPanelIn accepts that and
      // gives it a host and canvas later.
      panel->parent = nullptr;
    }
  }
}

void ShowLeftPanelIn(u32 panel, MWin* host) {
  MWin* shown = PanelOf(panel);
  if (!shown || !host) return;
  for (u32 p = LeftPanel::kProduction; p <= LeftPanel::kResearch; ++p)
    if (MWin* other = PanelOf(p); other && other != shown) other->Hide(1);
  if (shown->parent != host) {
    if (shown->parent) shown->parent->RemoveChild(shown);
    // Last among the host's children: drawn over the office picture, and
    // the first to take the clicks there.
    host->AddChild(shown, 1);
    shown->canvas = host->canvas;
  }
  if (panel == LeftPanel::kResearch) LeftPanels.research->UpdateStatus();
  shown->Show();
  shown->InvalidateTree(0);
}

void HideLeftPanels() {
  for (u32 p = LeftPanel::kProduction; p <= LeftPanel::kResearch; ++p)
    if (MWin* panel = PanelOf(p); panel && !panel->hidden()) panel->Hide(1);
}

void ShowResearchScreen(bool show) {
  if (!LeftPanels.research) return;
  if (!show) {
    LeftPanels.research->Hide(1);
    return;
  }
  // The panel is shown where it stands. Without a parent, ShowLeftPanelIn gets a null host and
  // changes nothing.
  MWin* host = LeftPanels.research->parent;
  ShowLeftPanelIn(LeftPanel::kResearch, host);
}

// Marketing is left out because MarketingPanel::Paint invalidates its tree on each frame while
// shown and reads the player's state anew.
void RefreshLeftPanels() {
  if (LeftPanels.production) LeftPanels.production->Invalidate();
  if (LeftPanels.research) {
    // A finished project empties the pipeline's head: the lists follow.
    LeftPanels.research->Refresh();
    LeftPanels.research->UpdateStatus();
    LeftPanels.research->Invalidate();
  }
}

void RefreshResearchLists() {
  if (LeftPanels.research) LeftPanels.research->Refresh();
}

void FillResearchPendingList() {
  if (LeftPanels.research) LeftPanels.research->FillPendingList();
}

bool LeftPanelShownIn(const MWin* host) {
  for (u32 p = LeftPanel::kProduction; p <= LeftPanel::kResearch; ++p)
    if (const MWin* panel = PanelOf(p); panel && panel->parent == host && !panel->hidden())
      return true;
  return false;
}

void HideBarPanelsIn(const MWin* host) {
  for (u32 p : {LeftPanel::kProduction, LeftPanel::kMarketing})
    if (MWin* panel = PanelOf(p); panel && panel->parent == host && !panel->hidden())
      panel->Hide(1);
}

const LeftPanelSet& TestLeftPanels() {
  return LeftPanels;
}
