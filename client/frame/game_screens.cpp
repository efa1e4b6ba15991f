#include "frame/game_screens.h"

#include "frame/client_state.h"
#include "offices/company_windows.h"
#include "panels/left_panels.h"

void GameScreens::OnCoreMessage(u16 id, const u8*, u32, bool active) {
  if (active) RefreshCompanyWindows(id);
}

void GameScreens::BuildGameWindows(MWin* mainScreen) {
  BuildLeftPanels(mainScreen);
  BuildCompanyWindows(mainScreen);
}

void GameScreens::DeleteGameWindows() {
  DeleteCompanyWindows();
  DeleteLeftPanels();
}

u32 GameScreens::OpenOfficeWindow(u16 screen) {
  return OpenCompanyOffice(screen);
}

void GameScreens::ShowScreenWindow(u32 screen, bool show) {
  if (screen == Screen::kResearch) ShowResearchScreen(show);
  ShowCompanyScreen(screen, show);
}

void GameScreens::RefreshMainPanels() {
  RefreshLeftPanels();
}

void GameScreens::ShowLeftPanel(u32 panel, MWin* host) {
  ShowLeftPanelIn(panel, host);
}
