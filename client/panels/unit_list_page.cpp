/*
 * Lists one company's sales executives or campaigns in the selected region, three rows at a time,
 * and lets the local player select, move or end their own units. The rows are not stored: owner,
 * kindMask and offset filter the region's linked unit list afresh on each paint or click.
 * Selection lives as a flag on the units themselves, while the page remembers the region and kind
 * it belongs to, and a move uses it up. Changes to the filter or the selection end in Refresh,
 * which recounts the rows and limits the offset before the repaint.
 */
#include "panels/unit_list_page.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "canvas/canvas.h"
#include "frame/format_number.h"

#include "controls/button.h"
#include "controls/scroll_bar.h"
#include "drawing/region_manager.h"
#include "frame/client_state.h"
#include "market/market.h"
#include "panels/panel_common.h"
#include "panels/side_panel.h"
#include "player/player.h"
#include "sprite/sprite_manager.h"
#include "tables/news_ticker.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "tables/world_views.h"
#include "widgets/control_table.h"
#include "widgets/status_displays.h"
#include "widgets/window_text.h"
#include "window/messages.h"
#include "world/unit.h"

namespace {

// The two kinds a list can show. SelectUnit masks a unit's flags with this to get the kind of the
// selection.
constexpr u16 kKinds = UnitFlag::kSalesExec | UnitFlag::kCampaign;

// One shared bit is enough for a match, so a mask of 0 lists nothing.
bool Listed(const Unit* u, u16 owner, u16 kindMask) {
  return u->owner == owner && (u->flags & kindMask);
}

// A region number outside the table gives an empty list, so the loops over it simply do not run.
Unit* RegionUnits(u8 region) {
  return region < kMirrorRegions ? plrPlayer.units[region] : nullptr;
}

// Together with FindNextUnit this walks the rows in the order of the region's list.
Unit* FirstListed(u8 region, u16 owner, u16 kindMask) {
  for (Unit* u = RegionUnits(region); u; u = u->nextInRegion)
    if (Listed(u, owner, kindMask)) return u;
  return nullptr;
}

// Both lookups wrap at kCompanySlots, so neither the owner nor the slot's colour can index past
// that count.
u8 OwnerColour(u16 owner) {
  return CompanyColourTable[ClientPlayerSlots[owner % kCompanySlots].colour % kCompanySlots];
}

// Needed after every change of the selected flags, as the map keeps its own markers. Before the
// map exists there is nothing to update.
void RecountMarkers(u8 region) {
  if (RegionMap && region != kNoneRegion)
    RegionMap->RecountUnitMarkers(region, plrPlayer.index, RegionUnits(region));
}

}  // namespace

// Starts after the given unit, not at it. Null in gives null out, so a walk may safely run past
// the end of the list.
Unit* FindNextUnit(const Unit* unit, u16 owner, u16 kindMask) {
  for (Unit* u = unit ? unit->nextInRegion : nullptr; u; u = u->nextInRegion)
    if (Listed(u, owner, kindMask)) return u;
  return nullptr;
}

// The buttons and the scroll bar must exist before the closing Show(0, 0), because its Refresh
// uses them all. The zero mask there keeps Show from selecting a unit.
UnitListPage::UnitListPage(MWin* panel, Canvas* target, MemManager*, SpriteManager* sprites)
    : MWin(panel), font(sprites) {
  FrameSidePage(this, panel, sprites);
  canvas = target;
  paint = &UnitListPage::Paint;
  callback = &UnitListPage::OnMessage;
  for (u16 r = 0; r < 3; ++r) {
    // The button's id is its row, which OnMessage relies on. Tops are at 5, 36 and 67, in step
    // with the 31-pixel rows of Paint.
    const ButtonSpec row[] = {{r, "Ende", 138, static_cast<i16>(5 + 31 * r), 52, 21,
                               &Books.buttons1, sprites::buttons1::kEnd,
                               sprites::buttons1::kEndPressed, &Font2Def, palette::kInk,
                               palette::kWhite, palette::kSlate}};
    MakeButtons(this, sprites, row, &endButtons[r]);
    endButtons[r]->Hide(0);
  }
  scroll = new ScrollBar(this, sprites, UnitListControl::kScroll);
  scroll->canvas = target;
  scroll->SetPosition(2, 3);
  scroll->SetSize(16, 96);
  if (Books.buttons1 != kNoSprite)
    scroll->SetSprites(static_cast<u8>(Books.buttons1), sprites::buttons1::kScrollUp,
                       sprites::buttons1::kScrollUpPressed, sprites::buttons1::kScrollDown,
                       sprites::buttons1::kScrollDownPressed, 0xFFFF);
  scroll->SetColors(palette::kLightGrey, palette::kMidGrey, palette::kGreyRamp + 10,
                    palette::kGreyRamp + 9);
  scroll->SetTextColors(palette::kInk, palette::kInk, palette::kDarkText, palette::kBlack);
  scroll->Hide(0);
  selectionRegion = kNoneRegion;
  selectionKind = 0;
  Show(0, 0);
  Invalidate();
}

// Buttons and scroll bar were created with this page as their parent, so they go with its children
// and need no delete of their own.
UnitListPage::~UnitListPage() {
  DeleteChildren();
}

// Opening the player's own list with nothing of that kind selected selects its first unit, so a
// move can follow at once. An existing selection is kept. The filter is set first because
// SelectUnit already refreshes with it.
void UnitListPage::Show(u16 mask, u16 company) {
  kindMask = mask;
  owner = company;
  if (company == plrPlayer.index && (mask & kKinds) && SelectedRegion != kNoneRegion) {
    bool anySelected = false;
    for (Unit* u = RegionUnits(SelectedRegion); u; u = u->nextInRegion)
      if (Listed(u, company, mask) && (u->flags & UnitFlag::kSelected)) anySelected = true;
    if (!anySelected)
      if (Unit* first = FirstListed(SelectedRegion, company, mask))
        SelectUnit(SelectedRegion, first, 1);
  }
  Refresh();
}

// Falls back in steps: the player's executives, the player's campaigns, then any company's
// executive, then any company's campaign. In the last two cases the owner changes to that of the
// unit found. If the region has no units, the page stays an empty campaign list of the player.
void UnitListPage::ShowUnitsOf(u16 player) {
  owner = player;
  kindMask = UnitFlag::kSalesExec;
  if (SelectedRegion == kNoneRegion) return;
  const u8 r = SelectedRegion;
  if (FirstListed(r, player, UnitFlag::kSalesExec)) {
    scroll->Hide(1);
  } else if (FirstListed(r, player, UnitFlag::kCampaign)) {
    kindMask = UnitFlag::kCampaign;
    scroll->MWin::Show();
  } else {
    const Unit* exec = nullptr;
    const Unit* campaign = nullptr;
    // Keeps the first unit of each kind in list order, whoever owns it; an executive wins over a
    // campaign even if it comes later.
    for (const Unit* u = RegionUnits(r); u; u = u->nextInRegion) {
      if (!exec && (u->flags & UnitFlag::kSalesExec)) exec = u;
      if (!campaign && (u->flags & UnitFlag::kCampaign)) campaign = u;
    }
    if (exec) {
      owner = exec->owner;
      scroll->Hide(1);
    } else if (campaign) {
      kindMask = UnitFlag::kCampaign;
      owner = campaign->owner;
      scroll->MWin::Show();
    } else {
      kindMask = UnitFlag::kCampaign;
    }
  }
  Refresh();
}

// Must run after the region, the filter or the unit list changes, since count and offset may no
// longer fit.
void UnitListPage::Refresh() {
  if (SelectedRegion == kNoneRegion) {
    count = 0;
    offset = 0;
  } else {
    count = 0;
    for (const Unit* u = RegionUnits(SelectedRegion); u; u = u->nextInRegion)
      if (Listed(u, owner, kindMask)) ++count;
    // Pulls the offset back so that the last rows fill the page: with 5 units an offset of 4
    // becomes 2, and with 3 or fewer it becomes 0.
    if (offset + 3 > count) offset = static_cast<i16>(count > 3 ? count - 3 : 0);
  }
  // Hides all three first, then shows one per occupied row, and only for the player's own
  // campaigns. Executives have no such button.
  for (Button* b : endButtons) b->Hide(0);
  if (kindMask == UnitFlag::kCampaign && owner == plrPlayer.index)
    for (i16 r = 0; r < count && r < 3; ++r) endButtons[r]->MWin::Show();
  scroll->SetCount(count >= 3 ? static_cast<u32>(count - 1) : 0);
  scroll->SetPos(static_cast<u32>(offset));
  InvalidateTree(0);
}

// A selection covers one region and one kind. Choosing a unit outside it drops the old selection
// first; within it, units add up. A select of 0 takes the unit out again.
void UnitListPage::SelectUnit(u8 region, Unit* unit, int select) {
  if (!unit) return;
  const u16 kind = unit->flags & kKinds;
  if (selectionRegion != region || selectionKind != kind) {
    // Has to come before the two assignments below, because ClearSelection resets both fields.
    if (selectionRegion != kNoneRegion) ClearSelection(selectionRegion);
    selectionRegion = region;
    selectionKind = kind;
  }
  if (select)
    unit->flags |= UnitFlag::kSelected;
  else
    unit->flags &= static_cast<u16>(~UnitFlag::kSelected);
  RecountMarkers(region);
  Refresh();
}

// Clears the flag on every unit of the region, whatever its kind or owner, so no stale mark
// survives.
void UnitListPage::ClearSelection(u8 region) {
  if (region == kNoneRegion) return;
  for (Unit* u = RegionUnits(region); u; u = u->nextInRegion)
    u->flags &= static_cast<u16>(~UnitFlag::kSelected);
  RecountMarkers(region);
  selectionRegion = kNoneRegion;
  selectionKind = 0;
  Refresh();
}

// Turns a visible row into a unit by skipping offset units and then row more: offset 2 and row 1
// give the fourth listed unit. Rows past the end give null, which callers must expect.
Unit* UnitListPage::RowUnit(u32 row) const {
  if (SelectedRegion == kNoneRegion || row >= 3) return nullptr;
  Unit* u = FirstListed(SelectedRegion, owner, kindMask);
  for (i16 i = 0; u && i < offset; ++i) u = FindNextUnit(u, owner, kindMask);
  for (u32 i = 0; u && i < row; ++i) u = FindNextUnit(u, owner, kindMask);
  return u;
}

namespace {

constexpr const char* kCannotGo = "Abgelehnt: Dorthin kann diese Einheit nicht ziehen.";

// "Ihr Vertreter ist", "Ihre Kampagnen sind", ... for `count` units of a kind.
std::string UnitsAre(u16 kind, std::size_t count) {
  if (kind & UnitFlag::kCampaign) return count > 1 ? "Ihre Kampagnen sind" : "Ihre Kampagne ist";
  return count > 1 ? "Ihre Vertreter sind" : "Ihr Vertreter ist";
}

}  // namespace

// Returns the reason a move is refused, or an empty string if it may go ahead. The selection is
// checked first, so a click with nothing selected gets that message whatever the target.
std::string UnitListPage::MoveRefusal(u8 target) const {
  const u8 from = selectionRegion;
  std::size_t selected = 0;
  // Counts flags instead of relying on selectionRegion, which stays set after the last unit is
  // deselected by a click.
  if (from != kNoneRegion)
    for (const Unit* u = RegionUnits(from); u; u = u->nextInRegion)
      selected += (u->flags & UnitFlag::kSelected) && u->owner == plrPlayer.index;
  // A sent move clears the selection, so a second click arrives with none. If units of the last
  // move are still travelling, the text says so instead of asking for a selection.
  if (selected == 0) {
    std::size_t onTheWay = 0;
    for (u32 id : lastMoved_) onTheWay += plrPlayer.FindTravellingUnit(id) != nullptr;
    if (onTheWay > 0)
      return UnitsAre(lastMovedKind_, onTheWay) +
             " schon unterwegs: nach der Ankunft neu anklicken.";
    return "Nichts gew\xE4hlt: erst Ihren Vertreter oder Ihre Kampagne anklicken.";
  }
  if (target == 0) return "Dort ist nur Wasser: Einheiten ziehen nur in Regionen an Land.";
  // Keeps both numbers in range before the name and the exploration state are looked up.
  if (target >= kMirrorRegions || from >= kMirrorRegions) return kCannotGo;
  const char* name = ClientRegionName(target);
  // A missing or empty name is replaced, so the sentences below still have a subject.
  const std::string region = name && *name ? name : "Diese Region";
  if (target == from) return UnitsAre(selectionKind, selected) + " schon in " + region + ".";
  if (!RegionRevealedTo(target, plrPlayer.index))
    return region + " ist noch nicht erkundet: erst die Region erkunden.";
  return {};
}

void UnitListPage::MoveSelectedUnitsTo(u8 target) {
  const u8 from = selectionRegion;
  const std::string refusal = MoveRefusal(target);
  if (!refusal.empty()) {
    ShowRefusal(refusal.c_str());
  } else {
    // Ids first: a move's reply can free or relink a copy while we walk.
    std::vector<u32> ids;
    for (const Unit* u = RegionUnits(from); u; u = u->nextInRegion)
      if ((u->flags & UnitFlag::kSelected) && u->owner == plrPlayer.index) ids.push_back(u->id);
    // Reset only once a move is accepted; a refused click leaves the list intact for the message
    // about travelling units.
    lastMoved_.clear();
    lastMovedKind_ = selectionKind;
    for (u32 id : ids) {
      // Searches again from the head for each id, since an earlier send may have changed the list.
      // A unit that has gone is skipped.
      Unit* u = RegionUnits(from);
      while (u && u->id != id) u = u->nextInRegion;
      if (!u) continue;
      // Cleared before sending, as the pointer may be dead afterwards. A unit whose move is not
      // sent therefore loses its selection too.
      u->flags &= static_cast<u16>(~UnitFlag::kSelected);
      // Copied now because the travel icon needs them after the send, when u must not be read any
      // more.
      const u16 unitOwner = u->owner, unitFlags = u->flags;
      // The icon travels only with a move that was sent.
      if (plrPlayer.SendMoveUnit(from, target, id, RegionMapWorld(), DayCounter)) {
        StartUnitTravel(unitOwner, unitFlags, id, from, target);
        lastMoved_.push_back(id);
      }
    }
    if (lastMoved_.empty()) ShowRefusal(kCannotGo);
    RecountMarkers(from);
    InvalidateMapViews();
  }
  Refresh();
}

// Other companies' units can be viewed but not selected.
void UnitListPage::ToggleRow(u32 row) {
  if (owner != plrPlayer.index) return;
  if (Unit* u = RowUnit(row)) SelectUnit(SelectedRegion, u, !(u->flags & UnitFlag::kSelected));
}

// The first visible row decides the layout. An executive there brings up its company's product
// data beside the icons; campaigns instead get two lines of text per row.
void UnitListPage::Paint(MWin* window) {
  auto* p = static_cast<UnitListPage*>(window);
  MWin::DefaultPaint(p);
  Unit* u = p->RowUnit(0);
  if (!u) return;
  const u8 colour = OwnerColour(u->owner);
  const char* company = ClientPlayerSlots[u->owner % kCompanySlots].companyName;
  if (u->flags & UnitFlag::kSalesExec) {
    const ProductDesign& d =
        u->owner == plrPlayer.index ? plrPlayer.design : plrPlayer.rivalDesigns[u->owner % 8];
    char text[32];
    DrawShadowText(p, p->font, &Font2Def, 45, 3, company, colour, palette::kInk);
    // Beside the own executives, their count and the next one's target
    // take the place of the product's name, which the player knows.
    if (u->owner == plrPlayer.index) {
      char count[64];
      SalesExecCountText(count, sizeof count);
      if (PrepareFont(p, p->font, &Font2Def))
        FitText(p->font, count, sizeof count, kSalesExecCountRoom);
      DrawShadowText(p, p->font, &Font2Def, 45, 15, count, colour, palette::kInk);
    } else {
      DrawShadowText(p, p->font, &Font2Def, 45, 15, d.name, colour, palette::kInk);
    }
    // Capped at the largest signed value, or a higher price would turn negative in the cast.
    FormatDollars(static_cast<i32>(d.price > 0x7FFFFFFFu ? 0x7FFFFFFFu : d.price), text, 0);
    DrawShadowText(p, p->font, &Font2Def, 150, 3, text, palette::kWhite, palette::kInk);
    for (int i = 0; i < 4; ++i)
      DrawShadowText(p, p->font, &Font2Def, 45, static_cast<i16>(29 + 14 * i), ComponentName(i),
                     palette::kWhite, palette::kInk);
    // Sits at 85, where a fifth step of the loop would put it, but stands apart because its value
    // is a bar and not a grade.
    DrawShadowText(p, p->font, &Font2Def, 45, 85, ComponentName(4), palette::kWhite, palette::kInk);
    // In the names' white: whatever the canvas drew last may be the panel's blue.
    for (int i = 0; i < 4; ++i)
      PanelText(p, p->font, &Font2Def, 125, static_cast<i16>(30 + 14 * i),
                GradeText(RateAgainstCompetitors(plrPlayer, kDesireTraitAttribute[i], u->owner)),
                palette::kWhite);
    // The fallback of 100 keeps the divisions below from dividing by zero when there is no market
    // or no maximum yet.
    const u32 scale = Market && Market->maximumQuality ? Market->maximumQuality : 100;
    const u32 q = d.quality;
    // Full quality is 70 pixels wide. Quality 50 of 100 gives 35 pixels, and its 500 per mille
    // falls in the amber range.
    const u32 w = q * 70 / scale;
    if (w > 0 && p->canvas) {
      const u32 v = q * 1000 / scale;
      const u8 start = v < 333   ? palette::kRedRamp + 2
                       : v < 666 ? palette::kAmberRamp + 2
                                 : palette::kLandRamp + 2;
      const ScreenPoint o = ScreenOrigin(p);
      // Twelve shades; the bar and its frame end inside the page.
      const i32 right = std::min<i32>(125 + static_cast<i32>(w > 70 ? 70 : w), p->width - 2);
      DrawColorBar(start, 12, 0, static_cast<i16>(o.x + 125), static_cast<i16>(o.y + 86),
                   static_cast<i16>(o.x + right), static_cast<i16>(o.y + 92), p->canvas);
    }
  }
  // PutSprite and DrawColorBar are given positions with the page's origin added, while the text
  // calls and PanelSpriteTinted get positions within the page.
  const ScreenPoint o = ScreenOrigin(p);
  for (int r = 0; r < 3 && u; ++r, u = FindNextUnit(u, p->owner, p->kindMask)) {
    const i16 y = static_cast<i16>(o.y + 3 + 31 * r);
    const u16 c = ClientPlayerSlots[u->owner % kCompanySlots].colour % kCompanySlots;
    const bool selected = u->flags & UnitFlag::kSelected;
    if (!p->spriteManager || Books.icons == kNoSprite) break;
    if (u->flags & UnitFlag::kSalesExec) {
      p->spriteManager->PutSprite(static_cast<i16>(o.x + 25), y, Books.icons,
                                  sprites::icons::SalesExec(c), 0, 0, nullptr);
      if (selected)
        p->spriteManager->PutSprite(static_cast<i16>(o.x + 25), y, Books.icons,
                                    sprites::icons::SalesExecSelected(c), 0, 0, nullptr);
      // An executive's row is only its icon; the text beside it was drawn above for the whole
      // page.
      continue;
    }
    const u32 m = UnitMedium(u);
    p->spriteManager->PutSprite(static_cast<i16>(o.x + 25), y, Books.icons,
                                sprites::icons::Campaign(m), 0, 0, nullptr);
    // Lays the owner's colour over the medium's icon. The selection mark follows, so that it ends
    // up on top.
    PanelSpriteTinted(p, Books.icons, sprites::icons::CampaignShape(m), 25,
                      static_cast<i16>(3 + 31 * r), OwnerColour(u->owner));
    if (selected)
      p->spriteManager->PutSprite(static_cast<i16>(o.x + 25), y, Books.icons,
                                  sprites::icons::CampaignSelected(m), 0, 0, nullptr);
    const u8 oc = OwnerColour(u->owner);
    DrawShadowText(p, p->font, &Font2Def, 45, static_cast<i16>(8 + 31 * r),
                   ClientPlayerSlots[u->owner % kCompanySlots].companyName, oc, palette::kInk);
    char target[48];
    // A negative campaign names the company it targets. Otherwise a focus below 4 names a product
    // component, and any other value means prestige.
    if (u->flags & UnitFlag::kNegative)
      std::snprintf(target, sizeof target, "vs. %s",
                    ClientPlayerSlots[UnitTargetCompany(u) % kCompanySlots].companyName);
    else if (UnitFocus(u) < 4)
      std::snprintf(target, sizeof target, "%s", ComponentName(UnitFocus(u)));
    else
      std::snprintf(target, sizeof target, "%s", "Prestige");
    DrawShadowText(p, p->font, &Font2Def, 45, static_cast<i16>(20 + 31 * r), target, oc,
                   palette::kInk);
  }
}

u32 UnitListPage::OnMessage(void* window, u32 message, WinParam p1, WinParam p2) {
  auto* p = static_cast<UnitListPage*>(window);
  switch (MessageType(message)) {
    case MWM_LBUTTON_CLICK: {
      // The click position is packed with x in the low 16 bits and y above them.
      const u32 x = p2 & 0xFFFF, y = p2 >> 16;
      // Only the icon column reacts. The test for y >= 6 also keeps the unsigned subtraction below
      // from wrapping.
      if (p->owner == plrPlayer.index && x >= 25 && x <= 40 && y >= 6) {
        const u32 row = (y - 6) / 31;
        // Ignores the gap between icons: y 40 is 3 pixels into row 1 and counts, while y 34 is 28
        // pixels into row 0 and does not.
        if ((y - 6) - 31 * row <= 25 && row < 3) p->ToggleRow(row);
      }
      return 1;
    }
    case MWM_BUTTON_CLICKED: {
      const u16 id = MessageId(message);
      // The id is a visible row, so RowUnit adds the scroll offset. The list is not altered here;
      // the request goes out through plrPlayer.
      if (id <= 2)
        if (Unit* u = p->RowUnit(id)) plrPlayer.SendRemoveUnit(u->region, u->id);
      return 0;
    }
    case MWM_SCROLL: {
      i16 off = p->offset;
      switch (p1) {
        case SCROLL_LINE_UP:
          if (off > 0) --off;
          break;
        case SCROLL_LINE_DOWN:
          if (off + 3 <= p->count) ++off;
          break;
        case SCROLL_PAGE_UP:
          off = static_cast<i16>(off > 3 ? off - 3 : 0);
          break;
        case SCROLL_PAGE_DOWN:
          // Steps by three but stops at the last full page: with 10 units, offset 2 goes to 5, and
          // offset 6 goes to 7.
          off = static_cast<i16>(off + 4 < p->count ? off + 3 : p->count > 3 ? p->count - 3 : 0);
          break;
        case SCROLL_THUMB_MOVED:
        case SCROLL_THUMB_RELEASED:
          off = static_cast<i16>(p2);
          break;
        default:
          break;
      }
      p->offset = off;
      p->scroll->SetPos(static_cast<u32>(off));
      p->InvalidateTree(0);
      return 0;
    }
    default:
      return 0;
  }
}
