// The real in-game screens behind the frame's seams: the map view and its
// panels, the office window, the report windows, the news ticker and the
// travel icons. Each screen family adds its overrides here as one-line
// forwards into its own files; the front end derives from this class for
// the title, setup and lobby windows and registers the whole.
#pragma once

#include "frame/screen_seams.h"

class GameScreens : public ScreenServices {
 public:
  // The world: region, office, unit and news tables, travel icons.
  void OnCoreMessage(u16 id, const u8* fields, u32 size, bool active) override;
  void ResetGameTables() override;
  void AgeNewsTicker(bool ageLines) override;
  void UpdateTravelIcons() override;
  void AddNoticeLine(const char* text) override;
  void SelectOffice(u8 region) override;
  void GotoOffice(u8 region) override;
  u32 OpenOfficeWindow(u16 screen) override;
  u32 RegionStaffQuality(u8 region, u32 index) override;
  // The map area of the main screen.
  void BuildGameWindows(MWin* mainScreen) override;
  void ScrollMap(i16 dx, i16 dy) override;
  void SetMapMode(u8 mode) override;
};
