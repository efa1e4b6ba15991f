// Any file through the animation player stays inside the picture, and the
// encoder's packing of a picture made from the bytes draws it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "anim/vdo_encoder.h"
#include "anim/vdo_player.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr u32 kPicture = 64 * 48;
  VdoPlayer player;
  if (player.Load({data, size}) == 0) {
    // The 64 bytes after the 3072 of the picture are a guard: the decoder is told only the
    // picture's size, so a changed 0x5a there means it wrote past the end.
    std::vector<u8> picture(kPicture + 64, 0x5a);
    for (; player.HasMoreFrames(); player.NextFrame())
      player.DecodeCurrentFrame(picture.data(), kPicture);
    for (u32 i = kPicture; i < picture.size(); ++i)
      if (picture[i] != 0x5a) std::abort();
  }

  std::vector<u8> previous(kPicture, 0);
  std::vector<u8> target(kPicture, 0);
  if (size) {
    // Each input byte covers seven pixels in a row, which gives the encoder runs to pack.
    for (u32 i = 0; i < kPicture; ++i) target[i] = data[(i / 7) % size];
    // Only every third pixel is set, so the two pictures differ in scattered places. Empty input
    // leaves both all zero.
    for (u32 i = 0; i < kPicture; i += 3) previous[i] = data[i % size];
  }
  VdoEncodedFrame f = EncodeVdoFrame(previous, target);
  u32 n = static_cast<u32>(f.data.size());
  i32 r = 0;
  // Each packing is undone over the previous picture, as skipped pixels must keep their old value.
  switch (f.packing) {
    case kVdoRaw:
      if (n) std::memcpy(previous.data(), f.data.data(), n);
      break;
    case kVdoRunsFill:
      r = DecodeRunsFill(previous.data(), kPicture, f.data.data(), n);
      break;
    case kVdoRunsSkip:
    case kVdoRunsSkipAtOffset:
      r = DecodeRunsSkip(previous.data(), kPicture, f.data.data(), n,
                         f.packing == kVdoRunsSkipAtOffset);
      break;
    default:
      r = DecodeRunsSkipFill(previous.data(), kPicture, f.data.data(), n,
                             f.packing == kVdoRunsSkipFillAtOffset);
      break;
  }
  // By now previous holds the decoded picture, which must equal the target.
  if (r != 0 || previous != target) std::abort();
  return 0;
}
