// The files of a world, from arbitrary bytes. The first byte picks the file:
// 0, its map library "FUZZ.QMP", built into the map object by name through
// the region manager, as a saved game that names the world asks for it; 1,
// its region names "FUZZ.reg", from which the new-world builder makes the
// region table on a map of the size the second byte gives, places the home
// regions of four companies, spreads the resource centres and builds the
// companies' home offices.
// Inputs are changed field by field (testing/field_mutator.h): a map
// library in its blocks' data (the region count, the adjacency pack, the
// neighbour lists, the marker grid, the sprite books) and its headers, and
// region names line by line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "drawing/region_manager.h"
#include "field_mutator.h"
#include "library/library.h"
#include "library/library_format.h"
#include "memory/mem_manager.h"
#include "newworld/new_world.h"
#include "platform/path.h"
#include "random/random.h"
#include "scratch_dir.h"
#include "seed_corpus.h"
#include "server/core_links.h"
#include "server/server.h"
#include "sim/calendar.h"
#include "sim/core_map.h"
#include "sprite/sprite_manager.h"
#include "testing/seam_stand_ins.h"
#include "world/company.h"
#include "world/office.h"
#include "world/player_slot.h"
#include "world/region.h"
#include "world/world.h"

namespace {

struct Files {
  ScratchDir scratch{"fuzz_world_files"};
  const std::filesystem::path& folder = scratch.path();
  Library library;
  SpriteManager sprites{&library, nullptr};
  MemManager memory{"FuzzWorld"};
  Files() {
    platform::SetDataFolder(folder.string());
    UseRegionManager(&sprites, &memory, nullptr, &library);
  }
};

void MapLibrary(const Files& files, std::span<const u8> bytes) {
  if (!SaveSeed(files.folder, "FUZZ.QMP", bytes)) std::abort();
  CopyName(ChosenWorldName, sizeof ChosenWorldName, "FUZZ");
  CreateRegionMap();
  if (RegionCount > kMaxRegions) std::abort();
  if (CoreWorldMap)
    for (u32 r = 0; r <= RegionCount; ++r) {
      const u8 region = static_cast<u8>(r);
      for (u8 n : CoreWorldMap->Neighbours(region))
        if (n >= 100) std::abort();
      (void)CoreWorldMap->IsReachable(region, 1);
    }
  ReleaseRegionMap();
  // Nothing of this input's map is left for the next one.
  ReleaseKeptMapBooks();
}

// The four companies' home offices: each in a land region it has revealed,
// one a company; the companies go again with the input.
void HomeOffices() {
  for (u32 s = 0; s < 4; ++s) Companies[s] = new Company(s);
  BuildHomeOffices();
  for (u32 s = 0; s < 4; ++s) {
    const Office* o = Companies[s]->offices;
    if (o && (o->nextInCompany || o->region == 0 || o->region > RegionCount ||
              !(Regions[o->region].researchedBy >> s & 1) || Regions[o->region].FindOffice(s) != o))
      std::abort();
  }
  for (Region& r : Regions) r.offices = nullptr;
  for (u32 s = 0; s < 4; ++s) {
    delete Companies[s];
    Companies[s] = nullptr;
  }
}

void RegionNames(const Files& files, u8 shape, std::span<const u8> bytes) {
  if (!SaveSeed(files.folder, "FUZZ.reg", bytes)) std::abort();
  CopyName(ChosenWorldName, sizeof ChosenWorldName, "FUZZ");
  GraphMap map = GraphMap::Grid(1 + shape % 9, 1 + shape / 9 % 9);
  CoreWorldMap = &map;
  RegionCount = map.RegionCount();
  for (u32 s = 0; s < kCompanySlots; ++s)
    PlayerSlots[s].flags = s < 4 ? PlayerSlotFlag::kActive : PlayerSlotFlag::kClosed;
  if (LoadRegionFile() == kWorldBuilt) {
    for (u32 r = 0; r <= RegionCount; ++r)
      if (std::memchr(Regions[r].name, 0, sizeof Regions[r].name) == nullptr) std::abort();
    HomeOffices();  // on the homes the build chose, as a game's start does
    if (ChooseHomeRegions()) AssignResourceCentres();
    RandomizeRegionWishes();
    CountRegionsInRange();
  }
  for (PlayerSlot& s : PlayerSlots) ClearPlayerSlot(&s);
  CoreWorldMap = nullptr;
}

}  // namespace

namespace {

enum SectionKind : std::uint32_t { kLibraryHeader, kBlockHeader, kBlockData, kLine, kChoice };

// A map library's blocks as they lie in its image, while its headers hold.
void LibrarySections(const std::uint8_t* data, std::size_t size, std::size_t base,
                     std::vector<FieldSection>* out) {
  if (size < kLibraryFileHeaderSize) return;
  out->push_back({base, kLibraryFileHeaderSize, kLibraryHeader});
  std::size_t at = kLibraryFileHeaderSize;
  while (at + kLibBlockHeaderSize <= size) {
    ByteReader r(data + at + 6, 4);
    const u32 length = r.U32();
    out->push_back({base + at, kLibBlockHeaderSize, kBlockHeader});
    at += kLibBlockHeaderSize;
    if (length > size - at) return;
    out->push_back({base + at, length, kBlockData});
    at += length;
  }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
  std::vector<FieldSection> sections;
  if (size >= 2) {
    sections.push_back({1, 1, kChoice});
    if (data[0] % 2 == 0) {
      LibrarySections(data + 1, size - 1, 1, &sections);
    } else {
      // The grid's shape, then each line.
      std::size_t begin = 2;
      for (std::size_t i = 2; i <= size; ++i)
        if (i == size || data[i] == '\n') {
          if (i > begin) sections.push_back({begin, i - begin, kLine});
          begin = i + 1;
        }
    }
  }
  return MutateFields(data, size, maxSize, sections, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool standIns = (InstallCoreStandIns(), true);
  (void)standIns;
  static Files files;
  if (size < 2) return 0;
  FixSharedRandomSeed(1);
  if (data[0] % 2 == 0)
    MapLibrary(files, {data + 1, size - 1});
  else
    RegionNames(files, data[1], {data + 2, size - 2});
  FixSharedRandomSeed(std::nullopt);
  return 0;
}
