// A table of 256 colours per set, in one of six storage formats, converted in
// place between them. 8-bit pictures and sprites reach the 16-bit display by
// converting a palette to format 5 (display pixels) and looking indexes up.
//
// Every set reserves 1024 bytes. Operations with a set argument do nothing
// when the set is not below the set count; entry indexes are the caller's to
// keep below 256. Failures leave a status code and return kFailed.
//
// Palette file ("KVLPAL"):      Palette block (library type "PAL_"):
//   0  char[6] "KVLPAL"           formats 1, 2: u16 format, set bytes (<= 1024)
//   6  u16 version 0x0101         formats 3, 4: u16 format, u8 flag, RGB (<= 1024)
//   8  u8 kind (0: 8-bit RGB)
//   9  u8 0xFF
//  10  u32 data size (768)
//  14  256 x R, G, B
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <vector>

#include "base/types.h"
#include "canvas/mem_block.h"

class MemManager;
class Library;

using PaletteFormat = u16;
constexpr PaletteFormat kPaletteInvalid = 0;
constexpr PaletteFormat kPaletteRgb8 = 1;      // R, G, B with 8-bit channels
constexpr PaletteFormat kPaletteRgb6 = 2;      // R, G, B with 6-bit channels
constexpr PaletteFormat kPaletteBgrx = 3;      // B, G, R, flag
constexpr PaletteFormat kPaletteRgbx = 4;      // R, G, B, flag
constexpr PaletteFormat kPaletteDisplay = 5;   // u16 display pixels
constexpr PaletteFormat kPaletteStored16 = 6;  // u16 red 11-15, green 6-10, blue 1-5

constexpr std::size_t kPaletteSetBytes = 1024;
constexpr std::size_t kPaletteFileHeaderBytes = 14;
constexpr std::size_t kPaletteFileBytes = kPaletteFileHeaderBytes + 768;
static_assert(kPaletteFileBytes == 782);
constexpr u16 kPaletteFileVersion = 0x0101;

// Status codes.
constexpr StatusCode kPalNoMemory = 1001;
constexpr StatusCode kPalNoBuffer = 1326;
constexpr StatusCode kPalBadVersion = 1327;
constexpr StatusCode kPalShortWrite = 1328;
constexpr StatusCode kPalBadMagic = 1329;
constexpr StatusCode kPalEmptyBuffer = 1330;
constexpr StatusCode kPalInvalidFormat = 1331;
constexpr StatusCode kPalBadBlock = 1332;

class Palette {
 public:
  Palette();
  explicit Palette(MemManager* memory);
  virtual ~Palette();
  Palette(const Palette&) = delete;
  Palette& operator=(const Palette&) = delete;

  // Reallocates for count sets, keeping the first min(old, count); current
  // set 0. Without memory the palette keeps its old sets.
  void SetNumSets(u32 count);
  u32 QueryNumSets() const { return setCount_; }
  u32 QueryCurrentSet() const { return currentSet_; }
  void SetCurrentSet(u32 set) {
    if (set < setCount_ && set != currentSet_) currentSet_ = set, Changed();
  }

  // Attaches a palette-file image (not copied, not owned). kFailed on size 0.
  [[nodiscard]] ERRORSTATUS AssociateBuffer(const u8* data, u32 size);
  void DissociateBuffer();
  // Reads the attached palette file into set 0. kFailed on a missing buffer,
  // bad magic, newer version, short file or oversize data field.
  [[nodiscard]] ERRORSTATUS Load();
  // Writes a palette file (the palette is left in format 1). kFailed on a short write.
  [[nodiscard]] ERRORSTATUS Save(std::FILE* file);
  // The palette file's bytes, as Save writes them.
  std::vector<u8> SaveImage();

  // Reads a "PAL_" block. kFailed (1332) on an unknown format or a size out of range.
  [[nodiscard]] ERRORSTATUS PaletteFromBlock(const char* name, const u8* block, u32 size);
  // Builds a "PAL_" block; freed with ReleaseSaveBlock. kFailed on format 0.
  [[nodiscard]] ERRORSTATUS RequestSaveBlock(u8** block, u32* size);
  [[nodiscard]] ERRORSTATUS ReleaseSaveBlock(u8** block);

  // Converts every set to the format (1 to 6; others do nothing).
  virtual void Convert(u32 format);
  // count R, G, B triplets over entries first.. of set 0, keeping the format.
  virtual void SetValuesFromRaw8(const u8* rgb, u32 first, u32 count);
  // count format-6 values over entries first.. of set 0, keeping the format.
  virtual void SetValuesFromRaw16(const u16* values, u32 first, u32 count);

  void Default16(u32 set);
  void Black(u32 set);
  void SetGradient(u32 set, u32 first, u32 count, int r1, int g1, int b1, int r2, int g2, int b2);
  // Both leave the palette in format 1.
  void QueryRGB(u32 index, u8* red, u8* green, u8* blue, u32 set);
  void SetRGB(u32 index, u8 red, u8 green, u8 blue, u32 set);
  // The source's sets, name and flag, arriving in this palette's own format;
  // the current set is 0.
  void CopyPaletteColors(const Palette* source);

  void SetMemManager(MemManager* memory) { memory_ = memory; }
  void SetLibManager(Library* library) { library_ = library; }
  void SetFlag(u8 flag) { flag_ = flag; }
  u8 QueryFlag() const { return flag_; }
  void SetName(const char* name);
  const char* QueryName() const { return name_; }

  PaletteFormat QueryFormat() const { return format_; }
  u16 QueryStatus() const { return status_; }
  // Moves whenever the entries, their format, the sets or the current set may
  // have changed; two palettes share it only while one is a whole copy of
  // the other (CopyPaletteColors). Whoever keeps something made from a
  // palette checks this number instead of its bytes.
  u64 QueryChanges() const { return changes_; }
  // The bytes of a set (1024), or null when the set does not exist. The
  // writable bytes count as a change.
  u8* SetData(u32 set) {
    Changed();
    return Bytes(set);
  }
  const u8* SetData(u32 set) const {
    return set < setCount_ ? data_.get() + set * kPaletteSetBytes : nullptr;
  }
  // Entry i of the current set as a 16-bit value (formats 5 and 6).
  u16 Entry16(u32 index) const {
    const u8* p = data_.get() + currentSet_ * kPaletteSetBytes + index * 2;
    return static_cast<u16>(p[0] | (p[1] << 8));
  }

 private:
  u8* Bytes(u32 set) { return set < setCount_ ? data_.get() + set * kPaletteSetBytes : nullptr; }
  void Changed();
  void ToRgb8();
  MemManager* BlockSystem() const;

  const u8* buffer_ = nullptr;
  u32 bufferSize_ = 0;
  u8 flag_ = 0;
  u16 status_ = 0;
  MemManager* memory_ = nullptr;
  Library* library_ = nullptr;
  u32 setCount_ = 0;
  u32 currentSet_ = 0;
  MemBlock<u8> data_;  // set count x 1024 bytes from the memory system "Palette"
  PaletteFormat format_ = kPaletteRgb8;
  char name_[20] = {};
  u64 changes_ = 0;
};
