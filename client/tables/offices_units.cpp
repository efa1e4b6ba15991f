/*
 * Turns Core messages about offices and units into map markers, icons and sounds, and holds the
 * office selection that the panels and the map follow. For moves and finished buildings the
 * handlers look the details up in plrPlayer, so the mirror must have taken in the message before
 * they run. Selection changes pass through SelectOffice, which stores the region and then tells
 * the screens, panels and hooks. The finders and executive counters walk the mirror's linked lists
 * without changing them. Marker counts are either raised by AddMask or rebuilt from a region's
 * unit list by RecountMarkers.
 */
#include "tables/offices_units.h"

#include <algorithm>
#include <cstdio>

#include "base/bytes.h"
#include "drawing/region_manager.h"
#include "frame/client_state.h"
#include "frame/notices.h"
#include "frame/screen_seams.h"
#include "frame/screen_switch.h"
#include "memory/debug_log.h"
#include "messages/core_records.h"
#include "player/player.h"
#include "screens/map_travel_icons.h"
#include "tables/news_ticker.h"
#include "tables/region_table.h"
#include "tables/world_views.h"
#include "widgets/status_displays.h"
#include "world/office.h"
#include "world/unit.h"

void (*UpdatePanelButtonsHook)() = nullptr;
void (*CenterMapHook)(i16 x, i16 y) = nullptr;
void (*SelectionChangedHook)() = nullptr;

namespace {

constexpr u16 kTravelSpeed = 20;
constexpr u16 kTravelFrame = sprites::icons::Traveller(1);

// An index outside the company slots becomes 0, so the result can be used as a slot number without
// a further check.
u16 Local() {
  return plrPlayer.index < kCompanySlots ? plrPlayer.index : 0;
}

// Loops run up to and including this value, so it stays below kMirrorRegions and keeps the
// plrPlayer arrays in bounds even when the region table is larger.
u32 RegionLimit() {
  return ClientRegionCount < kMirrorRegions ? ClientRegionCount : kMirrorRegions - 1;
}

void RecountMarkers(u32 region) {
  if (RegionMap && region < kMirrorRegions)
    RegionMap->RecountUnitMarkers(static_cast<u8>(region), Local(), plrPlayer.units[region]);
}

// An owner outside the company slots gets the first colour instead of reading past
// ClientPlayerSlots.
u8 CompanyColour(u16 owner) {
  return owner < kCompanySlots ? CompanyColourTable[ClientPlayerSlots[owner].colour & 7]
                               : CompanyColourTable[0];
}

}  // namespace

void InvalidateMapViews() {
  PostNotice(Notice::kMapViews);
}

// Region 0 counts as no selection. Selecting the current region again returns before any redraw or
// hook, so a caller that needs a redraw in that case must ask for it itself, as OpenOfficeWindow
// does.
void SelectOffice(u8 region) {
  if (region == 0) region = kNoneRegion;
  if (region == SelectedRegion) return;
  // Stored before the calls below: they pass no region, so the new selection must already be in
  // place when they run.
  SelectedRegion = region;
  // A region a ticker line named stays marked only while it is selected.
  MarkedRegion = kNoneRegion;
  InvalidateMapViews();
  Screens().SelectionChanged();
  RefreshMainPanels();
  if (SelectionChangedHook) SelectionChangedHook();
  if (UpdatePanelButtonsHook) UpdatePanelButtonsHook();
}

u16 AnyOfficeHas(u8 mask) {
  for (u32 r = 1; r <= RegionLimit(); ++r) {
    const OfficeRecord* o = plrPlayer.offices[r];
    if (!o) continue;
    if ((mask & PanelMask::kLaboratory) && o->level[BuildingKind::kLab]) return 1;
    if ((mask & PanelMask::kProduction) && o->level[BuildingKind::kProduction]) return 1;
    if ((mask & PanelMask::kMarketing) && o->level[BuildingKind::kMarketing]) return 1;
  }
  return 0;
}

// Steps by office number, not by region, and wraps at both ends. A step of 255 acts as minus one
// in u8 arithmetic: with 3 sites, 3 + 1 gives 4 and wraps to 1, while 1 + 255 gives 0 and wraps to
// 3. Without a selected own office the count starts from 0. The result is 0 when no office carries
// the target number.
u8 CycleOffice(u8 step) {
  const OfficeRecord* selected =
      SelectedRegion < kMirrorRegions ? plrPlayer.offices[SelectedRegion] : nullptr;
  u8 target = static_cast<u8>((selected ? selected->number : 0) + step);
  if (target > plrPlayer.siteCount) target = 1;
  if (target == 0) target = plrPlayer.siteCount;
  for (u32 r = 1; r <= RegionLimit(); ++r)
    if (plrPlayer.offices[r] && plrPlayer.offices[r]->number == target) {
      SelectOffice(static_cast<u8>(r));
      return 1;
    }
  return 0;
}

// For any screen but the main one an own office is selected first: the current selection if it is
// one, else the last office used if still owned, else the own office with the lowest region
// number.
u32 OpenOfficeWindow(u16 screen) {
  if (screen != Screen::kMain) {
    const auto own = [](u32 r) { return r < kMirrorRegions && plrPlayer.offices[r]; };
    if (own(SelectedRegion)) {
      LastOfficeRegion = SelectedRegion;
    } else if (!own(LastOfficeRegion)) {
      for (u32 r = 1; r <= RegionLimit(); ++r)
        if (own(r)) {
          LastOfficeRegion = static_cast<u8>(r);
          break;
        }
    }
    // SelectOffice may return early or turn 0 into kNoneRegion, so the redraw is requested
    // separately and the remembered region is read back from SelectedRegion.
    SelectOffice(LastOfficeRegion);
    InvalidateMapViews();
    LastOfficeRegion = SelectedRegion;
  }
  SwitchScreen(screen);
  return 1;
}

// With kMain, OpenOfficeWindow only switches the screen and leaves the selection to the next call.
// The map is centred only when the marker position is found (result 0) and a map view has set its
// hook.
void GotoOffice(u8 region) {
  OpenOfficeWindow(Screen::kMain);
  SelectOffice(region);
  u16 x = 0, y = 0;
  if (RegionMap && RegionMap->World().GetMarkerPosition(region, 0, &x, &y) == 0 && CenterMapHook)
    CenterMapHook(static_cast<i16>(x), static_cast<i16>(y));
}

u32 OwnSalesExecutives() {
  u32 held = 0;
  for (const Unit* u = plrPlayer.ownUnits; u; u = u->nextInCompany)
    held += (u->flags & UnitFlag::kSalesExec) != 0;
  return held;
}

u32 SalesExecsGranted() {
  // The client sees only the grants that came while it ran: a loaded game
  // counts from what it holds.
  return std::max({SalesExecGrants, OwnSalesExecutives(), 1u});
}

u16 NewestSalesExecRegion() {
  // Units are numbered as they are made.
  const Unit* newest = nullptr;
  for (const Unit* u = plrPlayer.ownUnits; u; u = u->nextInCompany)
    if ((u->flags & UnitFlag::kSalesExec) && (!newest || u->id > newest->id)) newest = u;
  return newest ? newest->region : 0;
}

// The inner max accounts for the starting executive: the first notice takes 0 to 2, and a loaded
// game that now holds 4 goes straight to 4.
void NoteSalesExecGranted() {
  // The new unit is already in the mirror when the notice comes.
  SalesExecGrants = std::max(std::max(SalesExecGrants, 1u) + 1u, OwnSalesExecutives());
}

// The number granted is also the index of the next target. It is at least 1, so entry 0 is not
// reached from here.
u32 NextSalesExecTarget() {
  const u32 granted = SalesExecsGranted();
  return granted < kSalesExecThresholds ? kSalesExecThreshold[granted] : 0;
}

// Targets are in thousands, so 15000 is shown as 15. The c after the first escape is written as an
// escape too, because a hex escape takes in every hex digit that follows it.
void SalesExecCountText(char* out, std::size_t size) {
  const u32 target = NextSalesExecTarget();
  if (target == 0)
    std::snprintf(out, size, "Vertreter: %u, die H\xF6\x63hstzahl", OwnSalesExecutives());
  else
    std::snprintf(out, size, "Vertreter: %u, neuer ab $%uM", OwnSalesExecutives(), target / 1000);
}

// One bit shared with kindMask is enough, so a mask of 0 finds nothing. Among several matches the
// first in list order wins.
Unit* FindUnitInRegion(u8 region, u16 owner, u32 kindMask) {
  if (region >= kMirrorRegions) return nullptr;
  for (Unit* u = plrPlayer.units[region]; u; u = u->nextInRegion)
    if (u->owner == owner && (u->flags & kindMask)) return u;
  return nullptr;
}

Unit* FindSelectedUnitInRegion(u8 region, u16 owner, u32 kindMask) {
  if (region >= kMirrorRegions) return nullptr;
  for (Unit* u = plrPlayer.units[region]; u; u = u->nextInRegion)
    if (u->owner == owner && (u->flags & kindMask) && (u->flags & UnitFlag::kSelected)) return u;
  return nullptr;
}

u32 HasUnitInRegion(u8 region, u16 owner, u32 kindMask) {
  return FindUnitInRegion(region, owner, kindMask) ? 1 : 0;
}

// Counts one more unit without walking the region's list. Own executives go to slot 1 and other
// own units to slot 2. Rivals follow from slot 3 with the local player left out: for local player
// 2, owners 0, 1 and 3 get slots 3, 4 and 5. A rival's slot packs two counts, executives in the
// upper 16 bits and other units in the lower.
void AddMask(u16 owner, u16 flags, u32 region) {
  if (!RegionMap || region >= kMirrorRegions || owner >= kCompanySlots) return;
  const u16 local = Local();
  u8 slot;
  u32 increment;
  if (owner == local) {
    slot = flags & UnitFlag::kSalesExec ? 1 : 2;
    increment = 1;
  } else {
    slot = static_cast<u8>(3 + (owner < local ? owner : owner - 1));
    increment = flags & UnitFlag::kSalesExec ? 0x10000 : 1;
  }
  const u8 r = static_cast<u8>(region);
  RegionMap->SetUnitMarker(r, slot, RegionMap->GetUnitMarker(r, slot) + increment);
}

void StartUnitTravel(u16 owner, u16 flags, u32 unitId, u8 regionLeft, u8 destination) {
  if (!RegionMap) return;
  const u8 slot = RegionManager::UnitMarkerSlot(owner, Local(), flags);
  if (!RegionMap->World().RegionExists(regionLeft) || !RegionMap->World().RegionExists(destination))
    return;
  u16 x = 0, y = 0, tx = 0, ty = 0;
  RegionMap->World().GetMarkerPosition(regionLeft, slot, &x, &y);
  RegionMap->World().GetMarkerPosition(destination, slot, &tx, &ty);
  // Fast enough to reach the target by the Core's day of arrival.
  u16 speed = kTravelSpeed;
  if (const Unit* u = plrPlayer.FindTravellingUnit(unitId); u && u->day > DayCounter) {
    const u32 dx = tx > x ? tx - x : x - tx, dy = ty > y ? ty - y : y - ty;
    // The check above admits only a day still ahead, so this is at least 1 and can be divided by;
    // in other cases kTravelSpeed stays.
    const u32 days = u->day - DayCounter;
    // The longer axis sets the speed, rounded up: 100 by 40 points in 3 days gives (100 + 2) / 3 =
    // 34. The next line keeps it at 1 or more when both ends coincide, and within u16.
    const u32 wanted = ((dx > dy ? dx : dy) + days - 1) / days;
    speed = static_cast<u16>(wanted < 1 ? 1 : wanted > 0xFFFF ? 0xFFFF : wanted);
  }
  u32 iconFlags = TravelIconFlag::kRaised | TravelIconFlag::kArrive;
  // Hidden when the local player has not revealed either end of the route.
  if (!RegionRevealedTo(regionLeft, Local()) || !RegionRevealedTo(destination, Local()))
    iconFlags |= TravelIconFlag::kHidden;
  if (AddTravelIcon(x, y, tx, ty, speed, iconFlags, unitId, static_cast<u8>(Books.icons),
                    kTravelFrame, kTravelFrame, CompanyColour(owner), regionLeft) != 0)
    DebugMessage("Out of memory for a travel icon: the unit travels without one.");
}

// Feeds each record to OnOfficeUpdate, ending at the count or when less than a whole record is
// left, whichever comes first.
void OnOfficeList(const u8* fields, u32 size) {
  ByteReader r(fields, size);
  const u32 n = r.U16();
  for (u32 i = 0; i < n && r.remaining() >= kOfficeRecordSize; ++i) {
    OnOfficeUpdate(r.rest().data(), kOfficeRecordSize);
    r.Skip(kOfficeRecordSize);
  }
}

void OnOfficeUpdate(const u8* fields, u32 size) {
  ByteReader r(fields, size);
  r.Skip(kNameSize);
  const u32 region = r.U32();
  if (!r.ok() || region >= kMirrorRegions) return;
  // The icon is redrawn only if bit 0 was set, so a repeated update of the same region does no
  // further work here.
  if (plrPlayer.regionFlags[region] & 1) {
    plrPlayer.regionFlags[region] &= static_cast<u8>(~1u);
    UpdateRegionIcon(static_cast<u8>(region));
  }
}

void OnConstruction(const u8* fields, u32 size) {
  ByteReader r(fields, size);
  const u32 region = r.U32();
  if (!r.ok() || region >= kMirrorRegions) return;
  // Only the region is read from the message; the kind is what the mirror last recorded.
  const u8 kind = plrPlayer.lastFinishedKind;
  u32 sound = 13;  // "sitcomp"
  switch (kind) {
    case BuildingKind::kProduction:
      sound = 15;
      break;
    case BuildingKind::kLab:
      sound = 17;
      break;
    case BuildingKind::kSalesOffice: {
      const OfficeRecord* o = plrPlayer.offices[region];
      // Level 1 plays 13; a higher level, or no office in the mirror, plays 14.
      sound = o && o->level[BuildingKind::kSalesOffice] == 1 ? 13 : 14;
      break;
    }
    case BuildingKind::kMarketing:
      sound = 16;
      break;
    case BuildingKind::kCafe:
      sound = 18;
      break;
    case BuildingKind::kBranch:
    case BuildingKind::kTraining:
    case BuildingKind::kIntelligence:
      sound = kNoSoundId;
      break;
    default:
      break;
  }
  if ((plrPlayer.flags & PlayerFlag::kConstructionDone) && sound != kNoSoundId)
    PlaySoundEffect(sound);
  // The sound alone does not say that the new places stand empty; a build
  // that a storm ended finished nothing.
  if ((plrPlayer.flags & PlayerFlag::kConstructionDone) && plrPlayer.lastFinishedGrew)
    NoteEmptyPlaces(region, kind);
  UpdateRegionIcon(static_cast<u8>(region));
  if (UpdatePanelButtonsHook) UpdatePanelButtonsHook();
}

// AddMask adds instead of recounting, so handling the same unit twice would count it twice.
void OnUnitCreated(const u8* fields, u32 size) {
  ByteReader r(fields, size);
  const u32 region = r.U32();
  Unit unit;
  if (!r.ok() || !unit.Read(r) || region >= kMirrorRegions) return;
  AddMask(unit.owner, unit.flags, region);
  InvalidateMapViews();
}

void OnUnitMoved(const u8* fields, u32 size) {
  ByteReader r(fields, size);
  const u16 from = r.U16(), to = r.U16();
  r.U16();
  const u32 id = r.U32();
  if (!r.ok() || from >= kMirrorRegions || to >= kMirrorRegions) return;
  const Unit* u = plrPlayer.FindTravellingUnit(id);
  if (!u || u->owner == Local()) return;
  // The recount uses the region's present unit list, which drops the departed unit from its old
  // markers before the icon starts.
  RecountMarkers(from);
  StartUnitTravel(u->owner, u->flags, id, static_cast<u8>(from), static_cast<u8>(to));
  InvalidateMapViews();
}

void OnUnitRemoved(const u8* fields, u32 size) {
  ByteReader r(fields, size);
  const u16 region = r.U16();
  if (!r.ok()) return;
  // The region needs no range check here, since RecountMarkers ignores one outside the mirror.
  RecountMarkers(region);
  InvalidateMapViews();
}
