// Drawing of the world map and the mini map, hit testing and the unit
// marker counts.
#include <algorithm>
#include <cstdio>

#include "canvas/canvas.h"
#include "content/sprite_names.h"
#include "drawing/region_manager.h"
#include "palette/palette.h"
#include "sprite/sprite_display.h"
#include "sprite/sprite_manager.h"
#include "world/unit.h"

namespace {

// Stands for a dataset without a book. LoadBooks turns down book numbers from 255 up, so a loaded
// book can't carry this value.
constexpr u8 kUnsetBook = 255;
// The map pictures hold their place on the map as their hot spot. Put at minus the scroll with the
// hot spot added, a picture with hot spot (700, 400) lands at (400, 300) when the scroll is (300,
// 100). The travelling icons use the other mode, which sets the hot spot on the given point.
constexpr u32 kHotSpotAdd = 2;
constexpr u32 kHotSpotSubtract = 1;
constexpr u8 kSelectedEdge = palette::kSelectedEdge;

// A raised traveller flies the plane of its facing.
static_assert(sprites::icons20::kPlaneCount == sprites::icons::kTravellerCount);

// The ground image of a travel frame faces the other way.
u16 MirroredFrame(u16 frame) {
  using sprites::icons::Traveller;
  // Facing n becomes 8 - n, so 1 and 7, 2 and 6, 3 and 5 change places. 0 and 4 are their own
  // mirror images and pass through with frames of other kinds.
  switch (frame) {
    case Traveller(1):
      return Traveller(7);
    case Traveller(2):
      return Traveller(6);
    case Traveller(3):
      return Traveller(5);
    case Traveller(5):
      return Traveller(3);
    case Traveller(6):
      return Traveller(2);
    case Traveller(7):
      return Traveller(1);
    default:
      return frame;
  }
}

// The highest campaign medium of a player's units in a list; 0 when none.
u32 HighestMedium(const Unit* units, u16 owner) {
  u32 m = 0;
  for (const Unit* u = units; u; u = u->nextInRegion)
    if (u->owner == owner && (u->flags & UnitFlag::kCampaign)) m = std::max(m, UnitMedium(u));
  // The result picks one of the campaign pictures 0 to 2, so a higher medium is held at 2. A 0 can
  // mean a campaign of medium 0 as well as no campaign.
  return std::min<u32>(m, 2);
}

// The leading bytes of the map ground's key: which pixels it covers.
MapLayerKey GroundPlace(const Canvas* target, i16 scrollX, i16 scrollY) {
  // The key is compared as raw bytes, so DrawMap and MapCoversWhole must build this part with the
  // same fields, types and order. That is why both call this function.
  MapLayerKey key;
  key.Add(target), key.Add(i32{target->QueryWidth()}), key.Add(i32{target->QueryHeight()});
  key.Add(scrollX), key.Add(scrollY);
  return key;
}

}  // namespace

// Answers from the last DrawMap, without drawing: the place is built as DrawMap builds it and
// looked up in the ground layer. A null target gives false.
bool RegionManager::MapCoversWhole(const Canvas* target, i16 scrollX, i16 scrollY) const {
  return target && groundLayer.CoversWhole(GroundPlace(target, scrollX, scrollY));
}

// Gives a book the shades of one fill colour before its sprite is put. A colour without a shade
// palette of its own has index 0 in ColourShadeIndex and so takes the first palette, that of
// silver. Where the book already has a palette only the colours are copied into it. The change
// stays on the book until the next SetShade or RestoreGamePalette.
void RegionManager::SetShade(u16 book, u8 colour) {
  Palette* shade = ColourShadePalettes[ColourShadeIndex[colour]];
  if (!shade) return;
  Palette* own = sprites->book_palette(book);
  if (own)
    own->CopyPaletteColors(shade);
  else
    sprites->SetBookPalette(book, shade, 0, nullptr);
}

// Undoes SetShade once the regions are drawn. Otherwise the book would keep the fill of the last
// region, and AddLookKey, which reads the book's palette, would take that leftover into the next
// frame's key.
void RegionManager::RestoreGamePalette(u16 book) {
  Palette* own = sprites->book_palette(book);
  Palette* game = sprites->default_palette();
  if (own && game) own->CopyPaletteColors(game);
}

// Appends to the key what decides the colour of the drawn pixels. Whatever DrawMapGround or
// DrawMiniMapRegions comes to depend on must be added here or by their callers, or the layer goes
// on copying old pixels after it changes.
void RegionManager::AddLookKey(MapLayerKey* key, const Canvas* target, const u8 highlight[256],
                               std::initializer_list<MapDataset> books) const {
  // Gathered first and added in one step: the key is built every frame.
  u8 regions[3 * kMapRegionSlots];
  std::size_t n = 0;
  for (u32 r = 1; r < kMapRegionSlots; ++r) {
    const bool exists = RegionExists(r);
    // A region takes one byte when missing and three when it exists, so the buffer always
    // suffices. A missing region followed by a highlighted one of colour 40 gives 0, 1, 40, 1. The
    // highlight is cut to 0 or 1 because the drawing tests it only for zero, so a change from 1 to
    // 7 causes no redraw.
    regions[n++] = exists;
    if (!exists) continue;
    regions[n++] = FillColour(r);
    regions[n++] = highlight[r] != 0;
  }
  key->AddBytes(regions, n);
  // The shade palettes stay while the map does; they count their changes.
  for (const Palette* p : ColourShadePalettes) {
    // The pointer shows a palette that was replaced, the count one that was changed in place. A
    // null palette adds a count of 0.
    key->Add(p);
    key->Add(p ? p->QueryChanges() : u64{0});
  }
  // The game palette is copied anew for every frame: its colours, as the
  // sprites draw them, are the key.
  auto colours = [key](Palette* p) {
    const u16* pixels = PaletteDisplayPixels(p);
    // The presence byte comes first, so a palette without display pixels can't be mistaken for one
    // whose 512 bytes follow.
    key->Add(pixels != nullptr);
    if (pixels) key->AddBytes(pixels, 256 * sizeof(u16));
  };
  colours(sprites->default_palette());
  for (MapDataset d : books) {
    key->Add(datasetBook[d]);
    if (datasetBook[d] != kUnsetBook) colours(sprites->book_palette(datasetBook[d]));
  }
  // The edge colours as the target's SetColor takes them.
  Palette* edges = target->QueryColorPalette() ? target->QueryColorPalette() : DisplayPalette();
  // Add takes the array by reference, so the three colour bytes themselves go into the key. They
  // stay zero when there is no palette to ask.
  for (u8 c : {u8{0}, kSelectedEdge}) {
    u8 rgb[3] = {};
    if (edges) edges->QueryRGB(c, &rgb[0], &rgb[1], &rgb[2], 0);
    key->Add(rgb);
  }
}

// Draws the land region by region, then water and shore tile by tile over it. The layer may call
// this for its own canvases instead of the screen's, and twice in a row when it probes, so the
// result must depend only on the key DrawMap built and must not advance any state.
void RegionManager::DrawMapGround(Canvas* target, i16 scrollX, i16 scrollY,
                                  const u8 highlight[256]) {
  Canvas* previous = sprites->SetCanvas(target);
  const i32 viewW = target->QueryWidth();
  const i32 viewH = target->QueryHeight();
  const u8 regions = datasetBook[kMapRegions];
  if (regions != kUnsetBook) {
    for (u32 r = 1; r < kMapRegionSlots; ++r) {
      if (!RegionExists(r)) continue;
      SetShade(regions, FillColour(r));
      sprites->PutSprite(static_cast<i16>(-scrollX), static_cast<i16>(-scrollY), regions,
                         static_cast<u16>(r), kHotSpotAdd, 0, nullptr);
      // The highlight and shadow pictures are both drawn in the canvas's current colour, so one
      // call serves the two.
      target->SetColor(highlight[r] ? kSelectedEdge : palette::kBlack);
      for (MapDataset d : {kMapHighlights, kMapShadows})
        if (datasetBook[d] != kUnsetBook)
          sprites->PutSpriteColored(static_cast<i16>(-scrollX), static_cast<i16>(-scrollY),
                                    datasetBook[d], static_cast<u16>(r), kHotSpotAdd, 0, nullptr);
    }
    RestoreGamePalette(regions);
  }
  const u8 water = datasetBook[kMapWater];
  const u8 shore = datasetBook[kMapShore];
  if (water != kUnsetBook || shore != kUnsetBook) {
    // Only tiles that can touch the view are put. With scrollX 300 and a view 640 wide, columns
    // 300 / 128 = 2 to 940 / 128 = 7 are drawn. The cast keeps the division signed: a scroll of
    // -200 gives -1, raised to 0, where an unsigned division would give a huge first column and no
    // tiles.
    const i32 c0 = std::max<i32>(0, scrollX / static_cast<i32>(kMapTileSize));
    const i32 c1 = std::min<i32>(kMapTileColumns - 1, (scrollX + viewW) / kMapTileSize);
    const i32 r0 = std::max<i32>(0, scrollY / static_cast<i32>(kMapTileSize));
    const i32 r1 = std::min<i32>(kMapTileRows - 1, (scrollY + viewH) / kMapTileSize);
    for (i32 row = r0; row <= r1; ++row)
      for (i32 col = c0; col <= c1; ++col) {
        // Tiles are numbered row by row, 28 to a row: row 2, column 3 is sprite 59. Each carries
        // its map position in its hot spot, so the put position is the same for all of them.
        const u16 t = static_cast<u16>(row * kMapTileColumns + col);
        if (water != kUnsetBook && waterTile)
          sprites->PutSpriteTextured(static_cast<i16>(-scrollX), static_cast<i16>(-scrollY), water,
                                     t, scrollX, scrollY, 0, 0, kWaterTileSize, kWaterTileSize,
                                     waterTile, kHotSpotAdd);
        // The shore goes over the water of the same tile, so this order must stay.
        if (shore != kUnsetBook)
          sprites->PutSprite(static_cast<i16>(-scrollX), static_cast<i16>(-scrollY), shore, t,
                             kHotSpotAdd, 0, nullptr);
      }
  }
  sprites->SetCanvas(previous);
}

// Draws a frame from the bottom up: the ground through its layer, the markers, the travellers'
// ground images, then the raised planes. Only the ground is kept between frames. The rest is drawn
// each time, so the blink, the units and the travellers need no place in the key.
void RegionManager::DrawMap(Canvas* target, i16 scrollX, i16 scrollY, const u8 highlight[256],
                            const MapDrawInput& input) {
  if (!sprites || !target) return;
  Canvas* previous = sprites->SetCanvas(target);
  // Runs through 0 to 5, one step for each drawn frame and not by the clock. It picks the frame of
  // the waving flags.
  blink = blink >= 5 ? 0 : blink + 1;
  const i32 viewW = target->QueryWidth();
  const i32 viewH = target->QueryHeight();
  MapLayerKey key = GroundPlace(target, scrollX, scrollY);
  // What is added up to here is the place, what follows is the look. The water frame is added
  // below, so moving water redraws the layer without counting as a new place.
  const std::size_t place = key.size();
  AddLookKey(&key, target, highlight,
             {kMapRegions, kMapHighlights, kMapShadows, kMapWater, kMapShore});
  key.Add(waterTile), key.Add(waterFrame);
  groundLayer.Show(target, key, place,
                   [&](Canvas* c) { DrawMapGround(c, scrollX, scrollY, highlight); });
  // The target's colour as the drawing of the edges leaves it.
  if (datasetBook[kMapRegions] != kUnsetBook)
    for (u32 r = kMapRegionSlots - 1; r >= 1; --r)
      if (RegionExists(r)) {
        // DrawMapGround goes through the regions upward, so the highest existing one sets the
        // colour last. When the layer was copied or drawn on its own canvas the target never
        // received that colour, so it is set here.
        target->SetColor(highlight[r] ? kSelectedEdge : 0);
        break;
      }
  if (iconBook != 0xFFFF) DrawMarkers(scrollX, scrollY, viewW, viewH, input);
  if (iconBook != 0xFFFF) {
    for (const MapTravelIcon& icon : input.travel) {
      if (icon.flags & 4) continue;
      sprites->PutSprite(static_cast<i16>(icon.x - scrollX), static_cast<i16>(icon.y - scrollY),
                         iconBook, MirroredFrame(icon.frame), kHotSpotSubtract, 0, nullptr);
    }
    if (icons20Book != 0xFFFF)
      for (const MapTravelIcon& icon : input.travel) {
        // Frames below the first traveller have no plane, and the subtraction below would leave
        // the range. The height moves the plane left and up alike: at x 500, scroll 300 and height
        // 12 it is put at 188, its ground image at 200.
        if (!(icon.flags & 1) || icon.frame < sprites::icons::Traveller(0)) continue;
        sprites->PutSprite(static_cast<i16>(icon.x - scrollX - icon.height),
                           static_cast<i16>(icon.y - scrollY - icon.height), icons20Book,
                           sprites::icons20::Plane(icon.frame - sprites::icons::Traveller(0)),
                           kHotSpotSubtract, 0, nullptr);
      }
  }
  sprites->SetCanvas(previous);
}

void RegionManager::DrawMarkers(i16 scrollX, i16 scrollY, i32 viewW, i32 viewH,
                                const MapDrawInput& input) {
  // The sprite manager hands out its canvas only in exchange for another, so null is swapped in
  // and the canvas put straight back. It is the target DrawMap has set, and the sprites below rely
  // on it.
  Canvas* canvas = sprites->SetCanvas(nullptr);
  sprites->SetCanvas(canvas);
  const u16 local = input.localPlayer;
  auto flag = [&](i32 x, i32 y, u8 colour) {
    sprites->PutSprite(static_cast<i16>(x), static_cast<i16>(y), iconBook,
                       sprites::icons::Flag(blink), 0, 0, nullptr);
    canvas->SetColor(colour);
    sprites->PutSpriteColored(static_cast<i16>(x), static_cast<i16>(y), iconBook,
                              sprites::icons::FlagShape(blink), 0, 0, nullptr);
  };
  for (u32 r = 1; r < kMapRegionSlots; ++r) {
    if (!RegionExists(r) || r >= input.regions.size()) continue;
    const MapRegionView& view = input.regions[r];
    // The test of the local player comes first because the mask has bits for players 0 to 7 only.
    // A region not revealed to that player shows no markers, whatever its words hold.
    if (local > 7 || !(view.revealed & (1u << local))) continue;
    const u32 word = markerWord[r * 10];
    // Five resource centre bits, 24 to 28 of the flags: 0x04000000 gives 4, which is centre k = 2
    // below.
    const u32 centres = (view.flags >> 24) & 0x1F;
    i32 x = world.MarkerX(r, 0) - scrollX;
    i32 y = world.MarkerY(r, 0) - scrollY;
    // The slot 0 marker is taken as 64 by 32 pixels and left out when none of them is in view; at
    // x = -63 its last column still shows. The test covers slot 0 alone, and the unit slots below
    // are put without it.
    if ((word || centres) && x < viewW && y < viewH && x + 63 >= 0 && y + 31 >= 0) {
      bool flagged = false;
      // Each rival office moves its flag 8 pixels on: the word 0x05 puts flags at x + 8 and x +
      // 24, and the own office's flag goes at x.
      for (u32 i = 0; i < 7; ++i)
        if (word & (1u << i)) {
          flag(x + 8 + 8 * static_cast<i32>(i), y, input.rivalColours ? input.rivalColours[i] : 0);
          flagged = true;
        }
      if (word & MarkerBit::kOwnOffice) {
        flag(x, y, input.ownColour);
        const u16 icon = view.ownOfficeLevel < 2    ? sprites::icons::kOwnOffice0
                         : view.ownOfficeLevel == 2 ? sprites::icons::kOwnOffice1
                                                    : sprites::icons::kOwnOffice2;
        sprites->PutSprite(static_cast<i16>(x), static_cast<i16>(y), iconBook, icon, 0, 0, nullptr);
        flagged = true;
      }
      // At most one centre is shown: the sales centre before the economic centre, and that before
      // the lowest resource centre bit. Each has a second picture for use beside flags, so flagged
      // must be settled first.
      i32 state = -1;
      if (word & MarkerBit::kSalesCentre)
        state = flagged ? sprites::icons::kFlaggedSalesCentre : sprites::icons::kSalesCentre;
      else if (word & MarkerBit::kEconomicCentre)
        state = flagged ? sprites::icons::kFlaggedEconomicCentre : sprites::icons::kEconomicCentre;
      else
        for (u32 k = 0; k < 5; ++k)
          if (centres & (1u << k)) {
            state = flagged ? sprites::icons::FlaggedResourceCentre(k)
                            : sprites::icons::ResourceCentre(k);
            break;
          }
      if (state >= 0)
        sprites->PutSprite(static_cast<i16>(x), static_cast<i16>(y), iconBook,
                           static_cast<u16>(state), 0, 0, nullptr);
    }
    for (u32 s = 1; s < 10; ++s) {
      const u32 w = markerWord[r * 10 + s];
      if (!w) continue;
      x = world.MarkerX(r, s) - scrollX;
      y = world.MarkerY(r, s) - scrollY;
      const bool selected = selectedMask[r] & (1u << s);
      if (s == 1) {
        const u32 colourIndex = input.slotColour && local < 8 ? input.slotColour[local] : 0;
        sprites->PutSprite(static_cast<i16>(x + 8), static_cast<i16>(y), iconBook,
                           sprites::icons::SalesExec(colourIndex), 0, 0, nullptr);
        if (selected)
          sprites->PutSprite(static_cast<i16>(x + 8), static_cast<i16>(y), iconBook,
                             sprites::icons::SalesExecSelected(colourIndex), 0, 0, nullptr);
        DrawCount(canvas, x + 23, y + 27, w);
      } else if (s == 2) {
        const u32 medium = HighestMedium(view.units, local);
        sprites->PutSprite(static_cast<i16>(x + 8), static_cast<i16>(y), iconBook,
                           sprites::icons::Campaign(medium), 0, 0, nullptr);
        canvas->SetColor(input.ownColour);
        sprites->PutSpriteColored(static_cast<i16>(x + 8), static_cast<i16>(y), iconBook,
                                  sprites::icons::CampaignShape(medium), 0, 0, nullptr);
        if (selected)
          sprites->PutSprite(static_cast<i16>(x + 8), static_cast<i16>(y), iconBook,
                             sprites::icons::CampaignSelected(medium), 0, 0, nullptr);
        DrawCount(canvas, x + 23, y + 27, w);
      } else {
        // Slots 3 to 9 are the other players in order with the local one left out. For local
        // player 2, slots 3, 4 and 5 belong to players 0, 1 and 3.
        const u16 p = UnitMarkerOwner(static_cast<u16>(s), local);
        if (p > 7) continue;
        // A rival's word holds two counts, as RecountUnitMarkers packs them: 0x00020003 is two
        // sales executives and three campaigns. They are drawn side by side, the campaigns 16
        // pixels to the right.
        if (w >> 16) {
          const u32 colour = input.slotColour ? input.slotColour[p] : 0;
          if (sprites::icons::SalesExec(colour) < 200) {
            sprites->PutSprite(static_cast<i16>(x), static_cast<i16>(y), iconBook,
                               sprites::icons::SalesExec(colour), 0, 0, nullptr);
            if (selected)
              sprites->PutSprite(static_cast<i16>(x), static_cast<i16>(y), iconBook,
                                 sprites::icons::SalesExecSelected(colour), 0, 0, nullptr);
            DrawCount(canvas, x + 7, y + 11, w >> 16);
          }
        }
        if (w & 0xFFFF) {
          const u32 medium = HighestMedium(view.units, p);
          sprites->PutSprite(static_cast<i16>(x + 16), static_cast<i16>(y), iconBook,
                             sprites::icons::Campaign(medium), 0, 0, nullptr);
          // rivalColours follows the order of the rivals, slotColour the player number. For local
          // player 2, slot 5 reads rivalColours[2] but slotColour[3].
          canvas->SetColor(input.rivalColours ? input.rivalColours[s - 3] : 0);
          sprites->PutSpriteColored(static_cast<i16>(x + 16), static_cast<i16>(y), iconBook,
                                    sprites::icons::CampaignShape(medium), 0, 0, nullptr);
          if (selected)
            sprites->PutSprite(static_cast<i16>(x + 16), static_cast<i16>(y), iconBook,
                               sprites::icons::CampaignSelected(medium), 0, 0, nullptr);
          DrawCount(canvas, x + 23, y + 27, w & 0xFFFF);
        }
      }
    }
  }
}

void RegionManager::DrawCount(Canvas* canvas, i32 x, i32 y, u32 count) {
  // A single unit is told by its icon, so numbers start at 2. The buffer holds the ten digits of
  // the largest u32 and the end mark. White stays set on the canvas, so callers set their colour
  // again before the next coloured sprite.
  if (count <= 1 || !countFont.active()) return;
  char text[12];
  std::snprintf(text, sizeof text, "%u", count);
  canvas->SetColor(palette::kWhite);
  countFont.PutString(static_cast<i16>(x), static_cast<i16>(y), text, 0);
}

// Unlike on the large map, the edge pictures are shaded in the region's fill and drawn as they
// are, and only a highlighted region has them in the selected edge colour. The caller has checked
// that the region book is loaded; the edge books may be missing.
void RegionManager::DrawMiniMapRegions(Canvas* target, const u8 highlight[256]) {
  const u8 regions = datasetBook[kMiniMapRegions];
  Canvas* previous = sprites->SetCanvas(target);
  const u8 edges[2] = {datasetBook[kMiniMapHighlights], datasetBook[kMiniMapShadows]};
  for (u32 r = 1; r < kMapRegionSlots; ++r) {
    if (!RegionExists(r)) continue;
    const u8 colour = FillColour(r);
    SetShade(regions, colour);
    for (u8 e : edges)
      if (e != kUnsetBook) SetShade(e, colour);
    sprites->PutSprite(0, 0, regions, static_cast<u16>(r), kHotSpotAdd, 0, nullptr);
    target->SetColor(kSelectedEdge);
    for (u8 e : edges) {
      if (e == kUnsetBook) continue;
      if (highlight[r])
        sprites->PutSpriteColored(0, 0, e, static_cast<u16>(r), kHotSpotAdd, 0, nullptr);
      else
        sprites->PutSprite(0, 0, e, static_cast<u16>(r), kHotSpotAdd, 0, nullptr);
    }
  }
  RestoreGamePalette(regions);
  sprites->SetCanvas(previous);
}

void RegionManager::DrawMiniMap(Canvas* target, const u8 highlight[256], std::optional<u32> fill) {
  if (!target) return;
  if (!sprites || datasetBook[kMiniMapRegions] == kUnsetBook) {
    // Without regions to draw the fill is still owed to the caller, who leaves the clearing of the
    // target to this method.
    if (fill) target->Fill(*fill);
    return;
  }
  MapLayerKey key;
  key.Add(target), key.Add(target->QueryWidth()), key.Add(target->QueryHeight());
  // The fill decides which pixels the layer covers: a part of the place.
  key.Add(fill.has_value()), key.Add(fill.value_or(0));
  const std::size_t place = key.size();
  AddLookKey(&key, target, highlight, {kMiniMapRegions, kMiniMapHighlights, kMiniMapShadows});
  miniLayer.Show(target, key, place, [&](Canvas* c) {
    if (fill) c->Fill(*fill);
    DrawMiniMapRegions(c, highlight);
  });
  for (u32 r = 1; r < kMapRegionSlots; ++r)
    if (RegionExists(r)) {
      // As in DrawMap, the target is left with the colour the drawing sets, which a copy would not
      // do. It is the same for every region, so the first existing one settles it.
      target->SetColor(kSelectedEdge);
      break;
    }
}

u32 RegionManager::HitTest(i16 scrollX, i16 scrollY, i16 x, i16 y, u8* region, u32* reserved,
                           u32* slot, u8* rightHalf) {
  *rightHalf = 0;
  *reserved = 0;
  // Tests are made in map coordinates, where the hot spots and marker points are given: x 100 at
  // scroll 300 is map column 400.
  const i32 mx = x + scrollX;
  const i32 my = y + scrollY;
  u8 found = 0;
  bool marker = false;
  u8 markerRegion = 0;
  u32 markerSlot = 0;
  const u8 book = datasetBook[kMapRegions];
  // No region ends the search, so where several match, the last one wins. Without the region book
  // nothing is hit, markers included.
  for (u32 r = 1; r < kMapRegionSlots && book != kUnsetBook && sprites; ++r) {
    if (!RegionExists(r)) continue;
    u16 w = 0, h = 0;
    i16 hx = 0, hy = 0;
    sprites->QuerySpriteInfo(book, static_cast<u16>(r), &w, &h, &hx, &hy);
    // A point outside the box of the region's picture passes over the region's markers too. Inside
    // it the sprite's pixels decide, as the boxes of neighbours may overlap.
    if (mx < hx || my < hy || mx >= hx + w || my >= hy + h) continue;
    if (sprites->HitTest(mx - hx, my - hy, book, static_cast<u16>(r), 0) == 1)
      found = static_cast<u8>(r);
    const i32 ox = world.MarkerX(r, 0), oy = world.MarkerY(r, 0);
    if ((markerWord[r * 10] & MarkerBit::kOwnOffice) && mx >= ox && mx < ox + 64 && my >= oy &&
        my < oy + 32) {
      marker = true;
      markerRegion = static_cast<u8>(r);
      markerSlot = 0;
    }
    // Later slots replace earlier ones, in keeping with DrawMarkers, which draws them later and so
    // on top.
    for (u32 s = 1; s < 10; ++s) {
      if (!markerWord[r * 10 + s]) continue;
      const i32 sx = world.MarkerX(r, s), sy = world.MarkerY(r, s);
      if (mx < sx || mx >= sx + 32 || my < sy || my >= sy + 32) continue;
      marker = true;
      markerRegion = static_cast<u8>(r);
      markerSlot = s;
      *rightHalf = mx > sx + 16 ? 1 : 0;
    }
  }
  // A marker goes before the land beneath it, and the region returned is the marker's, which may
  // differ from the one whose pixel was hit.
  if (marker) {
    *region = markerRegion;
    *slot = markerSlot;
    return 1;
  }
  *region = found;
  *slot = 0;
  return 0;
}

// Counts the units of one region afresh from its list. Slot 0, the offices and centres, is not
// touched, as it doesn't come from units. Words and selection are cleared first, so an empty list
// leaves no unit markers.
void RegionManager::RecountUnitMarkers(u8 region, u16 localPlayer, const Unit* first) {
  if (region >= 100) return;
  for (u32 s = 1; s < 10; ++s) markerWord[region * 10 + s] = 0;
  selectedMask[region] = 0;
  for (const Unit* u = first; u; u = u->nextInRegion) {
    const u8 s = UnitMarkerSlot(u->owner, localPlayer, u->flags);
    if (s == 0) continue;
    u32& w = markerWord[region * 10 + s];
    // The player's own executives and campaigns have a slot each and count by 1. A rival has one
    // slot for both, so executives count in the upper 16 bits: two of them and three campaigns
    // make 0x20003.
    if (u->flags & UnitFlag::kSalesExec)
      w += s >= 3 ? 0x10000u : 1u;
    else if (u->flags & UnitFlag::kCampaign)
      w += 1;
    // One bit serves the whole slot, so a selected rival unit marks both of that rival's icons as
    // selected.
    if (u->flags & UnitFlag::kSelected) selectedMask[region] |= static_cast<u16>(1u << s);
  }
}
