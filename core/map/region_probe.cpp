/*
 * Reads facts about a world's regions straight from its files, without touching a map object.
 * ReadMapBlock walks the library from block header to block header until the name matches and
 * hands back the unpacked data; the count and step probes then insist on an exact size.
 * RegionsInRange needs no file and works on the steps a caller has already probed.
 */
#include "map/region_probe.h"

#include <cstring>

#include "library/library.h"
#include "library/library_format.h"
#include "map/world_map.h"
#include "memory/mem_manager.h"
#include "platform/file.h"
#include "world/world.h"

namespace {

// The data of the first block of that name in "<world>.QMP", unpacked; false
// when the file or the block cannot be read or the data is larger than `limit`.
bool ReadMapBlock(const char* worldName, const char* blockName, u32 limit, std::vector<u8>* out) {
  platform::File file;
  if (!worldName || !file.Open(std::string(worldName) + ".QMP", platform::FileMode::kRead))
    return false;
  const std::int64_t length = file.Length();
  u8 head[kLibBlockHeaderSize];
  if (length < static_cast<std::int64_t>(kLibraryFileHeaderSize) ||
      file.Read(head, kLibraryFileHeaderSize) != kLibraryFileHeaderSize)
    return false;
  LibraryFileHeader fh;
  ByteReader hr(head, kLibraryFileHeaderSize);
  if (!ReadLibraryFileHeader(hr, &fh) || !LibraryMagicOk(fh)) return false;
  std::int64_t at = kLibraryFileHeaderSize;
  for (u32 i = 0; i < fh.count; ++i) {
    // The offset is 64-bit, so adding 32-bit block sizes does not wrap. Once the header fits,
    // length - at below cannot be negative.
    if (at + static_cast<std::int64_t>(kLibBlockHeaderSize) > length || !file.Seek(at) ||
        file.Read(head, kLibBlockHeaderSize) != kLibBlockHeaderSize)
      return false;
    ByteReader br(head, kLibBlockHeaderSize);
    _LIBBLOCKHDR bh;
    if (!ReadLibBlockHeader(br, &bh) || !LibBlockMagicOk(bh)) return false;
    at += static_cast<std::int64_t>(kLibBlockHeaderSize);
    if (bh.size > length - at) return false;
    // The extra zero byte ends a name that fills all kLibNameSize bytes.
    char name[kLibNameSize + 1] = {};
    std::memcpy(name, bh.name, kLibNameSize);
    if (std::strcmp(name, blockName) != 0) {
      at += bh.size;
      continue;
    }
    // A packed block is never much larger than its data; the stream bounds
    // what it unpacks to.
    if (bh.size > limit + 1024) return false;
    std::vector<u8> data(bh.size);
    // Needs no seek: reading the header left the file at the block's data.
    if (bh.size && file.Read(data.data(), data.size()) != data.size()) return false;
    if (!bh.compressed) {
      if (data.size() > limit) return false;
      *out = std::move(data);
      return true;
    }
    u8* raw = nullptr;
    u32 rawSize = 0;
    if (UnpackLibBlock(data.data(), bh.size, &raw, &rawSize) != 0) return false;
    // With a limit of 64, a packed block of 80 bytes passes the rough check (80 <= 1088) but is
    // refused here if it unpacks to 65.
    const bool fits = rawSize <= limit;
    if (fits) out->assign(raw, raw + rawSize);
    // The unpacked buffer belongs to LibraryMemory and is given back whether it fitted or not.
    LibraryMemory().Free(&raw);
    return fits;
  }
  return false;
}

}  // namespace

// Any one-byte value is returned as it stands, 0 and 255 included; the bound of kMaxRegions is not
// applied here.
int ProbeWorldRegionCount(const char* worldName) {
  std::vector<u8> data;
  if (!ReadMapBlock(worldName, "NumOfRegions", 64, &data) || data.size() != 1) return -1;
  return data[0];
}

bool ProbeWorldSteps(const char* worldName, WorldSteps* steps) {
  std::vector<u8> data;
  if (!ReadMapBlock(worldName, "AdjacencyPack", kAdjacencyPackSize, &data) ||
      data.size() != kAdjacencyPackSize)
    return false;
  // The pointer word, two words the map keeps, the list starts and counts.
  ByteReader r(data);
  // Skips 812 bytes, which leaves exactly the 100 x 100 steps of the 10812-byte block.
  r.Skip(4 + 4 + 4 + 4 * 100 + 4 * 100);
  for (auto& row : *steps) r.Bytes(row.data(), row.size());
  return r.ok();
}

// The result has one entry more than the clamped count, since row 0 is kept. With count 3 and
// steps 0, 1, 100 from region 1 to regions 1, 2, 3, entry 1 is 2.
std::vector<u16> RegionsInRange(const WorldSteps& steps, u32 count) {
  const u32 last = count < kMaxRegions ? count : kMaxRegions;
  std::vector<u16> inRange(last + 1, 0);
  for (u32 r = 0; r <= last; ++r)
    for (u32 i = 1; i <= last; ++i)
      if (steps[r][i] < 100) ++inRange[r];
  return inRange;
}

// A null world name is read as an empty one, and *names is replaced only on success.
bool ProbeWorldRegionNames(const char* worldName, u32 count, std::vector<std::string>* names) {
  std::vector<u8> text;
  if (!ReadWorldNamesText(worldName ? worldName : "", &text)) return false;
  *names = WorldRegionNames(text, count);
  return true;
}
