// The real in-game screens behind the frame's seams: the map view and its
// panels, the office window, the report windows, the news ticker and the
// travel icons. Each screen family adds its overrides here as one-line
// forwards into its own files; the front end derives from this class for
// the title, setup and lobby windows and registers the whole.
#pragma once

#include "frame/screen_seams.h"

class GameScreens : public ScreenServices {
 public:
  void BuildGameWindows(MWin* mainScreen) override;
  void DeleteGameWindows() override;
  void OpenGameWindow(GameWindow which) override;
  void OnCoreMessage(u16 id, const u8* fields, u32 size, bool active) override;
};
