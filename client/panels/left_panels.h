// The three left-bar panels of a running game: built hidden as children of
// the main screen, moved into whichever screen shows one, refreshed when the
// Core's offices or research change, deleted with the game's windows.
#pragma once

#include "base/types.h"

class MarketingPanel;
class MWin;
class ProductionPanel;
class ResearchPanel;

struct LeftPanelSet {
  ProductionPanel* production = nullptr;
  MarketingPanel* marketing = nullptr;
  ResearchPanel* research = nullptr;
};

void BuildLeftPanels(MWin* mainScreen);
void DeleteLeftPanels();
// Every panel standing in `from` moved back to `to` (hidden), so that
// `from` can be deleted without them.
void ReturnLeftPanels(MWin* from, MWin* to);
// The panel (LeftPanel) moved into the host and shown, the others hidden;
// an unknown panel or no host changes nothing.
void ShowLeftPanelIn(u32 panel, MWin* host);
// All three hidden (the map area taken back).
void HideLeftPanels();
// The research panel as screen 3.
void ShowResearchScreen(bool show);
void RefreshLeftPanels();
// The research panel's lists after a project finished.
void RefreshResearchLists();
// The research panel's list of projects still to do after a new list.
void FillResearchPendingList();
// Whether a panel shows in `host`.
[[nodiscard]] bool LeftPanelShownIn(const MWin* host);
// The production and marketing panels that show in `host` hidden (the
// research panel is a screen of its own).
void HideBarPanelsIn(const MWin* host);
