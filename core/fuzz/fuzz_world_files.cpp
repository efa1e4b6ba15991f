// The files of a world, from arbitrary bytes. The first byte picks the file:
// 0, its map library "FUZZ.QMP", built into the map object by name through
// the region manager, as a saved game that names the world asks for it; 1,
// its region names "FUZZ.reg", from which the new-world builder makes the
// region table on a map of the size the second byte gives, places the home
// regions of four companies, spreads the resource centres and builds the
// companies' home offices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "library/library.h"
#include "map/region_manager.h"
#include "memory/mem_manager.h"
#include "newworld/new_world.h"
#include "platform/path.h"
#include "random/random.h"
#include "scratch_dir.h"
#include "seed_corpus.h"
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
