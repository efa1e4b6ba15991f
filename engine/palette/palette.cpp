/*
 * Keeps sets of 256 colours and converts them in place, with 8-bit RGB as the hub between the
 * other formats. Load and PaletteFromBlock check their input first, then drop to one set, blacken
 * it and copy the colours over it. The range setters and SetGradient convert to a working format,
 * write, and convert back; Default16, Black, QueryRGB and SetRGB leave the palette in 8-bit RGB.
 * Writers take a new number through Changed, while a whole copy takes over its source's number.
 */
#include "palette/palette.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "base/bytes.h"
#include "canvas/rgb_format.h"
#include "memory/debug_log.h"
#include "memory/systems.h"

namespace {

constexpr u8 kDefault16[48] = {0,   0,  0,  0,   0,  171, 0,   171, 0,  0,   171, 171,
                               171, 0,  0,  171, 0,  171, 171, 85,  0,  171, 171, 171,
                               85,  85, 85, 85,  85, 255, 85,  255, 85, 85,  255, 255,
                               255, 85, 85, 255, 85, 255, 255, 255, 85, 255, 255, 255};

// Low byte first whatever the host's byte order, and with no alignment needed: bytes 0x34, 0x12
// give 0x1234.
u16 Get16(const u8* p) {
  return static_cast<u16>(p[0] | (p[1] << 8));
}
void Put16(u8* p, u16 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}

// Shared by every palette, so that no two of them ever show the same number.
std::atomic<u64> g_paletteChanges{0};

}  // namespace

void Palette::Changed() {
  // fetch_add returns the old value, so the first number handed out is 1. Relaxed order is enough,
  // because only the uniqueness of the number matters.
  changes_ = g_paletteChanges.fetch_add(1, std::memory_order_relaxed) + 1;
}

Palette::Palette() : data_(&EngineMemory(EngineSystem::kPalette)) {
  SetNumSets(1);
}

// The given memory system serves save blocks only; the colour sets still come from "Palette".
Palette::Palette(MemManager* memory)
    : memory_(memory), data_(&EngineMemory(EngineSystem::kPalette)) {
  SetNumSets(1);
}

// Save blocks come from the palette's memory system, else from "Palette".
MemManager* Palette::BlockSystem() const {
  return memory_ ? memory_ : &EngineMemory(EngineSystem::kPalette);
}

Palette::~Palette() {
  DissociateBuffer();
}

void Palette::SetNumSets(u32 count) {
  // The same count keeps its block: palettes are copied over one another
  // many times a frame (the map's shades).
  if (count == setCount_ && (count == 0 || data_)) {
    // Even with the block kept, the current set returns to 0, and this counts as a change only if
    // it was another set.
    if (currentSet_ != 0) currentSet_ = 0, Changed();
    return;
  }
  MemBlock<u8> fresh(&EngineMemory(EngineSystem::kPalette));
  // The cap of 0x100000 sets is 1 GiB. A refusal returns before any member is touched, so the old
  // sets stay usable; callers see it by the unchanged set count.
  if (count && (count > 0x100000 || !fresh.Allocate(std::size_t{count} * kPaletteSetBytes))) return;
  std::size_t keep = std::min(setCount_, count) * kPaletteSetBytes;
  if (keep) std::memcpy(fresh.get(), data_.get(), keep);
  data_ = std::move(fresh);
  setCount_ = count;
  currentSet_ = 0;
  Changed();
}

// The bytes are borrowed and must outlive the following Load. A refused size of 0 leaves an
// earlier attachment in place.
ERRORSTATUS Palette::AssociateBuffer(const u8* data, u32 size) {
  if (size == 0) {
    status_ = kPalEmptyBuffer;
    return kFailed;
  }
  buffer_ = data;
  bufferSize_ = size;
  return kOk;
}

void Palette::DissociateBuffer() {
  buffer_ = nullptr;
  bufferSize_ = 0;
}

ERRORSTATUS Palette::Load() {
  if (!buffer_) {
    status_ = kPalNoBuffer;
    return kFailed;
  }
  ByteReader r(buffer_, bufferSize_);
  char magic[6];
  r.Bytes(magic, 6);
  // The checks up to the size test come before any write to the sets, so a file refused by them
  // leaves the colours as they were.
  if (!r.ok() || std::memcmp(magic, "KVLPAL", 6) != 0) {
    status_ = kPalBadMagic;
    return kFailed;
  }
  u16 version = r.U16();
  if (version > kPaletteFileVersion) {
    status_ = kPalBadVersion;
    return kFailed;
  }
  u8 kind = r.U8();
  r.U8();
  u32 dataSize = r.U32();
  // The data must fit one set and lie inside the file.
  std::span<const u8> colours = r.View(dataSize);
  if (!r.ok() || dataSize > kPaletteSetBytes) {
    status_ = kPalBadMagic;
    return kFailed;
  }
  SetNumSets(1);
  Black(0);
  // A short table is allowed: 300 bytes fill entries 0 to 99, and the rest keep what Black wrote.
  if (!colours.empty()) std::memcpy(data_.get(), colours.data(), colours.size());
  Changed();
  // For another kind the bytes are already in place, but the format is marked invalid, so Convert
  // refuses to work on them until a load or a copy sets a format again.
  if (kind != 0) {
    format_ = kPaletteInvalid;
    return kFailed;
  }
  format_ = kPaletteRgb8;
  return kOk;
}

std::vector<u8> Palette::SaveImage() {
  Convert(kPaletteRgb8);
  std::vector<u8> image(kPaletteFileBytes);
  ByteWriter w(image.data(), image.size());
  w.Bytes("KVLPAL", 6);
  w.U16(kPaletteFileVersion);
  w.U8(0);
  w.U8(0xFF);
  w.U32(768);
  // The file holds set 0, whichever set is current; a palette without sets writes 768 zeros.
  if (setCount_)
    w.Bytes(data_.get(), 768);
  else
    w.Zeros(768);
  return image;
}

ERRORSTATUS Palette::Save(std::FILE* file) {
  // The image is built before the file is checked, so even a failed save leaves the palette in
  // 8-bit RGB.
  std::vector<u8> image = SaveImage();
  if (!file || std::fwrite(image.data(), 1, image.size(), file) != image.size()) {
    status_ = kPalShortWrite;
    return kFailed;
  }
  return kOk;
}

ERRORSTATUS Palette::PaletteFromBlock(const char*, const u8* block, u32 size) {
  ByteReader r(block, size);
  u16 format = r.U16();
  if (!r.ok() || format < 1 || format > 4) {
    status_ = kPalBadBlock;
    return kFailed;
  }
  u8 flag = 0;
  // The flag waits in a local until the size check has passed, so a refused block does not alter
  // flag_.
  if (format >= 3) flag = r.U8();
  std::span<const u8> colours = r.rest();
  if (!r.ok() || colours.size() > kPaletteSetBytes) {
    status_ = kPalBadBlock;
    return kFailed;
  }
  if (format >= 3) flag_ = flag;
  SetNumSets(1);
  Black(0);
  if (!colours.empty()) std::memcpy(data_.get(), colours.data(), colours.size());
  Changed();
  if (format <= 2) {
    format_ = format;
  } else {
    format_ = kPaletteRgb8;
    // Formats 3 and 4 travel as RGB triplets and are widened here. flag_ has to be set by now,
    // since Convert writes it into the fourth byte of each entry.
    Convert(format);
  }
  return kOk;
}

ERRORSTATUS Palette::RequestSaveBlock(u8** block, u32* size) {
  if (format_ == kPaletteInvalid) {
    status_ = kPalInvalidFormat;
    return kFailed;
  }
  PaletteFormat format = format_;
  // 2 bytes of format and 768 of colours make 770; formats 3 and 4 add one byte for the flag.
  std::vector<u8> bytes(format >= 3 && format <= 4 ? 771 : 770);
  ByteWriter w(bytes.data(), bytes.size());
  w.U16(format);
  if (format == kPaletteBgrx || format == kPaletteRgbx) {
    w.U8(flag_);
    Convert(kPaletteRgb8);
    w.Bytes(Bytes(0), 768);
    // Back to the palette's own format, though the change number has moved on by the round trip.
    Convert(format);
  } else {
    w.Bytes(Bytes(0), 768);
  }
  u8* out = nullptr;
  if (BlockSystem()->Allocate(&out, static_cast<u32>(bytes.size())) != kOk) {
    status_ = kPalNoMemory;
    return kFailed;
  }
  std::memcpy(out, bytes.data(), bytes.size());
  *block = out;
  *size = static_cast<u32>(bytes.size());
  return kOk;
}

ERRORSTATUS Palette::ReleaseSaveBlock(u8** block) {
  // The block must go back to the system it came from, so SetMemManager must not be called between
  // the request and the release.
  if (block) BlockSystem()->Free(block);
  return kOk;
}

// Called from Convert, which has already made sure that the current format is 1 to 6.
void Palette::ToRgb8() {
  if (format_ == kPaletteRgb8) return;
  Changed();
  const RgbFormat& f = DisplayRgb();
  for (u32 s = 0; s < setCount_; ++s) {
    u8* set = Bytes(s);
    switch (format_) {
      case kPaletteRgb6:
        // 6-bit values become multiples of 4, so the brightest, 63, gives 252 and not 255.
        for (int i = 0; i < 768; ++i) set[i] = static_cast<u8>(set[i] * 4);
        break;
      case kPaletteBgrx:
        // Going upwards is right when shrinking: entry i is read whole at 4i before it is written
        // at 3i, and the later entries lie above the bytes written.
        for (int i = 0; i < 256; ++i) {
          u8 b = set[i * 4], g = set[i * 4 + 1], r = set[i * 4 + 2];
          set[i * 3] = r;
          set[i * 3 + 1] = g;
          set[i * 3 + 2] = b;
        }
        break;
      case kPaletteRgbx:
        for (int i = 0; i < 256; ++i) {
          u8 r = set[i * 4], g = set[i * 4 + 1], b = set[i * 4 + 2];
          set[i * 3] = r;
          set[i * 3 + 1] = g;
          set[i * 3 + 2] = b;
        }
        break;
      case kPaletteStored16:
        for (int i = 0; i < 256; ++i) {
          u16 v = Get16(set + i * 2);
          // Repacks the stored fields as display pixels, so that the next case can finish the
          // work; bit 0 of the stored value is dropped.
          Put16(set + i * 2, PackFive(v >> 11, (v >> 6) & 31, (v >> 1) & 31));
        }
        [[fallthrough]];
      case kPaletteDisplay:
        // From the last entry down so that the expansion works in place.
        for (int i = 255; i >= 0; --i) {
          u16 p = Get16(set + i * 2);
          set[i * 3] = static_cast<u8>(((p & f.redMask) >> f.redShift) * 8);
          set[i * 3 + 1] = static_cast<u8>(((p & f.greenMask) >> f.greenShift) * 8);
          set[i * 3 + 2] = static_cast<u8>(((p & f.blueMask) >> f.blueShift) * 8);
        }
        break;
      default:
        break;
    }
  }
  format_ = kPaletteRgb8;
}

void Palette::Convert(u32 format) {
  if (format < 1 || format > 6) return;
  if (format_ < 1 || format_ > 6) {
    DebugMessage("Unknown Palette Format!!");
    return;
  }
  switch (format) {
    case kPaletteRgb8:
      ToRgb8();
      return;
    case kPaletteRgb6:
      if (format_ == kPaletteRgb6) return;
      ToRgb8();
      Changed();
      for (u32 s = 0; s < setCount_; ++s) {
        u8* set = Bytes(s);
        // The low two bits are lost: 255 becomes 63 and returns as 252.
        for (int i = 0; i < 768; ++i) set[i] = static_cast<u8>(set[i] >> 2);
      }
      format_ = kPaletteRgb6;
      return;
    case kPaletteBgrx:
    case kPaletteRgbx:
      Changed();
      // The same format still refreshes the fourth byte, which is how a new SetFlag value reaches
      // entries already stored.
      if (format_ == format) {
        for (u32 s = 0; s < setCount_; ++s) {
          u8* set = Bytes(s);
          for (int i = 0; i < 256; ++i) set[i * 4 + 3] = flag_;
        }
        return;
      }
      ToRgb8();
      for (u32 s = 0; s < setCount_; ++s) {
        u8* set = Bytes(s);
        // Entries grow from 3 to 4 bytes, so the last goes first; upwards, entry 1 would be
        // overwritten in part by entry 0's fourth byte.
        for (int i = 255; i >= 0; --i) {
          u8 r = set[i * 3], g = set[i * 3 + 1], b = set[i * 3 + 2];
          set[i * 4] = format == kPaletteBgrx ? b : r;
          set[i * 4 + 1] = g;
          set[i * 4 + 2] = format == kPaletteBgrx ? r : b;
          set[i * 4 + 3] = flag_;
        }
      }
      format_ = static_cast<PaletteFormat>(format);
      return;
    case kPaletteDisplay:
      if (format_ == kPaletteDisplay) return;
      ToRgb8();
      Changed();
      for (u32 s = 0; s < setCount_; ++s) {
        u8* set = Bytes(s);
        for (int i = 0; i < 256; ++i) {
          u32 colour =
              (u32{set[i * 3]} << 24) | (u32{set[i * 3 + 1]} << 16) | (u32{set[i * 3 + 2]} << 8);
          Put16(set + i * 2, PackRgb(colour));
        }
      }
      format_ = kPaletteDisplay;
      return;
    case kPaletteStored16: {
      if (format_ == kPaletteStored16) return;
      // Going through display pixels limits the stored colours to the display's precision.
      Convert(kPaletteDisplay);
      Changed();
      const RgbFormat& f = DisplayRgb();
      for (u32 s = 0; s < setCount_; ++s) {
        u8* set = Bytes(s);
        for (int i = 0; i < 256; ++i) {
          u16 p = Get16(set + i * 2);
          u32 r = (p & f.redMask) >> f.redShift, g = (p & f.greenMask) >> f.greenShift,
              b = (p & f.blueMask) >> f.blueShift;
          // Doubling moves the fields up one bit, to 11, 6 and 1: red 31, green 0, blue 1 give
          // 31745 * 2 = 63490 (0xF802).
          Put16(set + i * 2, static_cast<u16>(((r << 10) | (g << 5) | b) * 2));
        }
      }
      format_ = kPaletteStored16;
      return;
    }
  }
}

void Palette::SetValuesFromRaw8(const u8* rgb, u32 first, u32 count) {
  if (!setCount_ || first >= 256) return;
  // Clips to the end of the set: first 250 with count 10 writes 6 entries. The test above keeps
  // the subtraction from wrapping.
  count = std::min(count, 256 - first);
  PaletteFormat keep = format_;
  Convert(kPaletteRgb8);
  std::memcpy(Bytes(0) + first * 3, rgb, count * 3);
  Changed();
  Convert(keep);
}

void Palette::SetValuesFromRaw16(const u16* values, u32 first, u32 count) {
  if (!setCount_ || first >= 256) return;
  count = std::min(count, 256 - first);
  PaletteFormat keep = format_;
  // The values arrive in format 6, so the whole palette passes through it and they can be stored
  // as they are.
  Convert(kPaletteStored16);
  for (u32 i = 0; i < count; ++i) Put16(Bytes(0) + (first + i) * 2, values[i]);
  Changed();
  Convert(keep);
}

void Palette::Default16(u32 set) {
  if (set >= setCount_) return;
  Convert(kPaletteRgb8);
  // Replaces entries 0 to 15 alone; the others keep their colours.
  std::memcpy(Bytes(set), kDefault16, sizeof kDefault16);
  Changed();
}

void Palette::Black(u32 set) {
  if (set >= setCount_) return;
  Convert(kPaletteRgb8);
  u8* p = Bytes(set);
  std::memset(p, 0, kPaletteSetBytes);
  Changed();
  // Entry 255 becomes white, the rest of the set's 1024 bytes stay zero.
  p[765] = p[766] = p[767] = 255;
}

void Palette::SetGradient(u32 set, u32 first, u32 count, int r1, int g1, int b1, int r2, int g2,
                          int b2) {
  if (set >= setCount_ || count <= 1 || first >= 256) return;
  count = std::min(count, 256 - first);
  PaletteFormat keep = format_;
  Convert(kPaletteRgb8);
  u8* p = Bytes(set) + first * 3;
  Changed();
  // Dividing by count - 1 puts both end colours exactly on the first and last entries: 0 to 255
  // over 4 entries gives 0, 85, 170, 255. A clipped range is squeezed, not cut, so the second
  // colour still falls on its last entry.
  int span = static_cast<int>(count) - 1;
  for (int i = 0; i <= span; ++i) {
    p[i * 3] = static_cast<u8>(r1 + i * (r2 - r1) / span);
    p[i * 3 + 1] = static_cast<u8>(g1 + i * (g2 - g1) / span);
    p[i * 3 + 2] = static_cast<u8>(b1 + i * (b2 - b1) / span);
  }
  Convert(keep);
}

void Palette::QueryRGB(u32 index, u8* red, u8* green, u8* blue, u32 set) {
  // An index or set out of range leaves the three outputs untouched.
  if (set >= setCount_ || index >= 256) return;
  Convert(kPaletteRgb8);
  const u8* p = Bytes(set) + index * 3;
  *red = p[0];
  *green = p[1];
  *blue = p[2];
}

void Palette::SetRGB(u32 index, u8 red, u8 green, u8 blue, u32 set) {
  if (set >= setCount_ || index >= 256) return;
  Convert(kPaletteRgb8);
  u8* p = Bytes(set) + index * 3;
  Changed();
  p[0] = red;
  p[1] = green;
  p[2] = blue;
}

void Palette::CopyPaletteColors(const Palette* source) {
  if (!source || source == this) return;
  // The map copies a few shades over one palette region by region: a
  // palette that already holds the source's entries is left as it is.
  if (changes_ == source->changes_ && currentSet_ == 0) {
    std::memcpy(name_, source->name_, sizeof name_);
    flag_ = source->flag_;
    return;
  }
  PaletteFormat keep = format_;
  SetNumSets(source->setCount_);
  std::memcpy(name_, source->name_, sizeof name_);
  if (setCount_ != source->setCount_) return;  // no memory for the sets
  if (setCount_) std::memcpy(data_.get(), source->data_.get(), setCount_ * kPaletteSetBytes);
  // A whole copy holds what the source holds, and so shares its number
  // until either changes (a conversion to another format below is one).
  if (source->currentSet_ == 0)
    changes_ = source->changes_;
  else
    Changed();
  // The flag comes before the conversion, which may write it into four-byte entries. A palette
  // whose own format was invalid takes the source's format instead.
  flag_ = source->flag_;
  format_ = source->format_;
  if (keep != kPaletteInvalid) Convert(keep);
}

void Palette::SetName(const char* name) {
  // Clearing all 20 bytes first keeps the name terminated at 19 characters and makes null an empty
  // name.
  std::memset(name_, 0, sizeof name_);
  if (name) std::strncpy(name_, name, sizeof name_ - 1);
}
