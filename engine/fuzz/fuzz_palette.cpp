// Palette files and "PAL_" blocks of any content are read without reading
// outside them, and what loads converts through every format.
#include <cstddef>
#include <cstdint>

#include "canvas/rgb_format.h"
#include "palette/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetRgbFormat(0xF800, 0x07E0, 0x001F);
  const u32 n = static_cast<u32>(size);
  Palette file;
  if (file.AssociateBuffer(data, n) == kOk && file.Load() == kOk)
    for (u32 f : {2u, 3u, 4u, 5u, 6u, 1u}) file.Convert(f);
  Palette block;
  if (block.PaletteFromBlock("fuzz", data, n) == kOk) {
    u8* saved = nullptr;
    u32 savedSize = 0;
    if (block.RequestSaveBlock(&saved, &savedSize) == kOk) (void)block.ReleaseSaveBlock(&saved);
    for (u32 f : {6u, 1u, 4u, 2u}) block.Convert(f);
  }
  return 0;
}
