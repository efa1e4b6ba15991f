/*
 * Passes each Core message it knows to the table that mirrors it, then refreshes the views drawn
 * from that table. The region handlers report whether their message fit, and a refusal is only
 * logged, so the game goes on. The reset clears the same tables between games.
 */
#include "tables/world_tables.h"

#include <cstdio>

#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "frame/notices.h"
#include "memory/debug_log.h"
#include "messages/core_msg_ids.h"
#include "screens/map_travel_icons.h"
#include "tables/news_ticker.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "tables/world_views.h"

namespace {

void Refused(u16 id) {
  char text[96];
  std::snprintf(text, sizeof text, "Refused Core message %u: it does not fit the region table.",
                static_cast<unsigned>(id));
  DebugMessage(text);
}

}  // namespace

void WorldTablesOnCoreMessage(u16 id, const u8* fields, u32 size) {
  bool ok = true;
  switch (id) {
    case CoreMsgId::kRegions:
      ok = OnRegionTable(fields, size);
      // Runs even after a refusal: what the handler read before the fault stays in the table, so
      // the shading must be recomputed from it.
      UpdateMapOverlay();
      break;
    case CoreMsgId::kRegionChanges:
      ok = OnRegionChanges(fields, size);
      UpdateMapOverlay();
      break;
    case CoreMsgId::kRegionSales:
      ok = OnRegionSales(fields, size);
      UpdateMapOverlay();
      PostNotice(Notice::kRegionSales);
      break;
    case CoreMsgId::kRegionRevealed:
      ok = OnRegionRevealed(fields, size);
      break;
    case CoreMsgId::kRegionResearch:
      ok = OnRegionResearch(fields, size);
      break;
    case CoreMsgId::kProductStandard:
      ok = OnProductStandard(fields, size);
      InvalidateMapViews();
      break;
    case CoreMsgId::kOffices:
      OnOfficeList(fields, size);
      if (UpdatePanelButtonsHook) UpdatePanelButtonsHook();
      break;
    case CoreMsgId::kOffice:
      OnOfficeUpdate(fields, size);
      if (UpdatePanelButtonsHook) UpdatePanelButtonsHook();
      break;
    case CoreMsgId::kConstruction:
      OnConstruction(fields, size);
      break;
    case CoreMsgId::kNewUnit:
      // Both years change only when a displayed year is available; otherwise they keep their old
      // values, while the region below is still updated.
      if (u16 year = 0; DisplayedYear(&year)) NewSalesExecYear = SalesExecCameYear = year;
      SalesExecCameRegion = NewestSalesExecRegion();
      NoteSalesExecGranted();
      break;
    case CoreMsgId::kUnitCreated:
      OnUnitCreated(fields, size);
      break;
    case CoreMsgId::kUnitMoved:
      OnUnitMoved(fields, size);
      break;
    case CoreMsgId::kUnitRemoved:
      OnUnitRemoved(fields, size);
      break;
    case CoreMsgId::kUserMessage:
      OnUserMessage(fields, size);
      break;
    default:
      break;
  }
  // Only the six region cases can clear ok; the office, unit and user message cases leave it true,
  // and an unknown id is ignored silently.
  if (!ok) Refused(id);
}

void ResetWorldTables() {
  ResetRegionTables();
  FreeTravelIcons(&TravelIcons);
  ResetNewsTicker();
  SelectedRegion = kNoneRegion;
}
