#include "frame/game_screens.h"

#include "frame/client_state.h"
#include "panels/left_panels.h"

void GameScreens::BuildGameWindows(MWin* mainScreen) {
  BuildLeftPanels(mainScreen);
}

void GameScreens::DeleteGameWindows() {
  DeleteLeftPanels();
}

void GameScreens::ShowScreenWindow(u32 screen, bool show) {
  if (screen == Screen::kResearch) ShowResearchScreen(show);
}

void GameScreens::RefreshMainPanels() {
  RefreshLeftPanels();
}

void GameScreens::ShowLeftPanel(u32 panel, MWin* host) {
  ShowLeftPanelIn(panel, host);
}
