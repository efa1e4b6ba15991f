// The player of ".vdo" animations: a 256-colour palette and frames, each a
// byte stream in one of six packings painted over the 8-bit picture left by
// the previous frame. The caller owns the picture and keeps it between
// frames; the whole file is read when it is opened.
//
// File (little-endian, packed):
//    0  4    signature (not examined)
//    4  1    format byte '2'
//    5  u32  header word 1 (unused)
//    9  u32  header word 2 (unused)
//   13  u32  frame count
//   17  768  palette, 256 x (blue, green, red)
//  785  ...  frames: u8 packing, u32 data size, the data
//
// Packings (c is a code byte; copy takes data bytes, fill repeats the next
// data byte, skip leaves pixels as they are):
//   0 raw: the data is copied to the start of the picture
//   1 runs:          c >= 0x80 fill c-127;  else copy c+1
//   2 skips:         c >= 0x80 skip c-127;  else copy c+1
//   3 skips and runs: c >= 0x80 skip c-127; c >= 0x40 fill c-63; else copy c+1
//   4, 5 as 2, 3 after a u32 start offset that moves the destination first
//   above 5: nothing is drawn
//
// Every count in the file is checked against its bytes when it is opened,
// and every decoder against both the data and the picture: a file whose
// frames pass its end is refused, and a code that would pass either end
// stops its frame with an error, writing nothing outside the picture.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "base/types.h"

enum VdoPacking : u8 {
  kVdoRaw = 0,
  kVdoRunsFill = 1,
  kVdoRunsSkip = 2,
  kVdoRunsSkipFill = 3,
  kVdoRunsSkipAtOffset = 4,
  kVdoRunsSkipFillAtOffset = 5,
};

constexpr u8 kVdoFormatByte = '2';
constexpr std::size_t kVdoHeaderSize = 17;
constexpr std::size_t kVdoPaletteSize = 768;
constexpr std::size_t kVdoFrameHeaderSize = 5;

// The three decoders: 0 when the whole data was used, -1 when a code would
// pass the end of the picture (`pictureSize` bytes) or of the data (`size`
// bytes, the start offset included). Pixels before the fault stay drawn.
i32 DecodeRunsFill(u8* picture, u32 pictureSize, const u8* data, u32 size);
i32 DecodeRunsSkip(u8* picture, u32 pictureSize, const u8* data, u32 size, u32 withOffset);
i32 DecodeRunsSkipFill(u8* picture, u32 pictureSize, const u8* data, u32 size, u32 withOffset);

struct VdoFrame {
  u8 packing = 0;
  std::span<const u8> data;  // inside the player's copy of the file
};

class VdoPlayer {
 public:
  VdoPlayer() = default;
  ~VdoPlayer() { Close(); }
  VdoPlayer(const VdoPlayer&) = delete;
  VdoPlayer& operator=(const VdoPlayer&) = delete;

  // Reads a file of the data folder: 0 loaded, -1 when it cannot be read,
  // lacks the format byte or is shorter than its frames say (closed then).
  [[nodiscard]] i32 Open(std::string_view path);
  // The same from bytes in memory.
  [[nodiscard]] i32 Load(std::span<const u8> file);
  i32 Close();

  i32 HasMoreFrames() const { return currentFrame_ < frameCount_ ? 1 : 0; }
  i32 SeekFrame(u32 n) {
    currentFrame_ = n;
    return HasMoreFrames();
  }
  i32 NextFrame() {
    ++currentFrame_;
    return HasMoreFrames();
  }
  // -1 when no frame is left, -2 when the frame's codes passed an end (what
  // came before is drawn), else 0. Does not advance.
  i32 DecodeCurrentFrame(u8* picture, u32 pictureSize);
  // 0, or -1 when frame n does not exist or its codes passed an end.
  i32 DecodeFrame(u8* picture, u32 pictureSize, u32 n);

  bool loaded() const { return state_ == 2; }
  u32 frameCount() const { return frameCount_; }
  u32 currentFrame() const { return currentFrame_; }
  const VdoFrame& frame(u32 n) const { return frames_[n]; }
  // Red, green, blue per entry.
  const std::array<u8, kVdoPaletteSize>& palette() const { return palette_; }

 private:
  u32 headerWord1_ = 0;
  u32 headerWord2_ = 0;
  u32 frameCount_ = 0;
  u32 currentFrame_ = 0;
  u32 state_ = 0;
  std::vector<u8> file_;
  std::vector<VdoFrame> frames_;
  std::array<u8, kVdoPaletteSize> palette_{};
};
