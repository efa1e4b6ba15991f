/*
 * Works out how many output points the local player's offices yield for one staff kind, and shows
 * the sum in a panel that can be clicked. OfficeOutputPoints multiplies up one office,
 * ComputeOutputPoints adds the regions, and Update stores the sum in the display. Paint prints
 * only the stored total, so a change in the offices shows after the next Update.
 */
#include "widgets/output_points.h"

#include <cstdio>

#include "canvas/canvas.h"
#include "frame/client_state.h"
#include "frame/screen_seams.h"
#include "frame/screen_switch.h"
#include "player/player.h"
#include "sim/buildings.h"
#include "widgets/window_text.h"
#include "world/office.h"

namespace {

// The department quality of each kind among a region's staff qualities,
// and the building whose output factor counts.
constexpr u32 kQualityIndex[kStaffKinds] = {0, 4, 1};
constexpr u8 kKindBuilding[kStaffKinds] = {BuildingKind::kProduction, BuildingKind::kMarketing,
                                           BuildingKind::kLab};

}  // namespace

u32 OfficeOutputPoints(u16 kind, u32 r) {
  if (kind >= kStaffKinds || r == 0 || r >= kMirrorRegions) return 0;
  const OfficeRecord* o = plrPlayer.offices[r];
  if (!o) return 0;
  const u16 local = plrPlayer.index < kCompanySlots ? plrPlayer.index : 0;
  const bool specialised = ClientPlayerSlots[local].specialisation == kind;
  const u8 building = kKindBuilding[kind];
  // Each step drops its fraction, so the order of the factors can change the result. Output 100,
  // specialised, gives 150; quality 80 makes 120, factor 100 keeps it, morale 50 makes 60, and
  // training level 1 ends at 75.
  u64 v = o->staff.Output(kind);
  if (specialised) v = v * 150 / 100;
  v = v * Screens().RegionStaffQuality(static_cast<u8>(r), kQualityIndex[kind]) / 100;
  // A level past the maximum counts as level 0 in the factor lookup.
  const u8 level = o->level[building] <= kMaxBuildingLevel ? o->level[building] : 0;
  v = v * BuildingTable.outputFactor[BuildingEntry(building, level)] / 100;
  v = v * o->morale / 100;
  // v x (1 + 0.25 x training level), kept whole.
  v = v * (4 + o->level[BuildingKind::kTraining]) / 4;
  return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(v);
}

u32 ComputeOutputPoints(u16 kind) {
  if (kind >= kStaffKinds) return 0;
  u64 total = 0;
  for (u32 r = 1; r < kMirrorRegions; ++r) total += OfficeOutputPoints(kind, r);
  return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(total);
}

OutputPointsDisplay::OutputPointsDisplay(MWin* parentWindow, Canvas* target, MemManager*,
                                         SpriteManager* sprites, u16 outputKind)
    : MWin(parentWindow), font(sprites), kind(outputKind) {
  canvas = target;
  spriteManager = sprites;
  backgroundMode = kBackSprite;
  backgroundBook = Books.buttons02;
  backgroundSprite = 0xFFFF;
  paint = &OutputPointsDisplay::Paint;
  callback = &OutputPointsDisplay::OnMessage;
}

void OutputPointsDisplay::Update() {
  total = ComputeOutputPoints(kind);
  const u32 reserved = kind < kMirrorOutputKinds ? plrPlayer.marketingSpend[kind] : 0;
  // The comparison comes first because the unsigned difference would wrap when the reserve is
  // larger.
  available = total > reserved ? total - reserved : 0;
  Invalidate();
}

void OutputPointsDisplay::Paint(MWin* window) {
  auto* d = static_cast<OutputPointsDisplay*>(window);
  MWin::DefaultPaint(d);
  if (!PrepareFont(d, d->font, &Font2Def)) return;
  char text[32];
  std::snprintf(text, sizeof text, "%u Q-Points", d->total);
  // Centres the text in the 125 pixels that start at 24: a text 65 wide begins at 54.
  i32 x = 24 + (125 - TextWidth(d->font, text)) / 2;
  if (x < 0) x = 0;
  const ScreenPoint o = ScreenOrigin(d);
  d->canvas->SetColor(palette::kLabel);
  d->font.PutString(static_cast<i16>(o.x + x), static_cast<i16>(o.y + 7), text, 1);
}

u32 OutputPointsDisplay::OnMessage(void*, u32 message, WinParam, WinParam) {
  if (MessageType(message) == MWM_LBUTTON_DOWN) SwitchScreen(Screen::kOffice);
  return 0;
}
