#include "frame/game_screens.h"

#include "frame/client_state.h"
#include "screens/map_area.h"
#include "screens/map_travel_icons.h"
#include "tables/news_ticker.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "tables/world_tables.h"
#include "window/mwin.h"

void GameScreens::OnCoreMessage(u16 id, const u8* fields, u32 size, bool) {
  WorldTablesOnCoreMessage(id, fields, size);
}
void GameScreens::ResetGameTables() {
  ResetWorldTables();
}
void GameScreens::AgeNewsTicker(bool ageLines) {
  ::AgeNewsTicker(ageLines);
}
void GameScreens::UpdateTravelIcons() {
  ::UpdateTravelIcons();
}
void GameScreens::AddNoticeLine(const char* text) {
  ::AddNoticeLine(text);
}
void GameScreens::SelectOffice(u8 region) {
  ::SelectOffice(region);
}
void GameScreens::GotoOffice(u8 region) {
  ::GotoOffice(region);
}
u32 GameScreens::OpenOfficeWindow(u16 screen) {
  return ::OpenOfficeWindow(screen);
}
u32 GameScreens::RegionStaffQuality(u8 region, u32 index) {
  return RegionStaffQualityOf(region, index);
}
void GameScreens::BuildGameWindows(MWin* mainScreen) {
  if (mainScreen) BuildMapArea(mainScreen, mainScreen->canvas, GameMemory, GameSprites);
}
void GameScreens::ScrollMap(i16 dx, i16 dy) {
  ::ScrollMap(dx, dy);
}
void GameScreens::SetMapMode(u8 mode) {
  ::SetMapMode(mode);
}
