#include "frame/game_screens.h"

#include "windows/report_windows.h"

void GameScreens::BuildGameWindows(MWin* mainScreen) {
  BuildReportWindows(mainScreen);
}

void GameScreens::DeleteGameWindows() {
  DeleteReportWindows();
}

void GameScreens::OpenGameWindow(GameWindow which) {
  OpenReportWindow(which);
}

void GameScreens::OnCoreMessage(u16 id, const u8* fields, u32 size, bool active) {
  OnReportMessage(id, fields, size, active);
}
