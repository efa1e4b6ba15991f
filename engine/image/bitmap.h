// PCX and TGA pictures kept as their file image and decoded straight into a
// target canvas at a position, as often as asked.
//
// PCX (128-byte header): 0 manufacturer (10), 1 version (< 6), 3 bits per pixel
// (8 or 1), u16 xMin 4, yMin 6, xMax 8, yMax 10, u16 bytes per line 66; pixels
// from 128, each row run-length coded (b >= 0xC0: b & 0x3F copies of the next
// byte); an 8-bit image's palette is the last 768 bytes when the byte before
// them is 12.
// TGA (18-byte header): 0 id length, 2 type (2 plain, 10 run-length), u16
// colour-map length 5, 7 entry bits, u16 width 12, u16 height 14, 16 depth (32);
// pixels B, G, R, A from 18 + id + map, bottom row first.
//
// Every decode clips to the target and checks every read against the file,
// so a truncated or oversize picture never writes outside the target.
#pragma once

#include <memory>
#include <vector>

#include "base/types.h"
#include "canvas/mem_block.h"
#include "palette/palette.h"

class Canvas;
class BitmapPainter;

constexpr StatusCode kBitmapNoImage = 1256;
constexpr StatusCode kBitmapNoTarget = 1257;
constexpr StatusCode kBitmapUnsupported = 1258;
constexpr StatusCode kBitmapWrongKind = 1259;
constexpr StatusCode kBitmapTooShort = 1260;

constexpr u32 kPcxHeaderBytes = 128;
constexpr u32 kTgaHeaderBytes = 18;

struct BitmapInfo {
  u16 width = 0;
  u16 height = 0;
  u8 bitsPerPixel = 0;
};

class BitmapCodec {
 public:
  BitmapCodec(BitmapPainter* owner, u32 tag);
  virtual ~BitmapCodec() = default;
  // kFailed with the owner's status 1256/1257 without an image or a locked target.
  [[nodiscard]] virtual ERRORSTATUS Decode(Canvas* target, int loadPalette, int mode) = 0;
  // kFailed when the codec holds no image.
  [[nodiscard]] virtual ERRORSTATUS QueryInfo(BitmapInfo* info) = 0;
  [[nodiscard]] virtual ERRORSTATUS ReadPalette() = 0;
  // Forgets the file image; later decodes fail with 1256.
  void ReleaseImageData();
  u32 QueryTag() const { return tag_; }
  bool HasImage() const { return size_ != 0; }

 protected:
  // Keeps a copy of the file image; false without memory.
  [[nodiscard]] bool Attach(const u8* file, u32 size);
  MemBlock<u8> image_;  // the file image, from the memory system "Bitmap"
  u32 size_ = 0;
  u32 pos_ = 0;
  BitmapPainter* owner_;
  u32 tag_;
};

// Safe on a null codec.
inline void ReleaseImageData(BitmapCodec* codec) {
  if (codec) codec->ReleaseImageData();
}

class PcxCodec final : public BitmapCodec {
 public:
  // Checks the header; a refusal is left in the owner's status and the codec
  // then holds no image.
  PcxCodec(BitmapPainter* owner, const u8* file, u32 size);
  [[nodiscard]] ERRORSTATUS Decode(Canvas* target, int loadPalette, int mode) override;
  [[nodiscard]] ERRORSTATUS QueryInfo(BitmapInfo* info) override;
  [[nodiscard]] ERRORSTATUS ReadPalette() override;

 private:
  [[nodiscard]] bool CheckHeader(const u8* file, u32 size);
  bool HasPaletteMarker() const;
  u16 bytesPerLine_ = 0;
};

class TgaCodec final : public BitmapCodec {
 public:
  TgaCodec(BitmapPainter* owner, const u8* file, u32 size);
  [[nodiscard]] ERRORSTATUS Decode(Canvas* target, int loadPalette, int mode) override;
  [[nodiscard]] ERRORSTATUS QueryInfo(BitmapInfo* info) override;
  [[nodiscard]] ERRORSTATUS ReadPalette() override { return kFailed; }

 private:
  bool rle_ = false;
  u32 dataOffset_ = 0;
};

class BitmapPainter {
 public:
  BitmapPainter();
  virtual ~BitmapPainter() = default;
  BitmapPainter(const BitmapPainter&) = delete;
  BitmapPainter& operator=(const BitmapPainter&) = delete;

  void Reset();
  // Reads a picture file of the data folder and picks its codec by extension.
  // kFailed when the file cannot be read; a refused picture still returns kOk
  // and shows in the status (the next Decode fails).
  [[nodiscard]] ERRORSTATUS LoadFile(const char* path);
  // The same for a file image in memory (copied).
  [[nodiscard]] ERRORSTATUS LoadImage(const u8* file, u32 size, const char* extension);
  void SelectCodec(const u8* file, u32 size, const char* extension);
  // kFailed without a codec, or as the codec's Decode.
  [[nodiscard]] ERRORSTATUS Decode(int loadPalette, int mode);
  [[nodiscard]] ERRORSTATUS QueryInfo(BitmapInfo* info);
  void QueryDecodeParams(u8* index, u32* flag) const {
    *index = transparentIndex;
    *flag = transparentFlag;
  }
  void QueryDecodeParams16(u16* value, u32* flag) const {
    *value = 0;
    *flag = transparentFlag;
  }
  BitmapCodec* QueryCodec() const { return codec_.get(); }
  // Counts the codecs selected, so a copy of a decode can tell that the
  // painter holds another picture since.
  u32 QueryChanges() const { return changes_; }

  // Fields the callers set and read.
  Palette palette;
  u8 oneColour = 0xFF;
  u8 zeroColour = 0;
  u8 rawPalette[768] = {};
  Canvas* target = nullptr;
  u16 status = 0;
  i16 x = 0, y = 0;
  u32 rowOrder = 1;
  u16 width = 0, height = 0;
  u32 transparentFlag = 0;
  u8 transparentIndex = 0;

 private:
  std::unique_ptr<BitmapCodec> codec_;
  u32 changes_ = 0;
};
