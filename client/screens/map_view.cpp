/*
 * Draws the scrolling map and the mini map, and turns mouse input on them into region selection,
 * card targets, unit moves and scrolling. The windows register themselves in TheMapView and
 * TheMiniMap, through which the free functions at the end reach them and do nothing, or report
 * failure, while no window exists. Both paints rebuild the shared MapHighlight from SelectedRegion
 * before drawing, and both windows listen to the kMapViews notice. A card pick starts in
 * StartPick, which stores the card and shows the bar; a left click on the map is then offered to
 * PickCardTarget first and becomes an ordinary selection if it is not accepted. The mini map holds
 * no scroll of its own but reads and sets that of TheMapView.
 */
#include "screens/map_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "canvas/canvas.h"
#include "frame/client_state.h"
#include "frame/screen_seams.h"
#include "player/player.h"
#include "random/random.h"
#include "screens/map_travel_icons.h"
#include "sprite/sprite_kept.h"
#include "sprite/sprite_manager.h"
#include "tables/news_ticker.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "tables/world_views.h"
#include "testing/screen_access.h"
#include "widgets/control_table.h"
#include "widgets/window_text.h"
#include "window/hotspot.h"
#include "world/unit.h"

char MapModeTitle[64] = "";
// One byte per region number, 1 for the selected region and 0 elsewhere. Its 256 entries cover
// whatever a u8 region can hold.
u8 MapHighlight[256];
// Called after a card's target has been sent and the pick is closed; null means nobody is told.
void (*CardTargetSentHook)() = nullptr;

namespace {

// Set by the constructor and cleared by the destructor of the same window, so a later map view is
// not lost when an earlier one is destroyed.
MapView* TheMapView = nullptr;
// The mini map built without kMiniMapNoFrame; the frameless copies do not register here.
MiniMap* TheMiniMap = nullptr;

// "sale", "helpyou", "hi", "tellme", "okay2"
constexpr u32 kSalesExecReplies[5] = {7, 36, 38, 40, 39};
constexpr u32 kCampaignReply = 9;  // "market"

// Falls back to slot 0 when the index is outside the company slots, so the result can index
// ClientPlayerSlots directly.
u16 Local() {
  return plrPlayer.index < kCompanySlots ? plrPlayer.index : 0;
}

void ClearHighlight() {
  std::memset(MapHighlight, 0, sizeof MapHighlight);
  if (SelectedRegion != kNoneRegion) MapHighlight[SelectedRegion] = 1;
}

// The range check comes first because the player number becomes a shift count: player 2 tests bit
// kOfficeShift + 2.
bool OfficeOf(u32 region, u32 player) {
  return player < kCompanySlots &&
         (RegionFlagsOf(region) & (1u << (RegionFlagBit::kOfficeShift + player)));
}

void CentreOnMap(i16 x, i16 y) {
  if (TheMapView) TheMapView->CenterOn(x, y);
}

// A card aimed at a region without the site it needs: the line names whose
// site is missing and how such a region looks on the map.
void SayNoSiteThere(u32 region, u32 mode, u32 owner) {
  // Both names are cut to 24 characters so the sentence fits the buffer. For a pick other than
  // kOwnOffice an owner outside the company slots gives no message.
  char text[192];
  const char* name = ClientRegionName(region);
  if (mode == PickKind::kOwnOffice)
    std::snprintf(text, sizeof text,
                  "Abgelehnt: Sie haben in %.24s keinen Standort. W\xE4hlen Sie eine Region mit "
                  "Ihrem B\xFCro.",
                  name);
  else if (owner < kCompanySlots)
    std::snprintf(text, sizeof text,
                  "Abgelehnt: %.24s hat in %.24s keinen Standort. W\xE4hlen Sie eine Region mit "
                  "seiner Fahne.",
                  ClientPlayerSlots[owner].companyName, name);
  else
    return;
  ShowRefusal(text);
}

// A square ring around a map point, `size` pixels across, two pixels thick.
void Ring(Canvas* c, i16 x, i16 y, i16 size, u8 colour) {
  // For size 34 the half is 17: the ink edge lies at 18 and the two coloured squares at 17 and 16,
  // so the ring stands out on a light and a dark ground. The canvas colour is left changed.
  const i16 h = static_cast<i16>(size / 2);
  c->SetColor(palette::kInk);
  c->Rectangle(static_cast<i16>(x - h - 1), static_cast<i16>(y - h - 1),
               static_cast<i16>(x + h + 1), static_cast<i16>(y + h + 1));
  c->SetColor(colour);
  c->Rectangle(static_cast<i16>(x - h), static_cast<i16>(y - h), static_cast<i16>(x + h),
               static_cast<i16>(y + h));
  c->Rectangle(static_cast<i16>(x - h + 1), static_cast<i16>(y - h + 1),
               static_cast<i16>(x + h - 1), static_cast<i16>(y + h - 1));
}

}  // namespace

// Gives the point in whole-map pixels, so callers subtract the scroll or divide by the mini map's
// scale. On false, *x and *y keep their old values.
bool RegionMarkerPoint(u32 region, i16* x, i16* y) {
  u16 mx = 0, my = 0;
  if (!RegionMap || region == 0 || region >= kNoneRegion ||
      RegionMap->World().GetMarkerPosition(static_cast<u8>(region), 0, &mx, &my) != 0)
    return false;
  *x = static_cast<i16>(mx);
  *y = static_cast<i16>(my);
  return true;
}

// Yields 0, which RegionMarkerPoint refuses, as soon as another region is selected. The ring
// therefore goes away without MarkedRegion being reset.
u8 ShownMarkedRegion() {
  return MarkedRegion != kNoneRegion && MarkedRegion == SelectedRegion ? MarkedRegion : 0;
}

MapView::MapView(MWin* parentWindow, Canvas* target, MemManager*, SpriteManager* sprites)
    : MWin(parentWindow), font_(sprites), viewsChanged_(Notice::kMapViews, this, [](MapView& v) {
        if (TheMapView == &v) v.Invalidate();
      }) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 8;
  flags |= kWinAlwaysPaint | kWinKeepParent;
  SetPosition(88, 35);
  SetSize(kMapViewWidth, kMapViewHeight);
  backgroundMode = 0;
  paint = &MapView::Paint;
  callback = &MapView::OnMessage;
  viewCanvas_ = new Canvas;
  // The sub-canvas covers the same rectangle as the window, so the position here must match
  // SetPosition above. Map drawing can then count from the view's own corner.
  if (target) viewCanvas_->CreateSubCanvas(88, 35, kMapViewWidth, kMapViewHeight, target, 0);
  std::memset(MapHighlight, 0, sizeof MapHighlight);
  pickBar = new TargetPickBar(this, target, sprites);
  TheMapView = this;
  CenterMapHook = &CentreOnMap;
}

MapView::~MapView() {
  if (TheMapView == this) {
    TheMapView = nullptr;
    CenterMapHook = nullptr;
  }
  DeleteChildren();
  // The bar is a child window, so its pointer is cleared here and not deleted separately.
  pickBar = nullptr;
  viewCanvas_->Destroy();
  delete viewCanvas_;
}

// Keeps the view inside the map, with the last column and row never reached: a map 1000 wide and a
// view 400 wide would turn 700 into 599. The upper limit is applied last, so the map must be
// larger than the view.
void MapView::SetScroll(i16 sx, i16 sy) {
  i32 nx = sx < 0 ? 0 : sx, ny = sy < 0 ? 0 : sy;
  if (width + nx >= static_cast<i32>(kMapWidth)) nx = kMapWidth - 1 - width;
  if (height + ny >= static_cast<i32>(kMapHeight)) ny = kMapHeight - 1 - height;
  scrollX = static_cast<i16>(nx);
  scrollY = static_cast<i16>(ny);
  Invalidate();
}

void MapView::ScrollBy(i16 dx, i16 dy) {
  SetScroll(static_cast<i16>(scrollX + dx), static_cast<i16>(scrollY + dy));
}

// Near an edge the point does not end up in the middle, because SetScroll holds the view inside
// the map.
void MapView::CenterOn(i16 cx, i16 cy) {
  SetScroll(static_cast<i16>(cx - width / 2), static_cast<i16>(cy - height / 2));
}

// A new pick replaces one still open. Nothing is sent until PickCardTarget accepts a click.
void MapView::StartPick(u32 kind, u32 targetValue, u32 handSlot, u32 cardId) {
  pickMode = kind;
  pickValue = targetValue;
  pickHandSlot = handSlot;
  pickCardId = cardId;
  if (pickBar) pickBar->Show();
  Invalidate();
}

// pickMode alone decides whether a pick is open, so the other pick fields may keep old values.
// PickCardTarget also ends a successful pick through here.
void MapView::CancelPick() {
  pickMode = PickKind::kNone;
  if (pickBar) pickBar->Hide(1);
}

// Returns true just when the card action was sent. On false the caller treats the click as an
// ordinary one, even if a refusal was shown, and the pick stays open.
bool MapView::PickCardTarget(u32 region, u32 b, u32 clickKind) {
  if (pickMode == PickKind::kNone || region == 0 || region == 255 || !RegionKnown(region))
    return false;
  bool accepted = false;
  u32 second = 0;
  // Kind 12 comes from a click on a unit's marker, with b as the unit's owner; kind 4 comes from a
  // click anywhere on a region, with b as the player stored by StartPick.
  if (clickKind == 12) {
    const u16 owner = static_cast<u16>(b);
    const u32 kind = pickMode == PickKind::kSalesExec   ? UnitFlag::kSalesExec
                     : pickMode == PickKind::kCampaigns ? UnitFlag::kCampaign
                                                        : 0;
    // In the other pick modes kind is 0, so a unit marker cannot answer them.
    accepted = kind && HasUnitInRegion(static_cast<u8>(region), owner, kind);
    second = b;
  } else if (clickKind == 4) {
    switch (pickMode) {
      case PickKind::kRegion:
        accepted = true;
        break;
      case PickKind::kRegionForPlayer:
      case PickKind::kRegionForPlayer2:
        accepted = true;
        second = b;
        break;
      case PickKind::kOpponentOffice:
      case PickKind::kOfficeOfPlayer:
        accepted = OfficeOf(region, b);
        second = b;
        break;
      case PickKind::kOwnOffice:
        accepted = OfficeOf(region, Local());
        break;
      // Sales executive and campaign picks end here without a message; they wait for the second
      // call with kind 12.
      default:
        break;
    }
    if (!accepted && (pickMode == PickKind::kOpponentOffice ||
                      pickMode == PickKind::kOfficeOfPlayer || pickMode == PickKind::kOwnOffice))
      SayNoSiteThere(region, pickMode, b);
  }
  if (!accepted) return false;
  // Must precede the lines below, which overwrite the hand slot and close the pick. For kRegion
  // and kOwnOffice the second value stays 0.
  plrPlayer.SendCardAction(2, region, second, pickHandSlot, pickCardId);
  pickHandSlot = 7;
  CancelPick();
  if (CardTargetSentHook) CardTargetSentHook();
  InvalidateMapViews();
  return true;
}

bool MapView::PaintsWholeView() const {
  return RegionMap && spriteManager && RegionMap->MapCoversWhole(viewCanvas_, scrollX, scrollY);
}

void MapView::Paint(MWin* window) {
  auto* v = static_cast<MapView*>(window);
  MWin::DefaultPaint(v);
  ClearHighlight();
  // If the lock fails the map itself is left out, but the title and names further down are still
  // painted.
  if (RegionMap && v->spriteManager && v->viewCanvas_->Lock(nullptr) == kOk) {
    // The sprite manager is shared, so the previous canvas is put back at the end; otherwise later
    // sprites would land in the map view.
    Canvas* previous = v->spriteManager->SetCanvas(v->viewCanvas_);
    const u32 n = RegionMap->World().RegionCount();
    // Indexed by region number, hence n + 1 entries with entry 0 unused. Assigning fresh values
    // also drops what the last paint left.
    v->regions_.assign(n + 1, MapRegionView{});
    const u16 local = Local();
    // The second bound protects the local mirror's arrays, which are read by region number.
    // Regions beyond it keep the default view.
    for (u32 r = 1; r <= n && r < kMirrorRegions; ++r) {
      MapRegionView& m = v->regions_[r];
      m.flags = RegionFlagsOf(r);
      if (const u8* rec = RegionRecord(r)) m.revealed = rec[RegionField::kRevealed];
      // The highest level in the office's list counts: levels 1, 3, 2 give 3. Without an office
      // the default stays.
      if (const OfficeRecord* o = plrPlayer.offices[r])
        for (u8 level : o->level)
          m.ownOfficeLevel = level > m.ownOfficeLevel ? level : m.ownOfficeLevel;
      m.units = plrPlayer.units[r];
    }
    v->travel_.clear();
    for (const TravelIcon* i = TravelIcons; i; i = i->next)
      v->travel_.push_back({static_cast<i16>(i->x), static_cast<i16>(i->y), i->frame,
                            static_cast<u16>(i->flags), static_cast<i16>(i->height)});
    u8 slotColour[kCompanySlots];
    for (u32 p = 0; p < kCompanySlots; ++p) slotColour[p] = ClientPlayerSlots[p].colour;
    MapDrawInput input;
    input.regions = v->regions_;
    input.localPlayer = local;
    input.rivalColours = RivalColours;
    // The mask holds the colour number in 0 to 7 before it indexes the table.
    input.ownColour = CompanyColourTable[ClientPlayerSlots[local].colour & 7];
    input.slotColour = slotColour;
    input.travel = v->travel_;
    RegionMap->DrawMap(v->viewCanvas_, v->scrollX, v->scrollY, MapHighlight, input);
    // The region a ticker line named: a ring where it lies.
    if (i16 mx = 0, my = 0; RegionMarkerPoint(ShownMarkedRegion(), &mx, &my))
      Ring(v->viewCanvas_, static_cast<i16>(mx - v->scrollX), static_cast<i16>(my - v->scrollY), 34,
           palette::kYellowLight);
    // Comes after the map and the ring so that the frame covers both at the edges.
    if (Books.overlays != kNoSprite) {
      // The frame's faces are many short runs: drawn from their kept looks.
      PutKeptSprite(v->spriteManager, -15, -10, Books.overlays, sprites::overlays::kMapFrameTop);
      PutKeptSprite(v->spriteManager, 421, -13, Books.overlays, sprites::overlays::kMapFrameRight);
      PutKeptSprite(v->spriteManager, -20, 16, Books.overlays, sprites::overlays::kMapFrameLeft);
    }
    v->viewCanvas_->Unlock();
    v->spriteManager->SetCanvas(previous);
  }
  // The title and the selected region stand on the screen's picture.
  MWin* screen = v->parent;
  if (!screen) return;
  v->PaintRegionNames();
  if (PrepareFont(screen, v->font_, &Font1Def)) {
    // Centres the title in the 165 pixels from x 247: a title 65 wide starts at 297. A wider one
    // would extend beyond both sides.
    const i16 w = static_cast<i16>(TextWidth(v->font_, MapModeTitle));
    DrawShadowText(screen, v->font_, &Font1Def, static_cast<i16>(247 + (165 - w) / 2), 25,
                   MapModeTitle, palette::kDateText, palette::kInk);
  }
  if (SelectedRegion != kNoneRegion && RegionKnown(SelectedRegion)) {
    DrawShadowText(screen, v->font_, &Font2Def, 585, 214, ClientRegionName(SelectedRegion),
                   palette::kWhite, palette::kInk);
    // A value outside the company slots means that no flag is drawn.
    const u8 standard = RegionStandardSetter(SelectedRegion);
    if (standard < kCompanySlots && Books.icons != kNoSprite) {
      MWin::PutSpriteHinted(v->spriteManager, 570, 210, Books.icons, sprites::icons::Flag(0));
      v->canvas->SetColor(CompanyColourTable[ClientPlayerSlots[standard].colour & 7]);
      // The shape is laid over the flag sprite in the company's colour, so both must use the same
      // position.
      v->spriteManager->PutSpriteColored(570, 210, Books.icons, sprites::icons::FlagShape(0), 0, 0,
                                         nullptr);
    }
  }
  // How many regions are left to explore, under the mini map.
  const u32 unexplored = UnexploredRegionCount(Local());
  // The new figure is stored before the repaint is requested, so a change asks for one repaint of
  // the screen and not one per paint.
  if (unexplored != v->shownUnexplored_) {
    // The picture under the old figure is drawn again first.
    v->shownUnexplored_ = unexplored;
    screen->Invalidate();
  }
  char line[48];
  UnexploredText(unexplored, line, sizeof line);
  DrawShadowText(screen, v->font_, &Font2Def, 570, 146, line, palette::kPaleText, palette::kInk);
  Screens().BlinkRegionButtons();
}

// Zero has a sentence of its own and 1 takes the singular: 1 gives "Unerkundet: 1 Region", 5 gives
// "Unerkundet: 5 Regionen".
void UnexploredText(u32 count, char* out, std::size_t size) {
  if (count == 0)
    std::snprintf(out, size, "Alle Regionen erkundet");
  else
    std::snprintf(out, size, "Unerkundet: %u %s", count, count == 1 ? "Region" : "Regionen");
}

// Draws on the parent screen and not on the view's canvas, so view coordinates get the window's
// position added.
void MapView::PaintRegionNames() {
  MWin* screen = parent;
  if (!screen || !PrepareFont(screen, font_, &Font2Def)) return;
  // Inside the view, clear of its frame.
  const auto put = [&](i32 vx, i32 vy, const char* name) {
    const i32 w = TextWidth(font_, name);
    // The inner max keeps the upper bound from falling below 14, which std::clamp does not allow.
    // A name too wide for the view thus starts at 14.
    const i32 x = std::clamp<i32>(vx, 14, std::max<i32>(14, width - 14 - w));
    const i32 y = std::clamp<i32>(vy, 20, height - 24);
    DrawShadowText(screen, font_, &Font2Def, static_cast<i16>(this->x + x),
                   static_cast<i16>(this->y + y), name, palette::kWhite, palette::kInk);
  };
  const u8 selected = SelectedRegion;
  // Left out while the pointer is on the selected region, since its name is then drawn beside the
  // pointer.
  if (i16 mx = 0, my = 0; selected != kNoneRegion && selected != hovered_ &&
                          RegionKnown(selected) && RegionMarkerPoint(selected, &mx, &my)) {
    const char* name = ClientRegionName(selected);
    const i32 vx = mx - scrollX, vy = my - scrollY;
    // Without this test the clamping in put would pin the name of a region outside the view to the
    // edge.
    if (vx >= 0 && vy >= 0 && vx < width && vy < height)
      put(vx - TextWidth(font_, name) / 2, vy + 20, name);
  }
  if (hovered_ != 0 && RegionKnown(hovered_))
    put(pointerX_ + 14, pointerY_ + 6, ClientRegionName(hovered_));
}

// Mouse moves just record the region and the pointer for PaintRegionNames. A right click sends the
// selected units without changing the selection; a left click serves an open pick, then selects.
u32 MapView::OnMessage(void* window, u32 message, WinParam, WinParam p2) {
  auto* v = static_cast<MapView*>(window);
  const u16 type = MessageType(message);
  if (type == MWM_MOUSE_LEAVE) {
    v->hovered_ = 0;
    return 0;
  }
  if (type == MWM_MOUSE_MOVE) {
    u8 region = 0, right = 0;
    u32 reserved = 0, slot = 0;
    if (RegionMap)
      (void)RegionMap->HitTest(v->scrollX, v->scrollY, PointX(p2), PointY(p2), &region, &reserved,
                               &slot, &right);  // the region alone is wanted
    // 0 stands for no hovered region, so 255 is folded into it and PaintRegionNames has one value
    // to test.
    v->hovered_ = region == 255 ? 0 : region;
    v->pointerX_ = PointX(p2);
    v->pointerY_ = PointY(p2);
    return 0;
  }
  if (type != MWM_LBUTTON_DOWN && type != MWM_RBUTTON_CLICK) return 0;
  if (!RegionMap) return 1;
  u8 region = 0, right = 0;
  u32 reserved = 0, slot = 0;
  const u32 marker = RegionMap->HitTest(v->scrollX, v->scrollY, PointX(p2), PointY(p2), &region,
                                        &reserved, &slot, &right);
  if (type == MWM_RBUTTON_CLICK) {
    // The sea too: the page says why nothing goes there.
    if (region != 255) Screens().MoveSelectedUnitsTo(region);
    return 1;
  }
  v->Invalidate();
  // An accepted target uses up the click, so the selected region stays as it was.
  if (v->PickCardTarget(region, v->pickValue, 4)) return 1;
  // Remembered before SelectOffice so that FollowMapClick can be told whether this click changed
  // the selection.
  const u8 before = SelectedRegion;
  SelectOffice(region);
  // Marker slot 0 opens the office window if the local player has an office there; otherwise it
  // counts as a plain click on the region in the next branch.
  if (marker && slot == 0 && region < kMirrorRegions && plrPlayer.offices[region]) {
    OpenOfficeWindow(Screen::kOffice);
  } else if (!marker || slot == 0) {
    Screens().FollowMapClick(region, SelectedRegion != before, 0, 0);
  } else if (marker && slot >= 1 && slot <= 9) {
    u16 owner = Local();
    // Slot 1 is the local player's sales executive and slot 2 the campaign. From slot 3 on,
    // UnitMarkerOwner names the owner and right tells the campaign from the executive.
    u32 kind = slot == 1 ? UnitFlag::kSalesExec : UnitFlag::kCampaign;
    if (slot >= 3) {
      owner = RegionManager::UnitMarkerOwner(static_cast<u16>(slot), Local());
      kind = right ? UnitFlag::kCampaign : UnitFlag::kSalesExec;
      // The second attempt of the same click, now with the marker's owner. Executive and campaign
      // picks are accepted here, after the region has already been selected.
      if (v->PickCardTarget(region, owner, 12)) return 1;
    }
    // The reply sounds just for the local player's own unit, and if the region still holds one of
    // that kind.
    if (SelectedRegion != kNoneRegion && HasUnitInRegion(SelectedRegion, owner, kind) &&
        owner == Local()) {
      // A cosmetic choice: the world's generator must not move for a click.
      PlaySoundEffect(kind == UnitFlag::kSalesExec ? kSalesExecReplies[CosmeticRandom().Next() % 5]
                                                   : kCampaignReply);
    }
    Screens().FollowMapClick(region, SelectedRegion != before, static_cast<u16>(kind), owner);
  }
  InvalidateMapViews();
  return 1;
}

// Built once with the map view and hidden until StartPick shows it.
TargetPickBar::TargetPickBar(MapView* view, Canvas* target, SpriteManager* sprites)
    : MWin(view), view_(view), font_(sprites) {
  canvas = target;
  spriteManager = sprites;
  flags |= kWinAlwaysPaint;
  SetPosition(156, 367);
  SetSize(250, 27);
  backgroundMode = kBackFill;
  backgroundColor = palette::kGreyRamp + 9;
  paint = &TargetPickBar::Paint;
  callback = &TargetPickBar::OnMessage;
  // The button's id 0 is the one OnMessage tests for; the two must agree.
  static const ButtonSpec kCancel[] = {{0, "", 154, 2, 100, 24, &Books.buttons00,
                                        sprites::buttons00::kCancelTarget,
                                        sprites::buttons00::kCancelTargetPressed, &Font2Def,
                                        palette::kWhite, palette::kWhite, palette::kInk}};
  MakeButtons(this, sprites, kCancel);
  Hide(0);
}

// The caption follows the view's pickMode at the time of painting. The region and office picks
// share the last wording.
void TargetPickBar::Paint(MWin* window) {
  auto* b = static_cast<TargetPickBar*>(window);
  MWin::DefaultPaint(b);
  const ScreenPoint o = ScreenOrigin(b);
  b->canvas->SetColor(palette::kWarmGrey);
  // A light line along the top and left edges; 249 and 26 are the last pixels of the 250 by 27
  // bar.
  b->canvas->HLine(o.x, static_cast<i16>(o.x + 249), o.y);
  b->canvas->VLine(o.x, o.y, static_cast<i16>(o.y + 26));
  const u32 mode = b->view_ ? b->view_->pickMode : 0;
  const char* text = mode == PickKind::kSalesExec   ? "Zielvertreter w\xE4hlen"
                     : mode == PickKind::kCampaigns ? "Zielkampagne w\xE4hlen"
                                                    : "Zielregion w\xE4hlen";
  DrawShadowText(b, b->font_, &Font1Def, 5, 8, text, palette::kBarTextLight, palette::kInk);
}

// The button goes through CancelPick, which ends the pick and hides this bar together.
u32 TargetPickBar::OnMessage(void* window, u32 message, WinParam, WinParam) {
  auto* b = static_cast<TargetPickBar*>(window);
  if (MessageType(message) == MWM_BUTTON_CLICKED && MessageId(message) == 0 && b->view_)
    b->view_->CancelPick();
  return 0;
}

MiniMap::MiniMap(MWin* parentWindow, Canvas* target, MemManager*, SpriteManager* sprites,
                 u32 extraFlags)
    : MWin(parentWindow), viewsChanged_(Notice::kMapViews, this, [](MiniMap& m) {
        // Only the main screen's mini map; the copies it holds as overlays
        // follow its Invalidate.
        if (TheMiniMap == &m) m.Invalidate();
      }) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 9;
  flags |= kWinKeepParent | extraFlags;
  backgroundMode = 0;
  paint = &MiniMap::Paint;
  callback = &MiniMap::OnMessage;
  miniCanvas_ = new Canvas;
  // Size before position: SetPosition cuts the sub-canvas from the current width and height, and
  // needs canvas and miniCanvas_ to be set already.
  MWin::SetSize(195, 122);
  SetPosition(433, 7);
  if (!(extraFlags & kMiniMapNoFrame)) {
    TheMiniMap = this;
  }
}

MiniMap::~MiniMap() {
  if (TheMiniMap == this) {
    TheMiniMap = nullptr;
  }
  miniCanvas_->Destroy();
  delete miniCanvas_;
}

// The sub-canvas is bound to a fixed rectangle of the target, so a move destroys it and cuts a new
// one at the new screen position.
void MiniMap::SetPosition(i16 px, i16 py) {
  MWin::SetPosition(px, py);
  if (miniCanvas_ && canvas) {
    miniCanvas_->Destroy();
    u16 sx = 0, sy = 0;
    LocalToScreen(static_cast<u16>(x), static_cast<u16>(y), &sx, &sy);
    miniCanvas_->CreateSubCanvas(sx, sy, static_cast<u16>(width), static_cast<u16>(height), canvas,
                                 0);
  }
  Invalidate();
}

// Overlays are repainted along with this map. Calling MWin::Invalidate on them directly keeps the
// walk to this one list, without entering the overlays' own.
void MiniMap::Invalidate() {
  MWin::Invalidate();
  for (MiniMap* o = overlays_; o; o = o->nextOverlay_) o->MWin::Invalidate();
}

// The overlay is linked and not owned. It may be added once: a second time would close the list
// into a ring, and Invalidate would never finish.
void MiniMap::AddOverlay(MiniMap* other) {
  if (!other || other == this) return;
  other->nextOverlay_ = overlays_;
  overlays_ = other;
}

void MiniMap::Paint(MWin* window) {
  auto* m = static_cast<MiniMap*>(window);
  if (m->miniCanvas_->Lock(nullptr) != kOk) return;
  ClearHighlight();
  if (RegionMap)
    RegionMap->DrawMiniMap(m->miniCanvas_, MapHighlight, palette::kInk);
  else
    m->miniCanvas_->Fill(palette::kInk);
  // The region a ticker line named: lines across the whole mini map meet
  // there, so a small region is found too.
  if (i16 mx = 0, my = 0; RegionMarkerPoint(ShownMarkedRegion(), &mx, &my)) {
    // Map pixels become mini map pixels by dividing by the scale, the reverse of what Recentre
    // does.
    const i16 px = static_cast<i16>(mx / static_cast<i16>(kMiniMapScale));
    const i16 py = static_cast<i16>(my / static_cast<i16>(kMiniMapScale));
    m->miniCanvas_->SetColor(palette::kYellowLight);
    // The four lines stop 5 pixels short of the point, leaving room for the ring, whose outer edge
    // lies 4 pixels from it.
    m->miniCanvas_->HLine(0, static_cast<i16>(px - 5), py);
    m->miniCanvas_->HLine(static_cast<i16>(px + 5), static_cast<i16>(m->width - 1), py);
    m->miniCanvas_->VLine(px, 0, static_cast<i16>(py - 5));
    m->miniCanvas_->VLine(px, static_cast<i16>(py + 5), static_cast<i16>(m->height - 1));
    Ring(m->miniCanvas_, px, py, 7, palette::kYellowLight);
  }
  // The rectangle of the visible part belongs to the framed mini map; the frameless copies show
  // the map without it.
  if (!(m->flags & kMiniMapNoFrame) && TheMapView) {
    const i16 rx = static_cast<i16>(TheMapView->scrollX / static_cast<i16>(kMiniMapScale));
    const i16 ry = static_cast<i16>(TheMapView->scrollY / static_cast<i16>(kMiniMapScale));
    m->miniCanvas_->SetColor(palette::kBlue);
    m->miniCanvas_->Rectangle(rx, ry, static_cast<i16>(rx + m->rectWidth),
                              static_cast<i16>(ry + m->rectHeight));
  }
  m->miniCanvas_->Unlock();
}

// Puts the rectangle's middle under the pointer, then holds it inside the mini map: with a
// rectangle 20 wide, x 50 gives a left edge of 40 and x 3 gives 0. SetScroll limits the scaled
// result once more.
void MiniMap::Recentre(i16 px, i16 py) {
  i16 rx = static_cast<i16>(px - rectWidth / 2), ry = static_cast<i16>(py - rectHeight / 2);
  if (rx < 0) rx = 0;
  if (ry < 0) ry = 0;
  if (rx + rectWidth >= width) rx = static_cast<i16>(width - rectWidth);
  if (ry + rectHeight >= height) ry = static_cast<i16>(height - rectHeight);
  if (TheMapView)
    TheMapView->SetScroll(static_cast<i16>(rx * static_cast<i16>(kMiniMapScale)),
                          static_cast<i16>(ry * static_cast<i16>(kMiniMapScale)));
  InvalidateMapViews();
}

u32 MiniMap::OnMessage(void* window, u32 message, WinParam, WinParam p2) {
  auto* m = static_cast<MiniMap*>(window);
  switch (MessageType(message)) {
    case MWM_LBUTTON_DOWN:
      if (CurrentScreen == Screen::kMain) {
        // With the focus locked, the drag goes on when the pointer leaves the mini map; Recentre
        // then stops at the edge.
        m->LockMouseFocus();
        m->dragging = 1;
        m->Recentre(PointX(p2), PointY(p2));
      } else {
        // From another screen a click aims the map first and then leads back to the main screen,
        // without starting a drag.
        m->Recentre(PointX(p2), PointY(p2));
        if (TheMapView) TheMapView->Show();
        OpenOfficeWindow(Screen::kMain);
      }
      return 1;
    case MWM_MOUSE_MOVE:
    case MWM_MOUSE_MOVE_OUTSIDE:
      if (m->dragging) m->Recentre(PointX(p2), PointY(p2));
      return 0;
    case MWM_LBUTTON_UP:
      if (m->dragging) {
        m->UnlockMouseFocus();
        m->dragging = 0;
      }
      return 0;
    // A release outside must end the drag as well, or the focus would stay locked and later moves
    // would go on scrolling.
    case MWM_LBUTTON_UP_OUTSIDE:
      m->UnlockMouseFocus();
      m->dragging = 0;
      return 1;
    default:
      return 0;
  }
}

void ShowMapView() {
  if (TheMapView) TheMapView->Show();
}

void HideMapView() {
  // A view already hidden is not hidden again.
  if (TheMapView && !TheMapView->hidden()) TheMapView->Hide(1);
}

// Gives the map's canvas if the map is a visible child of parent and its drawing fills the whole
// view. In the other cases null tells the caller not to count on that area being covered.
const Canvas* MapViewCoveredCanvas(const MWin* parent) {
  const MapView* map = TheMapView;
  if (!map || map->parent != parent || map->hidden() || !map->PaintsWholeView()) return nullptr;
  return map->viewCanvas();
}

void InvalidateMapView() {
  if (TheMapView) TheMapView->Invalidate();
}

void InvalidateMiniMap() {
  if (TheMiniMap) TheMiniMap->Invalidate();
}

void ScrollMapView(i16 dx, i16 dy) {
  if (TheMapView) TheMapView->ScrollBy(dx, dy);
}

// On false there is no map view, and *x and *y keep their old values.
bool MapViewScroll(i16* x, i16* y) {
  if (!TheMapView) return false;
  *x = TheMapView->scrollX;
  *y = TheMapView->scrollY;
  return true;
}

// Goes through SetScroll, so a position outside the map is brought back inside.
void SetMapViewScroll(i16 x, i16 y) {
  if (TheMapView) TheMapView->SetScroll(x, y);
}

// Without a map view no pick begins, and the caller is not told.
void StartMapPick(u32 kind, u32 targetValue, u32 handSlot, u32 cardId) {
  if (TheMapView) TheMapView->StartPick(kind, targetValue, handSlot, cardId);
}

void CancelMapPick() {
  if (TheMapView) TheMapView->CancelPick();
}

MapView* TestMapView() {
  return TheMapView;
}

MiniMap* TestMiniMap() {
  return TheMiniMap;
}
