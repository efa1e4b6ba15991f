/*
 * Holds nine page windows and shows at most one of them, chosen from SelectedRegion, whether that
 * region is revealed to the local player, and the stored page number. A button click arrives in
 * OnMessage, which hands the button's id to SetPage; this stores it and lets ShowPage choose the
 * page. ShowPage can be called again whenever the region changes, because the number is kept. The
 * helper functions give the pages their common frame and plain behaviour.
 */
#include "panels/side_panel.h"

#include <cstdio>

#include "canvas/canvas.h"
#include "font/wrap_text.h"
#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "panels/site_pages.h"
#include "panels/unit_list_page.h"
#include "player/player.h"
#include "sprite/sprite_manager.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "window/messages.h"

namespace {

// Positions in the pages array, not the page numbers of SidePage: sales data is number 3 but
// position 5. The constructor, the typed accessors and ShowPage share this order, and its nine
// entries match the size of the array.
enum PageIndex { kUnitList, kBuildSite, kAdjacency, kResearch, kInfo, kSales, kA, kB, kMarketer };

}  // namespace

// A target of 0 means that the highest number is reached. Otherwise the target is divided by 1000
// to give millions, with the rest dropped: 5000 reads "$5 Mio." and so does 5999. In the texts the
// letter c after an escaped umlaut is written as \x63, because a hex escape would otherwise
// swallow it as a further digit.
std::string SalesExecHint() {
  char count[128];
  const u32 target = NextSalesExecTarget();
  if (target == 0)
    std::snprintf(count, sizeof count, "Vertreter: %u, die H\xF6\x63hstzahl. ",
                  OwnSalesExecutives());
  else
    std::snprintf(count, sizeof count,
                  "Vertreter: %u. Der n\xE4\x63hste kommt mit $%u Mio. Umsatz im Jahr. ",
                  OwnSalesExecutives(), target / 1000);
  // The count takes the room of the line on hiring workers, which the
  // warning of a factory without workers gives where it matters.
  return std::string(count) +
         "Klicken Sie auf Ihren Vertreter, um ihn auszuw\xE4hlen. Rechtsklicken Sie auf eine "
         "erkundete Region, um ihn zu bewegen. Nur Vertreter bringen Reichweite.";
}

// Page constructors call this first and then set their own paint and callback. The page takes over
// the panel's canvas and lies at its origin; the panel is 129 high, so 28 pixels below the page
// stay free.
void FrameSidePage(MWin* page, MWin* panel, SpriteManager* sprites) {
  page->canvas = panel->canvas;
  page->spriteManager = sprites;
  page->SetPosition(0, 0);
  page->SetSize(193, 101);
  page->backgroundMode = kBackSprite;
  page->backgroundBook = Books.buttons03;
  page->backgroundSprite = sprites::buttons03::kPageBackground;
}

// Only the left click is matched, so the messages of child buttons get 0 here too.
u32 SidePanelPageCallback(void*, u32 message, WinParam, WinParam) {
  return MessageType(message) == MWM_LBUTTON_CLICK ? 1 : 0;
}

void PaintPlainWindow(MWin* window) {
  MWin::DefaultPaint(window);
}

// Creates the pages once and keeps them for the panel's lifetime; changing pages only shows and
// hides them.
SidePanel::SidePanel(MWin* parentWindow, Canvas* target, MemManager* memory, SpriteManager* sprites)
    : MWin(parentWindow) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(565, 232);
  SetSize(193, 129);
  backgroundMode = 0;
  paint = &PaintPlainWindow;
  callback = &SidePanel::OnMessage;
  pages[kUnitList] = new UnitListPage(this, target, memory, sprites);
  pages[kBuildSite] = new BuildSitePage(this, target, memory, sprites);
  pages[kAdjacency] = new AdjacencyPage(this, target, memory, sprites);
  pages[kResearch] = new ResearchRegionPage(this, target, memory, sprites);
  pages[kInfo] = new InfoTextPage(this, target, memory, sprites, " ");
  pages[kSales] = new SalesDataPage(this, target, memory, sprites);
  pages[kA] = new TwoButtonPage(this, target, sprites);
  pages[kB] = new TwoButtonPage(this, target, sprites);
  pages[kMarketer] = new InfoTextPage(this, target, memory, sprites, SalesExecHint().c_str());
  // Has to follow the creation of the pages, because ShowPage goes through the whole array without
  // a null check.
  SetPage(SidePage::kHint);
  Invalidate();
}

SidePanel::~SidePanel() {
  DeleteChildren();
}

// This and the accessors below cast without a check: they are right only as long as the
// constructor puts that type at that position.
UnitListPage* SidePanel::units() const {
  return static_cast<UnitListPage*>(pages[kUnitList]);
}
BuildSitePage* SidePanel::buildSite() const {
  return static_cast<BuildSitePage*>(pages[kBuildSite]);
}
AdjacencyPage* SidePanel::adjacency() const {
  return static_cast<AdjacencyPage*>(pages[kAdjacency]);
}
ResearchRegionPage* SidePanel::research() const {
  return static_cast<ResearchRegionPage*>(pages[kResearch]);
}
InfoTextPage* SidePanel::info() const {
  return static_cast<InfoTextPage*>(pages[kInfo]);
}
SalesDataPage* SidePanel::salesData() const {
  return static_cast<SalesDataPage*>(pages[kSales]);
}

// The region goes before the page number: with no region the info page shows, and with an
// unrevealed one the research page, whatever number is stored. The number itself is not changed,
// so the chosen page comes back when a revealed region is selected.
void SidePanel::ShowPage() {
  // Hides whatever was showing first, so the branches below need to show only their own page.
  for (MWin* p : pages)
    if (!p->hidden()) p->Hide(1);
  if (SelectedRegion == kNoneRegion) {
    pages[kInfo]->Show();
    return;
  }
  if (!RegionRevealedTo(SelectedRegion, plrPlayer.index)) {
    // Refreshed before it is shown, so the cost and time belong to the region selected now.
    research()->Refresh();
    pages[kResearch]->Show();
    return;
  }
  switch (page) {
    case SidePage::kBuildSite:
      // The office price is read anew each time the page comes up.
      buildSite()->SetPriceLabel();
      pages[kBuildSite]->Show();
      break;
    case SidePage::kAdjacency:
      pages[kAdjacency]->Show();
      break;
    case SidePage::kSalesData:
      pages[kSales]->Show();
      break;
    case SidePage::kOwnUnits:
      // Fills the list with the local player's units, whereas page 6 shows the same window with
      // the contents it already has.
      units()->ShowUnitsOf(plrPlayer.index);
      pages[kUnitList]->Show();
      break;
    case SidePage::kUnits:
      pages[kUnitList]->Show();
      break;
    case SidePage::kButtonsA:
      pages[kA]->Show();
      break;
    case SidePage::kButtonsB:
      pages[kB]->Show();
      break;
    case SidePage::kHint:
      // The count and the target move with each new executive.
      if (const std::string hint = SalesExecHint(); hint != shownHint_) {
        // Remembers the text so that the label is set again only when the hint has changed.
        shownHint_ = hint;
        static_cast<InfoTextPage*>(pages[kMarketer])->text->SetText(hint.c_str());
      }
      pages[kMarketer]->Show();
      break;
    // Number 5 and unknown numbers show no page over a revealed region.
    default:
      break;
  }
}

// The game menu needs a revealed region to be selected. Without one, number 5 just leads to the
// info or research page like the other numbers.
void SidePanel::SetPage(u16 number) {
  page = number;
  ShowPage();
  if (number == SidePage::kGameMenu && SelectedRegion != kNoneRegion &&
      RegionRevealedTo(SelectedRegion, plrPlayer.index))
    OpenGameMenu();
}

u32 SidePanel::OnMessage(void* window, u32 message, WinParam, WinParam) {
  auto* p = static_cast<SidePanel*>(window);
  switch (MessageType(message)) {
    case MWM_LBUTTON_CLICK:
      return 1;
    case MWM_BUTTON_CLICKED:
      // The button ids are the page numbers themselves: a button with id 2 opens the adjacency
      // page.
      p->SetPage(MessageId(message));
      return 1;
    default:
      return 0;
  }
}
