#include "drawing/region_manager.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "base/bytes.h"
#include "canvas/canvas.h"
#include "library/library.h"
#include "memory/debug_log.h"
#include "memory/mem_manager.h"
#include "newworld/new_world.h"
#include "palette/palette.h"
#include "platform/file.h"
#include "sprite/sprite_manager.h"
#include "world/world.h"

RegionManager* RegionMap = nullptr;
Palette* ColourShadePalettes[kShadePaletteCount] = {};
u32 ColourShadeIndex[256] = {};

const char* const kMapDatasetNames[kMapDatasetCount] = {
    "MapRegions",     "MapHighlights", "MapShadows",   "MiniMapRegions", "MiniMapHighlights",
    "MiniMapShadows", "MapWater",      "MiniMapWater", "MapShore",
};

namespace {

constexpr u32 kRequiredDatasets = 6;
constexpr u8 kUnsetBook = 255;

// Colours with a shade palette, in the order of ColourShadePalettes: the
// company colours, the region fill and unrevealed land, then the land, green
// and blue ramps whole.
constexpr std::array<u8, kShadePaletteCount> ShadeColours() {
  std::array<u8, kShadePaletteCount> c = {
      palette::kSilver,   palette::kRed,   palette::kYellow, palette::kBlue,       palette::kPurple,
      palette::kWarmGrey, palette::kGreen, palette::kBrown,  palette::kRegionFill, palette::kSlate};
  u32 n = 10;
  for (const u8 ramp : {palette::kLandRamp, palette::kGreenRamp, palette::kBlueRamp})
    for (u32 k = 0; k < 16; ++k) c[n++] = static_cast<u8>(ramp + k);
  return c;
}
constexpr std::array<u8, kShadePaletteCount> kShadeColours = ShadeColours();

struct ColourPair {
  u8 colour, light, dark;
};
constexpr ColourPair kColourPairs[] = {
    {palette::kWarmGrey, palette::kGreyRamp + 10, palette::kGreyRamp + 2},
    {palette::kSlate, palette::kLightGrey, palette::kMidGrey},
    {palette::kGreyRamp + 9, palette::kGreyRamp + 13, palette::kWarmGrey},
    {palette::kRedRamp + 7, palette::kRedRamp + 13, palette::kRedRamp + 4},
    {palette::kRegionFill, palette::kLandRamp + 6, palette::kLandRamp + 12},
    {palette::kSilver, palette::kGreyRamp + 14, palette::kCoolGrey},
    {palette::kRed, palette::kRedRamp + 11, palette::kRedRamp + 4},
    {palette::kYellow, palette::kYellowLight, palette::kYellowDark},
    {palette::kBlue, palette::kLightBlue, palette::kBlueRamp + 4},
    {palette::kGreen, palette::kGreenLight, palette::kDarkGreen},
    {palette::kPurple, palette::kPurpleLight, palette::kPurpleDark},
    {palette::kBrown, palette::kSlate, palette::kGreyRamp},
};

void Log(const char* text) {
  DebugMessage(text);
}

// The sprite books of the last map made from a world's file, held on past
// that map's end by the factory, so that the next map of the same file (a
// game loaded over or after one of the same world) takes them as they are
// instead of decoding, checking and indexing them again. The data folder is
// the game's and read only; a file that changed is told by its stamp.
struct KeptMapBooks {
  SpriteManager* sprites = nullptr;
  platform::FileStampValue file;
  bool held[kMapDatasetCount] = {};
};
KeptMapBooks kept;

}  // namespace

void ReleaseKeptMapBooks() {
  for (u32 d = 0; d < kMapDatasetCount; ++d)
    // Held by us: releasing our own reference cannot fail.
    if (kept.held[d] && kept.sprites) (void)kept.sprites->ReleaseBook(kMapDatasetNames[d]);
  kept = {};
}

void ForgetKeptMapBooks() {
  kept = {};
}

void RegionManager::KeepBooks() const {
  if (!Loaded() || !sprites || !fileKnown) return;
  ReleaseKeptMapBooks();
  kept.sprites = sprites;
  kept.file = file;
  for (u32 d = 0; d < kMapDatasetCount; ++d) {
    if (datasetBook[d] == kUnsetBook) continue;
    u16 index = 0;
    // One more reference on a book this map holds: found loaded, not read.
    kept.held[d] = sprites->RequestBook(kMapDatasetNames[d], &index) == kOk;
  }
}

RegionManager::RegionManager(SpriteManager* spriteManager, MemManager* memorySystem,
                             DiskData* /*disk*/, Library* lib, const char* worldName)
    : sprites(spriteManager),
      memory(memorySystem),
      library(lib),
      world(memorySystem),
      countFont(spriteManager) {
  std::string file = std::string(worldName ? worldName : "") + ".QMP";
  Log("In Region Manager constructor");
  Log("Loading map library");
  InitTables();
  if (!LoadMapLib(file.c_str())) {
    ClearTables();
    Log("ERROR *** MAP FAILED TO LOAD");
  }
  world.Finish();
  Log("Map loaded successfully");
  BuildShadePalettes();
  waterFrame = 0;
}

RegionManager::RegionManager(SpriteManager* spriteManager, MemManager* memorySystem, Library* lib,
                             const MapBlockSource& blocks)
    : sprites(spriteManager),
      memory(memorySystem),
      library(lib),
      world(memorySystem),
      countFont(spriteManager) {
  InitTables();
  bool ok = sprites && library && memory && LoadBooks() && world.Read(blocks);
  if (ok) TakeRegionBoxes();
  if (!ok) {
    ReleaseBooks();
    ClearTables();
    Log("ERROR *** MAP FAILED TO LOAD");
  }
  world.Finish();
  BuildShadePalettes();
  waterFrame = 0;
}

void RegionManager::InitTables() {
  ClearTables();
  std::memset(markerWord, 0, sizeof markerWord);
  std::memset(selectedMask, 0, sizeof selectedMask);
  std::memset(datasetBook, kUnsetBook, sizeof datasetBook);
  std::memset(regionColour, palette::kRegionFill, sizeof regionColour);
  std::memset(lightColourOf, palette::kLandRamp + 14, sizeof lightColourOf);
  std::memset(darkColourOf, palette::kLandRamp + 5, sizeof darkColourOf);
  for (const ColourPair& p : kColourPairs) {
    lightColourOf[p.colour] = p.light;
    darkColourOf[p.colour] = p.dark;
  }
}

RegionManager::~RegionManager() {
  // Every book this map took, the optional ones too.
  ReleaseBooks();
  delete waterTile;
}

void RegionManager::ClearTables() {
  world.Clear();
}

void RegionManager::TakeRegionBoxes() {
  const u8 book = datasetBook[kMapRegions];
  if (!sprites || book == kUnsetBook) return;
  RegionBox boxes[kMapRegionSlots];
  for (u32 r = 0; r < kMapRegionSlots; ++r) {
    RegionBox& b = boxes[r];
    sprites->QuerySpriteInfo(book, static_cast<u16>(r), &b.width, &b.height, &b.x, &b.y);
  }
  world.SetRegionBoxes(boxes);
}

bool RegionManager::LoadMapLib(const char* fileName) {
  if (!platform::FileExists(fileName)) {
    Log(FormatDebugText("File %s does not exist!!!", fileName));
    return false;
  }
  if (!sprites || !library || !memory) return false;
  fileKnown = platform::FileStamp(fileName, &file);
  const bool same = fileKnown && kept.sprites == sprites && kept.file == file;
  if (!same) {
    if (kept.sprites == sprites) ReleaseKeptMapBooks();
    for (u32 d = 0; d < kMapDatasetCount; ++d) {
      // A book that was never taken has nothing to release.
      (void)sprites->ReleaseBook(kMapDatasetNames[d]);
      datasetBook[d] = kUnsetBook;
    }
    sprites->UnloadReleased();
  }
  if (library->RegisterBlocks(fileName, LibraryBlockTypeAll) != kOk) {
    Log(FormatDebugText("Error with trying to register library %s", fileName));
    // A scan that failed part-way may have registered some blocks.
    // Blocks that are not registered are already gone.
    (void)library->UnregisterBlocks(fileName, LibraryBlockTypeAll);
    return false;
  }
  bool ok = LoadBooks();
  // The books kept from the last map of this file are this map's now.
  if (same) ReleaseKeptMapBooks();
  if (ok) {
    ok = world.Read([this](const char* name, std::vector<u8>* out) {
      u8* data = nullptr;
      u32 size = 0;
      if (library->RequestLibrary(name, &data, &size) != kOk) return false;
      out->assign(data, data + size);
      // The library's block is ours to give back; kept, it would stay
      // tracked by the library's memory for the program's life.
      library->ReleaseLibrary(&data);
      return true;
    });
  }
  if (ok) TakeRegionBoxes();
  // Withdrawn on every path, so a failed map leaves nothing registered that
  // could shadow the next world's blocks.
  if (library->UnregisterBlocks(fileName, LibraryBlockTypeAll) != kOk && ok) {
    Log(FormatDebugText("Error with trying to withdraw library %s", fileName));
    ok = false;
  }
  if (!ok) ReleaseBooks();
  fileKnown = fileKnown && ok;
  return ok;
}

bool RegionManager::LoadBooks() {
  bool ok = true;
  for (u32 d = 0; d < kMapDatasetCount && ok; ++d) {
    u16 index = 0;
    if (sprites->RequestBook(kMapDatasetNames[d], &index) != kOk || index >= kUnsetBook) {
      if (index >= kUnsetBook) (void)sprites->ReleaseBook(kMapDatasetNames[d]);
      Log(FormatDebugText("Error with trying to load sprite library %s", kMapDatasetNames[d]));
      if (d < kRequiredDatasets) ok = false;
      continue;
    }
    datasetBook[d] = static_cast<u8>(index);
  }
  if (ok && datasetBook[kMapShore] != kUnsetBook) {
    Palette shore;
    shore.Black(0);
    shore.SetGradient(0, 244, 8, 67, 146, 255, 14, 89, 192);
    shore.Convert(kPaletteDisplay);
    sprites->SetBookPalette(datasetBook[kMapShore], &shore, 0, "MapShorePal");
  }
  return ok;
}

void RegionManager::ReleaseBooks() {
  for (u32 d = 0; d < kMapDatasetCount; ++d) {
    if (datasetBook[d] == kUnsetBook) continue;
    // Going away: what cannot be released is freed with the manager.
    if (sprites) (void)sprites->ReleaseBook(kMapDatasetNames[d]);
    datasetBook[d] = kUnsetBook;
  }
}

void RegionManager::BuildShadePalettes() {
  // The shades follow the game palette's colours and the display's pixel
  // format alone: a map built over the same ones reuses them.
  static u8 builtFrom[kShadePaletteCount][3];
  static u16 builtFormat[2];
  static bool built = false;
  Palette probe;
  probe.Black(0);
  probe.SetRGB(1, 0x12, 0x9C, 0xF4, 0);
  probe.SetRGB(2, 0xE8, 0x46, 0x0A, 0);
  probe.Convert(kPaletteDisplay);
  const u16 format[2] = {probe.Entry16(1), probe.Entry16(2)};
  Palette* game = sprites ? sprites->default_palette() : nullptr;
  u8 source[kShadePaletteCount][3] = {};
  bool same = built && std::memcmp(format, builtFormat, sizeof format) == 0;
  for (u32 i = 0; i < kShadePaletteCount; ++i) {
    if (game) game->QueryRGB(kShadeColours[i], &source[i][0], &source[i][1], &source[i][2], 0);
    same = same && ColourShadePalettes[i] && std::memcmp(source[i], builtFrom[i], 3) == 0;
  }
  if (same) return;
  std::memcpy(builtFrom, source, sizeof builtFrom);
  std::memcpy(builtFormat, format, sizeof format);
  built = true;
  std::memset(ColourShadeIndex, 0, sizeof ColourShadeIndex);
  for (u32 i = 0; i < kShadePaletteCount; ++i) {
    u8 c = kShadeColours[i];
    ColourShadeIndex[c] = i;
    if (!ColourShadePalettes[i]) ColourShadePalettes[i] = new (std::nothrow) Palette;
    Palette* p = ColourShadePalettes[i];
    if (!p) {
      built = false;
      continue;
    }
    u8 red = source[i][0], green = source[i][1], blue = source[i][2];
    p->Black(0);
    for (u32 j = 0; j < 32; ++j) {
      auto scale = [j](u8 v) { return static_cast<u8>(std::min<u32>(255, (v * (16 + j)) >> 5)); };
      p->SetRGB(255 - j, scale(red), scale(green), scale(blue), 0);
    }
    p->Convert(kPaletteDisplay);
  }
}

u32 RegionManager::GetUnitMarker(u8 region, u8 slot) const {
  if (region >= 100 || slot >= 10) return 0;
  return markerWord[region * 10 + slot];
}

void RegionManager::SetUnitMarker(u8 region, u8 slot, u32 word) {
  if (region >= 100 || slot >= 10) return;
  markerWord[region * 10 + slot] = word;
}

void RegionManager::MaskUnitMarker(u8 region, u8 slot, u32 bits, u32 keep) {
  if (region >= 100 || slot >= 10) return;
  u32& w = markerWord[region * 10 + slot];
  w = (w & keep) | bits;
}

u8 RegionManager::UnitMarkerSlot(u16 owner, u16 localPlayer, u16 unitFlags) {
  if (owner > 7) return 0;
  if (owner == localPlayer) {
    if (unitFlags & 16) return 1;
    if (unitFlags & 32) return 2;
    return 0;
  }
  return static_cast<u8>(3 + (owner < localPlayer ? owner : owner - 1));
}

u16 RegionManager::UnitMarkerOwner(u16 slot, u16 localPlayer) {
  if (slot < 3 || slot > 9) return 8;
  u16 i = static_cast<u16>(slot - 3);
  return i < localPlayer ? i : static_cast<u16>(i + 1);
}

void RegionManager::SetWaterStrip(Canvas* strip) {
  waterStrip = strip;
  delete waterTile;
  waterTile = nullptr;
  if (!strip) return;
  waterTile = new (std::nothrow) Canvas;
  if (!waterTile) return;
  waterTile->CreateSubCanvas(static_cast<u16>(waterFrame * kWaterTileSize), 0, kWaterTileSize,
                             kWaterTileSize, strip, 0);
  u32 lost = 0;
  if (waterTile->Lock(&lost) != kOk) DebugError("The water tile cannot be locked.");
}

void RegionManager::AnimateWater() {
  if (++waterTicks < 3) return;
  waterTicks = 0;
  waterFrame = static_cast<i16>((waterFrame + 1) % kWaterFrames);
  if (waterTile && waterStrip) {
    waterTile->Unlock();
    waterTile->MoveSubCanvas(static_cast<u16>(waterFrame * kWaterTileSize), 0, kWaterTileSize,
                             kWaterTileSize);
    u32 lost = 0;
    if (waterTile->Lock(&lost) != kOk) DebugError("The water tile cannot be locked.");
  }
}

namespace {

CoreMap* MakeRegionManager(const char* worldName);

struct Resources {
  SpriteManager* sprites = nullptr;
  MemManager* memory = nullptr;
  DiskData* disk = nullptr;
  Library* library = nullptr;
} resources;

CoreMap* MakeRegionManager(const char* worldName) {
  // The old map goes first: its books are released before the new load,
  // but for those the new map of the same file takes over.
  if (RegionMap) RegionMap->KeepBooks();
  delete RegionMap;
  RegionMap = new (std::nothrow) RegionManager(resources.sprites, resources.memory, resources.disk,
                                               resources.library, worldName);
  return RegionMap ? RegionMap->CoreView() : nullptr;
}

void ReleaseMadeMap() {
  // The next game, loaded or new, is most often of the same world.
  if (RegionMap) RegionMap->KeepBooks();
  delete RegionMap;
  RegionMap = nullptr;
}

}  // namespace

void UseRegionManager(SpriteManager* sprites, MemManager* memory, DiskData* disk,
                      Library* library) {
  // Books kept for another manager are that manager's to free.
  ForgetKeptMapBooks();
  resources = {sprites, memory, disk, library};
  SetRegionMapFactory(MakeRegionManager);
  SetRegionMapRelease(ReleaseMadeMap);
}

void StopRegionManager() {
  SetRegionMapFactory(nullptr);
  SetRegionMapRelease(nullptr);
  DeleteRegionMap();
  ReleaseKeptMapBooks();
  resources = {};
}

void DeleteRegionMap() {
  if (RegionMap && CoreWorldMap == RegionMap->CoreView()) CoreWorldMap = nullptr;
  delete RegionMap;
  RegionMap = nullptr;
}
