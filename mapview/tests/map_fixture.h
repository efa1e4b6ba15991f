// A small map library for the map object's tests: three regions, region 1
// and 2 neighbours, region 3 alone. Blocks can be dropped or replaced before
// the file is written into a scratch data folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "drawing/region_manager.h"
#include "library/library.h"
#include "library/library_format.h"
#include "memory/mem_manager.h"
#include "palette/palette.h"
#include "platform/path.h"
#include "scratch_dir.h"
#include "sprite/sprite_manager.h"
#include "sprite/sprite_writer.h"

struct MapFixtureRect {
  i16 x, y;
  u16 w, h;
  u16 opaqueWidth;  // columns from the left that are opaque
  u8 index;
};

// Turns each rectangle into one sprite record, in order, so a rectangle's position in the list is
// its record number in the book.
inline std::vector<u8> MapFixtureBook(u16 kind, const std::vector<MapFixtureRect>& rects) {
  std::vector<std::vector<u8>> records;
  for (const MapFixtureRect& r : rects) {
    // A rectangle of no width still takes a record, an empty one. The region books open with one,
    // which keeps record 1 for region 1.
    if (r.w == 0) {
      records.push_back({});
      continue;
    }
    SpriteSource s;
    s.width = r.w;
    s.height = r.h;
    s.hotX = r.x;
    s.hotY = r.y;
    // Every pixel gets the colour index, transparent ones too; alpha alone decides what is
    // covered.
    s.indexes.assign(r.w * r.h, r.index);
    s.alpha.assign(r.w * r.h, 0);
    // opaqueWidth must not exceed w, or the writes run into the next row and, on the last, past
    // the end. With w 40 and opaqueWidth 20, columns 0 to 19 are opaque.
    for (u16 y = 0; y < r.h; ++y)
      for (u16 x = 0; x < r.opaqueWidth; ++x) s.alpha[y * r.w + x] = 255;
    records.push_back(EncodeSprite(kind, s));
  }
  return BuildSpriteBook(kind, kind == 10 ? kBookTranslucent : kBookIndexed, records, nullptr);
}

// blocks and types share their keys and are what gets written. The arrays below are only the
// source of three packed blocks, so a change to them has no effect until Pack() runs.
class MapFixture {
 public:
  std::map<std::string, std::vector<u8>> blocks;
  std::map<std::string, u32> types;
  // Steps between two regions, by their ids; 255 where no path is entered.
  u8 steps[100][100];
  // Region r's neighbours are the count[r] entries of lists from start[r] on. Nothing here checks
  // that they lie inside lists, so a test can pack a bad range.
  u32 start[100] = {}, count[100] = {};
  std::vector<u8> lists;
  // Indexed by region * 10 + slot.
  u16 markerX[1000] = {}, markerY[1000] = {};

  MapFixture() {
    // Region 1: a 40 x 20 box whose left half is land; region 2 fills the
    // right half; region 3 stands apart.
    const std::vector<MapFixtureRect> fills = {{0, 0, 0, 0, 0, 0},
                                               {0, 0, 40, 20, 20, 239},
                                               {20, 0, 20, 20, 20, 239},
                                               {60, 0, 10, 10, 10, 239}};
    const std::vector<MapFixtureRect> edges = {
        {0, 0, 0, 0, 0, 0}, {0, 0, 1, 20, 1, 1}, {20, 0, 1, 20, 1, 1}, {60, 0, 1, 10, 1, 1}};
    Book("MapRegions", 6, fills);
    Book("MapHighlights", 6, edges);
    Book("MapShadows", 6, edges);
    Book("MiniMapRegions", 6,
         {{0, 0, 0, 0, 0, 0}, {0, 0, 2, 1, 2, 239}, {1, 0, 1, 1, 1, 239}, {3, 0, 1, 1, 1, 239}});
    Book("MiniMapHighlights", 6,
         {{0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 1, 226}, {1, 0, 1, 1, 1, 226}, {3, 0, 1, 1, 1, 226}});
    Book("MiniMapShadows", 6,
         {{0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 1, 253}, {1, 0, 1, 1, 1, 253}, {3, 0, 1, 1, 1, 253}});
    Book("MapWater", 10, {{0, 20, 80, 10, 80, 0}});
    Book("MiniMapWater", 10, {{0, 0, 4, 2, 4, 0}});
    Book("MapShore", 10, {{0, 20, 80, 1, 80, 244}});
    // Pairs not set below stay at 255, as 1 and 3 do.
    std::memset(steps, 255, sizeof steps);
    for (u32 r = 1; r <= 3; ++r) steps[r][r] = 0;
    steps[1][2] = steps[2][1] = 1;
    // Region 1 reads one entry at 0, which is 2; region 2 reads one at 1, which is 1.
    lists = {2, 1};
    start[1] = 0, count[1] = 1;
    start[2] = 1, count[2] = 1;
    for (u32 r = 1; r <= 3; ++r)
      for (u32 s = 0; s < 10; ++s) {
        // Region 2, slot 3 is entry 23, at x 43 and y 2.
        markerX[r * 10 + s] = static_cast<u16>(r * 20 + s);
        markerY[r * 10 + s] = 2;
      }
    Data("RegExists", {0, 1, 1, 1});
    Data("NumOfRegions", {3});
    Pack();
  }

  void Book(const std::string& name, u16 kind, const std::vector<MapFixtureRect>& rects) {
    blocks[name] = MapFixtureBook(kind, rects);
    types[name] = LibBlockType("SPR1");
  }
  // Replaces a block of the same name. A replacement for one of the three packed blocks must come
  // after the last Pack(), which writes them anew.
  void Data(const std::string& name, std::vector<u8> bytes) {
    blocks[name] = std::move(bytes);
    types[name] = LibBlockType("DATA");
  }
  // Rebuilds GridPack, AdjacencyPack and Adjacency from the fields.
  void Pack() {
    // All 1000 x values come first, then all 1000 y values, not pairs.
    ByteWriter grid;
    for (u16 x : markerX) grid.U16(x);
    for (u16 y : markerY) grid.U16(y);
    Data("GridPack", grid.Take());
    ByteWriter pack;
    // Three zero words lead the block, so the starts begin at byte 12, the counts at 412 and the
    // steps at 812, 10812 bytes in all.
    pack.U32(0);
    pack.U32(0);
    pack.U32(0);
    for (u32 s : start) pack.U32(s);
    for (u32 c : count) pack.U32(c);
    pack.Bytes(steps, sizeof steps);
    Data("AdjacencyPack", pack.Take());
    Data("Adjacency", lists);
  }

  // Walks blocks alone, so erasing a name there is enough to drop it; a block without an entry in
  // types makes at() throw.
  std::vector<u8> Image() const {
    LibraryImageWriter w;
    for (const auto& [name, data] : blocks) w.Add(name.c_str(), types.at(name), data);
    return w.Finish();
  }
  void WriteTo(const std::filesystem::path& file) const {
    std::vector<u8> bytes = Image();
    // The stream is a temporary and closes at the end of the statement, so the file can be read
    // back once this returns.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
};

// A data folder of its own, the game's library, sprite manager and memory.
class MapScratch {
 public:
  explicit MapScratch(const std::string& tag) {
    dir = MakeScratchDir("map_" + tag);
    // Read before the folder is switched, so the destructor can restore it.
    saved = platform::DataFolder();
    platform::SetDataFolder(dir.string());
  }
  ~MapScratch() {
    platform::SetDataFolder(saved);
    RemoveScratchDir(dir);
  }
  std::filesystem::path dir;
  std::string saved;
  Library library;
  SpriteManager sprites{&library, nullptr};
  MemManager memory{"MapTest"};
};
