// The drawing of the chosen world's map: the world map and the mini map
// from the map library's nine sprite books, the shade palettes of the
// region fills, the water, the unit markers and their counts, and hit
// testing. The map's data (regions, steps, marker points) is the Core's
// WorldMap, which this object loads beside its books and hands the Core.
//
// Built from the map library "<world>.QMP": nine sprite books and the data
// blocks of WorldMap. Any failure leaves a valid object with no regions
// (World().RegionCount() 0) and cleared tables; the library's blocks are
// withdrawn on every path.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>

#include "base/types.h"
#include "content/sprite_names.h"
#include "drawing/map_layer.h"
#include "font/font.h"
#include "map/world_map.h"
#include "platform/file.h"

class Canvas;
class DiskData;
class Library;
class MemManager;
class Palette;
class SpriteManager;
struct Unit;

constexpr u32 kMapWidth = 3510;
constexpr u32 kMapHeight = 2196;
constexpr u32 kMiniMapScale = 18;
constexpr u32 kMapTileSize = 128;
constexpr u32 kMapTileColumns = 28;
constexpr u32 kMapTileRows = 18;
constexpr u32 kWaterFrames = 15;
constexpr u32 kWaterTileSize = 64;

// The nine map datasets in load order; the first six are required.
enum MapDataset : u32 {
  kMapRegions,
  kMapHighlights,
  kMapShadows,
  kMiniMapRegions,
  kMiniMapHighlights,
  kMiniMapShadows,
  kMapWater,
  kMiniMapWater,
  kMapShore,
  kMapDatasetCount
};
extern const char* const kMapDatasetNames[kMapDatasetCount];

// Slot-0 marker word bits.
namespace MarkerBit {
constexpr u32 kRivalOffices = 0x7F;  // bit i: the i-th other player
constexpr u32 kOwnOffice = 0xF80;    // bits 7..11
constexpr u32 kSalesCentre = 0x1000;
constexpr u32 kEconomicCentre = 0x2000;
}  // namespace MarkerBit

// What the map drawing needs of the client for one region.
struct MapRegionView {
  u32 flags = 0;                // RegionFlags
  u8 revealed = 0;              // bit p: revealed to player p
  u8 ownOfficeLevel = 0;        // highest building level of the local office
  const Unit* units = nullptr;  // the client's units standing in the region
};

// A travelling icon (flags: 1 raised, 4 hidden).
struct MapTravelIcon {
  i16 x = 0, y = 0;
  u16 frame = sprites::icons::Traveller(0);
  u16 flags = 0;
  i16 height = 0;
};

struct MapDrawInput {
  std::span<const MapRegionView> regions;  // index by region, 0..RegionCount
  u16 localPlayer = 0;
  const u8* rivalColours = nullptr;  // 7 entries
  u8 ownColour = palette::kSilver;
  const u8* slotColour = nullptr;  // PlayerSlot colour byte of each player, 8 entries
  std::span<const MapTravelIcon> travel;
};

class RegionManager {
 public:
  // Loads "<worldName>.QMP"; never fails (a failed load leaves no regions).
  RegionManager(SpriteManager* sprites, MemManager* memory, DiskData* disk, Library* library,
                const char* worldName);
  // The same map from data blocks held elsewhere (the pictures come from the
  // books the library has registered, when it has them), checked as a file's.
  RegionManager(SpriteManager* sprites, MemManager* memory, Library* library,
                const MapBlockSource& blocks);
  ~RegionManager();
  RegionManager(const RegionManager&) = delete;
  RegionManager& operator=(const RegionManager&) = delete;

  // The map's data, as the Core reads it.
  const WorldMap& World() const { return world; }
  WorldMap* CoreView() { return &world; }
  bool Loaded() const { return world.Loaded(); }

  u32 GetUnitMarker(u8 region, u8 slot) const;
  void SetUnitMarker(u8 region, u8 slot, u32 word);
  void MaskUnitMarker(u8 region, u8 slot, u32 bits, u32 keep);
  static u8 UnitMarkerSlot(u16 owner, u16 localPlayer, u16 unitFlags);
  static u16 UnitMarkerOwner(u16 slot, u16 localPlayer);
  void RecountUnitMarkers(u8 region, u16 localPlayer, const Unit* first);
  u16 SelectedMask(u8 region) const { return region < 100 ? selectedMask[region] : 0; }

  // 1 with the marker's region and slot, else 0 with the region (0 water).
  u32 HitTest(i16 scrollX, i16 scrollY, i16 x, i16 y, u8* region, u32* reserved, u32* slot,
              u8* rightHalf);

  void DrawMap(Canvas* target, i16 scrollX, i16 scrollY, const u8 highlight[256],
               const MapDrawInput& input);
  // With a fill, the target is filled with it first (Canvas::Fill), and the
  // mini map's layer keeps the fill with the regions, so that a frame
  // copies it whole rather than filling and copying what the regions cover.
  void DrawMiniMap(Canvas* target, const u8 highlight[256], std::optional<u32> fill = std::nullopt);
  // True when the map drawn on target at this scroll writes every pixel of
  // it, as the last drawing there found.
  bool MapCoversWhole(const Canvas* target, i16 scrollX, i16 scrollY) const;
  // The 1024 x 64 16-bit water strip decoded from "ocean.tga" (not owned;
  // null draws no water).
  void SetWaterStrip(Canvas* strip);
  void AnimateWater();
  // The font of the unit counts (the game's third font); none: no counts.
  void SetCountFont(const _FontDef* def) { countFont.ActivateFont(def, 1); }
  // The game's "Icons" and "Icons20" books (kNoSprite: markers not drawn).
  void SetIconBooks(u16 icons, u16 icons20) {
    iconBook = icons;
    icons20Book = icons20;
  }

  u8 DatasetBook(MapDataset d) const { return datasetBook[d]; }
  // Holds this map's books past its end for the next map of the same file
  // (ReleaseKeptMapBooks lets them go); nothing for a map not made from one.
  void KeepBooks() const;
  i16 WaterFrame() const { return waterFrame; }

  // Public like the record it stands for: the overlays write regionColour.
  u8 regionColour[256];
  u8 lightColourOf[256];
  u8 darkColourOf[256];

 private:
  void InitTables();
  [[nodiscard]] bool LoadMapLib(const char* fileName);
  [[nodiscard]] bool LoadBooks();
  void ReleaseBooks();
  void ClearTables();
  // The boxes of the region pictures, for the Core's distances.
  void TakeRegionBoxes();
  void BuildShadePalettes();
  void SetShade(u16 book, u8 colour);
  void RestoreGamePalette(u16 book);
  u8 FillColour(u32 r) const { return regionColour[r] ? regionColour[r] : palette::kRegionFill; }
  void DrawMarkers(i16 scrollX, i16 scrollY, i32 viewW, i32 viewH, const MapDrawInput& input);
  // The land, its edges, the water and the shore of the map view.
  void DrawMapGround(Canvas* target, i16 scrollX, i16 scrollY, const u8 highlight[256]);
  void DrawMiniMapRegions(Canvas* target, const u8 highlight[256]);
  bool RegionExists(u32 r) const { return world.RegionExists(r); }
  // What the regions' pixels are drawn from, beside the place and the water.
  void AddLookKey(MapLayerKey* key, const Canvas* target, const u8 highlight[256],
                  std::initializer_list<MapDataset> books) const;
  void DrawCount(Canvas* canvas, i32 x, i32 y, u32 count);

  SpriteManager* sprites;
  MemManager* memory;
  Library* library;
  WorldMap world;
  u8 datasetBook[kMapDatasetCount];
  u32 markerWord[1000];
  u16 selectedMask[100];
  Font countFont;
  i16 waterFrame = 0;
  u32 waterTicks = 0;
  u32 blink = 0;
  Canvas* waterStrip = nullptr;
  Canvas* waterTile = nullptr;  // a 64 x 64 view of the strip
  u16 iconBook = 0xFFFF;
  u16 icons20Book = 0xFFFF;
  // The file the map was made from, when it loaded from one.
  platform::FileStampValue file;
  bool fileKnown = false;
  MapLayer groundLayer;
  MapLayer miniLayer;
};

// The one map object of the current world (null when none).
extern RegionManager* RegionMap;
// Its data (null when there is none).
inline const WorldMap* RegionMapWorld() {
  return RegionMap ? &RegionMap->World() : nullptr;
}

// Shade palettes of the map drawing, built by every construction.
constexpr u32 kShadePaletteCount = 58;
extern Palette* ColourShadePalettes[kShadePaletteCount];
extern u32 ColourShadeIndex[256];

// From now on CreateRegionMap replaces RegionMap with the chosen world's map
// and hands its World() to the Core, and the Core's UninitializeCore deletes it. The
// resources are the game's; not owned.
void UseRegionManager(SpriteManager* sprites, MemManager* memory, DiskData* disk, Library* library);
// Undoes UseRegionManager and deletes RegionMap (program end).
void StopRegionManager();
// Lets the books kept for the next map of the same file go (UseRegionManager
// forgets them, StopRegionManager releases them).
void ReleaseKeptMapBooks();
// Drops the record of kept books without touching their sprite manager (for
// tests whose manager may be gone).
void ForgetKeptMapBooks();
void DeleteRegionMap();
