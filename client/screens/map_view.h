// The window onto the world map: scrolled by the screen edges, the arrow
// keys, the mini map and the go-to actions; clicks select regions and
// units, a right click sends the selected units, and while a card waits for
// a target a click picks it.
#pragma once

#include <cstddef>
#include <vector>

#include "base/types.h"
#include "drawing/region_manager.h"
#include "font/font.h"
#include "frame/notices.h"
#include "window/mwin.h"

class MemManager;
class TargetPickBar;

constexpr i16 kMapViewWidth = 471;
constexpr i16 kMapViewHeight = 448;

// The card target kinds the map can pick.
namespace PickKind {
constexpr u32 kNone = 0;
constexpr u32 kOpponentOffice = 1;
constexpr u32 kOwnOffice = 2;
constexpr u32 kRegion = 4;
constexpr u32 kRegionForPlayer = 8;
constexpr u32 kOfficeOfPlayer = 10;
constexpr u32 kRegionForPlayer2 = 11;
constexpr u32 kSalesExec = 12;
constexpr u32 kCampaigns = 13;
}  // namespace PickKind

// The map mode's title, written by the region panel.
extern char MapModeTitle[64];
// The highlight argument of the map drawing, shared with the mini map.
extern u8 MapHighlight[256];

class MapView : public MWin {
 public:
  MapView(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~MapView() override;

  void SetScroll(i16 x, i16 y);
  void ScrollBy(i16 dx, i16 dy);
  void CenterOn(i16 x, i16 y);
  // A click's card target; true when the waiting card took it and was sent.
  bool PickCardTarget(u32 region, u32 b, u32 clickKind);
  // Starts a pick for a card (the card screen's line value goes with it).
  void StartPick(u32 kind, u32 targetValue, u32 handSlot, u32 cardId);
  void CancelPick();
  // True when its paint writes every pixel of its rectangle on the display:
  // the map's ground covers the view whole at this scroll.
  bool PaintsWholeView() const;
  const Canvas* viewCanvas() const { return viewCanvas_; }
  // The region under the pointer, whose name the map shows there; 0 none.
  u8 hoveredRegion() const { return hovered_; }

  i16 scrollX = 0, scrollY = 0;
  u32 pickMode = PickKind::kNone;
  u32 pickValue = 0, pickHandSlot = 7, pickCardId = 0;
  TargetPickBar* pickBar = nullptr;

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

 private:
  // The names of the regions under the pointer and selected, on the map.
  void PaintRegionNames();
  Canvas* viewCanvas_ = nullptr;
  Font font_;
  u8 hovered_ = 0;
  u32 shownUnexplored_ = 0xFFFFFFFF;
  i16 pointerX_ = 0, pointerY_ = 0;
  std::vector<MapRegionView> regions_;
  std::vector<MapTravelIcon> travel_;
  NoticeHandler<MapView> viewsChanged_;
};

class TargetPickBar : public MWin {
 public:
  TargetPickBar(MapView* view, Canvas* canvas, SpriteManager* sprites);
  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

 private:
  MapView* view_;
  Font font_;
};

class MiniMap : public MWin {
 public:
  // extraFlags kMiniMapNoFrame: the office window's copy without the frame.
  MiniMap(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites, u32 extraFlags);
  ~MiniMap() override;
  void SetPosition(i16 x, i16 y) override;
  void Invalidate() override;
  void AddOverlay(MiniMap* other);

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  u16 rectWidth = 22, rectHeight = 24;
  u32 dragging = 0;

 private:
  void Recentre(i16 x, i16 y);
  Canvas* miniCanvas_ = nullptr;
  MiniMap* overlays_ = nullptr;
  MiniMap* nextOverlay_ = nullptr;
  NoticeHandler<MiniMap> viewsChanged_;
};
constexpr u32 kMiniMapNoFrame = 0x10000;
// The map point of a region's office marker; false without the map.
[[nodiscard]] bool RegionMarkerPoint(u32 region, i16* x, i16* y);
// The line under the mini map: how many regions with buyers are left to
// explore.
void UnexploredText(u32 count, char* out, std::size_t size);
// The region a ticker line took the map to, while it stays selected; 0
// otherwise.
u8 ShownMarkedRegion();

// Told after a picked card target was sent (the card strip follows the hand).
extern void (*CardTargetSentHook)();

// What other modules ask of the running game's map view; each does nothing
// without it.
void ShowMapView();
// Hidden, when it shows.
void HideMapView();
void InvalidateMapView();
// The running game's mini map painted again; nothing without it.
void InvalidateMiniMap();
void ScrollMapView(i16 dx, i16 dy);
// Its scroll position, false without the view; set again (a loaded game's).
[[nodiscard]] bool MapViewScroll(i16* x, i16* y);
void SetMapViewScroll(i16 x, i16 y);
// A card's pick of its target on the map, started and cancelled.
void StartMapPick(u32 kind, u32 targetValue, u32 handSlot, u32 cardId);
void CancelMapPick();
// The view's canvas when the map shows as a child of `parent` and writes
// every pixel of it (its ground covers it whole); null otherwise.
[[nodiscard]] const Canvas* MapViewCoveredCanvas(const MWin* parent);
