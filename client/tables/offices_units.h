// The client's bookkeeping around the local mirror's offices and units: the
// selected office, the map's unit markers and office icons, the sounds of
// finished buildings and the travel icons of moving units.
#pragma once

#include <cstddef>

#include "base/types.h"

struct Unit;

void SelectOffice(u8 region);
// The AnyOfficeHas bits, which also show the left bar's panel buttons.
namespace PanelMask {
constexpr u8 kLaboratory = 8;
constexpr u8 kProduction = 16;
constexpr u8 kMarketing = 32;
}  // namespace PanelMask

// Whether any own office has a building of one of the mask's PanelMask kinds.
u16 AnyOfficeHas(u8 mask);
u8 CycleOffice(u8 step);
u32 OpenOfficeWindow(u16 screen);
void GotoOffice(u8 region);

Unit* FindUnitInRegion(u8 region, u16 owner, u32 kindMask);
Unit* FindSelectedUnitInRegion(u8 region, u16 owner, u32 kindMask);
u32 HasUnitInRegion(u8 region, u16 owner, u32 kindMask);

// The sales executives the local company holds (travelling ones too).
u32 OwnSalesExecutives();
// The executives its yearly revenue has brought it (the start's included):
// never fewer than it holds, nor than the one every company starts with.
u32 SalesExecsGranted();
// A new executive the Core announced (MSG_CORE_NEW_UNIT).
void NoteSalesExecGranted();
// Where the local company's newest executive stands (its destination while
// it travels); 0 when it has none.
u16 NewestSalesExecRegion();
// The year's revenue in thousands of dollars that brings the next
// executive, and its index among the targets; 0 when no target is left.
u32 NextSalesExecTarget();
// "Vertreter: 2, neuer ab $15M": the executives held and the year's
// revenue that brings the next, or that there are no more.
void SalesExecCountText(char* out, std::size_t size);

void AddMask(u16 owner, u16 flags, u32 region);
void StartUnitTravel(u16 owner, u16 flags, u32 unitId, u8 regionLeft, u8 destination);

// Handlers of the Core's messages (fields after the id, already checked by
// the dispatcher's layout test).
void OnOfficeList(const u8* fields, u32 size);
void OnOfficeUpdate(const u8* fields, u32 size);
void OnConstruction(const u8* fields, u32 size);
void OnUnitCreated(const u8* fields, u32 size);
void OnUnitMoved(const u8* fields, u32 size);
void OnUnitRemoved(const u8* fields, u32 size);

// The hook the main screen sets to show its panel buttons after office
// changes (null while there is no main screen).
extern void (*UpdatePanelButtonsHook)();
// The hook the region panel sets to follow a new selection.
extern void (*SelectionChangedHook)();
// The hook the map view sets to centre itself on a map point.
extern void (*CenterMapHook)(i16 x, i16 y);
