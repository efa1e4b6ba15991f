#include "frame/game_screens.h"

#include "offices/company_windows.h"

void GameScreens::OnCoreMessage(u16 id, const u8*, u32, bool active) {
  if (active) RefreshCompanyWindows(id);
}
void GameScreens::BuildGameWindows(MWin* mainScreen) {
  BuildCompanyWindows(mainScreen);
}
void GameScreens::DeleteGameWindows() {
  DeleteCompanyWindows();
}
u32 GameScreens::OpenOfficeWindow(u16 screen) {
  return OpenCompanyOffice(screen);
}
void GameScreens::ShowScreenWindow(u32 screen, bool show) {
  ShowCompanyScreen(screen, show);
}
