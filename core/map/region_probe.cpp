#include "map/region_probe.h"

#include <cstring>
#include <string>
#include <vector>

#include "library/library.h"
#include "library/library_format.h"
#include "memory/mem_manager.h"
#include "platform/file.h"

int ProbeWorldRegionCount(const char* worldName) {
  platform::File file;
  if (!worldName || !file.Open(std::string(worldName) + ".QMP", platform::FileMode::kRead))
    return -1;
  const std::int64_t length = file.Length();
  u8 head[kLibBlockHeaderSize];
  if (length < static_cast<std::int64_t>(kLibraryFileHeaderSize) ||
      file.Read(head, kLibraryFileHeaderSize) != kLibraryFileHeaderSize)
    return -1;
  LibraryFileHeader fh;
  ByteReader hr(head, kLibraryFileHeaderSize);
  if (!ReadLibraryFileHeader(hr, &fh) || !LibraryMagicOk(fh)) return -1;
  std::int64_t at = kLibraryFileHeaderSize;
  for (u32 i = 0; i < fh.count; ++i) {
    if (at + static_cast<std::int64_t>(kLibBlockHeaderSize) > length || !file.Seek(at) ||
        file.Read(head, kLibBlockHeaderSize) != kLibBlockHeaderSize)
      return -1;
    ByteReader br(head, kLibBlockHeaderSize);
    _LIBBLOCKHDR bh;
    if (!ReadLibBlockHeader(br, &bh) || !LibBlockMagicOk(bh)) return -1;
    at += static_cast<std::int64_t>(kLibBlockHeaderSize);
    if (bh.size > length - at) return -1;
    char name[kLibNameSize + 1] = {};
    std::memcpy(name, bh.name, kLibNameSize);
    if (std::strcmp(name, "NumOfRegions") == 0) {
      // The block is tiny; anything larger is no region count.
      if (bh.size > 64) return -1;
      std::vector<u8> data(bh.size);
      if (bh.size && file.Read(data.data(), data.size()) != data.size()) return -1;
      if (!bh.compressed) return data.size() == 1 ? data[0] : -1;
      u8* raw = nullptr;
      u32 rawSize = 0;
      if (UnpackLibBlock(data.data(), bh.size, &raw, &rawSize) != 0) return -1;
      int count = rawSize == 1 ? raw[0] : -1;
      LibraryMemory().Free(&raw);
      return count;
    }
    at += bh.size;
  }
  return -1;
}
