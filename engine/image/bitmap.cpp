/*
 * Keeps a PCX or TGA file image in memory and draws it into a canvas on demand. LoadFile or
 * LoadImage picks a codec by extension; the codec checks the header in its constructor, copies the
 * file, and writes the picture size or a refusal into the painter that owns it. Decode reads
 * position, size and transparency back from that painter, so position and transparency may change
 * between decodes without reloading. The painter must outlive its codec, and its target must be
 * set before Decode.
 */
#include "image/bitmap.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "canvas/canvas.h"
#include "canvas/pixels.h"
#include "memory/debug_log.h"
#include "memory/systems.h"
#include "platform/file.h"

namespace {

// Packs four letters with the first in the lowest byte, so "PCX_" becomes 0x5F584350; the array
// type makes a literal of another length fail to compile.
constexpr u32 Tag(const char (&s)[5]) {
  return u32{static_cast<u8>(s[0])} | (u32{static_cast<u8>(s[1])} << 8) |
         (u32{static_cast<u8>(s[2])} << 16) | (u32{static_cast<u8>(s[3])} << 24);
}

const char* TgaTypeName(u8 type) {
  switch (type) {
    case 0:
      return "No Image Data";
    case 1:
      return "Colormapped - uncompressed";
    case 2:
      return "Truecolor - uncompressed";
    case 3:
      return "Monochrome - uncompressed";
    case 9:
      return "Colormapped - compressed";
    case 10:
      return "Truecolor - compressed";
    default:
      return "Monochrome - compressed";
  }
}

// The first three letters of an extension compared without case.
bool IsExtension(const char* extension, const char* upper) {
  // A short string stops the loop at its terminator, which matches no letter, so nothing past it
  // is read; "pcxold" passes, since only three letters count.
  for (int i = 0; i < 3; ++i) {
    char c = extension[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

bool TargetReady(const Canvas* t) {
  return t->QueryPixelBase() && t->QueryRowTable() && t->QueryWidth() && t->QueryHeight();
}

}  // namespace

BitmapCodec::BitmapCodec(BitmapPainter* owner, u32 tag)
    : image_(&EngineMemory(EngineSystem::kBitmap)), owner_(owner), tag_(tag) {}

bool BitmapCodec::Attach(const u8* file, u32 size) {
  if (!image_.Allocate(size)) {
    DebugMessage("Unable to allocate memory for Bitmap file");
    size_ = 0;
    return false;
  }
  std::memcpy(image_.get(), file, size);
  // Set only after the copy, because HasImage goes by it: after a failed allocation the codec
  // counts as empty and Decode refuses.
  size_ = size;
  return true;
}

void BitmapCodec::ReleaseImageData() {
  image_.Reset();
  size_ = 0;
  pos_ = 0;
}

// ---- PCX ----

PcxCodec::PcxCodec(BitmapPainter* owner, const u8* file, u32 size)
    : BitmapCodec(owner, Tag("PCX_")) {
  if (!CheckHeader(file, size) || !Attach(file, size)) return;
  ByteReader r(file, size);
  r.Seek(4);
  u16 xMin = r.U16(), yMin = r.U16(), xMax = r.U16(), yMax = r.U16();
  r.Seek(66);
  bytesPerLine_ = r.U16();
  pos_ = kPcxHeaderBytes;
  owner_->width = static_cast<u16>(xMax - xMin + 1);
  owner_->height = static_cast<u16>(yMax - yMin + 1);
  // A refusal is left in the owner's status.
  (void)ReadPalette();
}

// The length is tested first so that the header bytes can be read; a file of exactly 128 bytes is
// refused too, as it has no pixel data.
bool PcxCodec::CheckHeader(const u8* file, u32 size) {
  if (!file || size <= kPcxHeaderBytes) {
    owner_->status = kBitmapTooShort;
    return false;
  }
  if (file[0] != 10) {
    owner_->status = kBitmapWrongKind;
    return false;
  }
  if (file[1] >= 6 || (file[3] != 8 && file[3] != 1)) {
    owner_->status = kBitmapUnsupported;
    return false;
  }
  return true;
}

// The marker byte and 768 colour bytes make 769: in a 1000-byte file the marker is byte 231 and
// the palette starts at 232. The size test must come first, or the index would wrap.
bool PcxCodec::HasPaletteMarker() const {
  return size_ >= 769 && image_[3] == 8 && image_[size_ - 769] == 12;
}

ERRORSTATUS PcxCodec::ReadPalette() {
  if (!HasImage() || !CheckHeader(image_.get(), static_cast<u32>(size_))) return kFailed;
  if (HasPaletteMarker()) {
    std::memcpy(owner_->rawPalette, image_.get() + size_ - 768, 768);
    owner_->palette.SetValuesFromRaw8(owner_->rawPalette, 0, 256);
  }
  return kOk;
}

ERRORSTATUS PcxCodec::QueryInfo(BitmapInfo* info) {
  if (!HasImage()) return kFailed;
  info->width = owner_->width;
  info->height = owner_->height;
  info->bitsPerPixel = image_[3];
  return kOk;
}

ERRORSTATUS PcxCodec::Decode(Canvas* target, int loadPalette, int mode) {
  if (!HasImage() || !target) {
    owner_->status = kBitmapNoImage;
    return kFailed;
  }
  if (!TargetReady(target)) {
    owner_->status = kBitmapNoTarget;
    return kFailed;
  }
  const int bits = target->QueryBits();
  const bool oneBit = image_[3] == 1;
  const u8* data = image_.get();
  // Pixels end where the palette begins, so its bytes are never read as runs.
  const u32 end = HasPaletteMarker() ? static_cast<u32>(size_ - 769) : static_cast<u32>(size_);
  const int tw = target->QueryWidth(), th = target->QueryHeight();
  const int x0 = owner_->x;
  // Mode 1 and 16-bit targets place row 0 at y; the plain 8-bit mode starts at row max(y, 0).
  const int y0 = (bits == 8 && mode != 1) ? std::max<int>(owner_->y, 0) : owner_->y;
  u8 skipIndex = 0;
  u32 skipFlag = 0;
  owner_->QueryDecodeParams(&skipIndex, &skipFlag);
  const Pixel16* pal = nullptr;
  if (bits == 16) {
    // The conversion has to come before the entries are fetched, because the loop below reads them
    // as 16-bit pixels, indexed by the values from the file.
    owner_->palette.Convert(kPaletteDisplay);
    pal = As16(owner_->palette.SetData(owner_->palette.QueryCurrentSet()));
  } else if (bits != 8) {
    return kOk;  // no other depth takes palette indexes
  }
  u32 pos = kPcxHeaderBytes;
  for (int r = 0; r < owner_->height && pos < end; ++r) {
    const int ty = y0 + r;
    if (ty >= th) break;
    // Rows above the target are still decoded, with a null row, since only reading their runs
    // finds where the next row starts.
    u8* row = ty >= 0 ? target->Row(ty) : nullptr;
    int column = 0;
    // Counts bytes of the unpacked line, not pixels: at one bit per pixel each byte fills eight
    // columns. A run that passes the line's end is not carried into the next row.
    u32 counted = 0;
    // One pixel (8-bit) or eight (1-bit) at the current column.
    auto put = [&](u8 value) {
      auto write = [&](int c, u8 index) {
        const int tx = x0 + c;
        if (!row || tx < 0 || tx >= tw) return;
        if (skipFlag && index == skipIndex) return;
        if (bits == 16)
          As16(row)[tx] = pal[index];
        else
          row[tx] = index;
      };
      if (oneBit) {
        for (int b = 7; b >= 0; --b)
          write(column++, (value >> b) & 1 ? owner_->oneColour : owner_->zeroColour);
      } else {
        write(column++, value);
      }
    };
    while (counted < bytesPerLine_ && pos < end) {
      u8 b = data[pos++];
      // 0xC5 0x07 stands for five bytes of 7, and a single 0xC9 has to be stored as 0xC1 0xC9.
      if (b >= 0xC0) {
        if (pos >= end) break;
        const u8 value = data[pos++];
        const int n = b & 0x3F;
        for (int i = 0; i < n; ++i) put(value);
        counted += static_cast<u32>(n);
      } else {
        put(b);
        ++counted;
      }
    }
  }
  pos_ = pos;
  if (loadPalette == 1 && HasPaletteMarker())
    std::memcpy(owner_->rawPalette, image_.get() + size_ - 768, 768);
  return kOk;
}

// ---- TGA ----

TgaCodec::TgaCodec(BitmapPainter* owner, const u8* file, u32 size)
    : BitmapCodec(owner, Tag("TGA_")) {
  if (!file || size <= kTgaHeaderBytes) {
    owner_->status = kBitmapTooShort;
    return;
  }
  ByteReader r(file, size);
  const u8 idLength = r.U8();
  r.U8();
  const u8 type = r.U8();
  r.Skip(2);
  const u16 mapLength = r.U16();
  const u8 entryBits = r.U8();
  r.Skip(4);
  const u16 w = r.U16(), h = r.U16();
  const u8 depth = r.U8();
  if (type > 11 || (type >= 4 && type <= 8)) {
    DebugMessage("File is not a TGA file");
    owner_->status = kBitmapWrongKind;
    return;
  }
  if (type != 2 && type != 10) {
    DebugMessage(FormatDebugText("TGA type %s not supported", TgaTypeName(type)));
    owner_->status = kBitmapUnsupported;
    return;
  }
  if (depth != 32) {
    DebugMessage("Only 32 bit TGAs are supported");
    owner_->status = kBitmapUnsupported;
    return;
  }
  if (!Attach(file, size)) return;
  rle_ = type == 10;
  // Entry bits round up to whole bytes: an id of 10 bytes and 256 entries of 24 bits give 18 + 10
  // + 768 = 796. The offset may lie past the file, so Decode compares it with the size before
  // reading.
  dataOffset_ = kTgaHeaderBytes + idLength + u32{mapLength} * ((entryBits + 7u) / 8u);
  owner_->width = w;
  owner_->height = h;
}

ERRORSTATUS TgaCodec::QueryInfo(BitmapInfo* info) {
  if (!HasImage()) return kFailed;
  info->width = owner_->width;
  info->height = owner_->height;
  info->bitsPerPixel = image_[16];
  return kOk;
}

ERRORSTATUS TgaCodec::Decode(Canvas* target, int, int mode) {
  if (!HasImage() || !target) {
    owner_->status = kBitmapNoImage;
    return kFailed;
  }
  if (!TargetReady(target)) {
    owner_->status = kBitmapNoTarget;
    return kFailed;
  }
  // Mode 1 and target depths other than 16 and 32 count as success, though no pixel is drawn.
  if (mode == 1) return kOk;
  const int bits = target->QueryBits();
  if (bits != 16 && bits != 32) return kOk;
  u16 unused = 0;
  u32 skipFlag = 0;
  owner_->QueryDecodeParams16(&unused, &skipFlag);
  const u8* data = image_.get();
  const u32 size = static_cast<u32>(size_);
  const int tw = target->QueryWidth(), th = target->QueryHeight();
  const int w = owner_->width;
  // The first row in the file is the lowest in the target: y 10 and height 6 start at row 15 and
  // climb to 10. A negative y counts as 0.
  const int bottom = std::max<int>(owner_->y, 0) + owner_->height - 1;
  u32 pos = dataOffset_;
  // One pixel's value when its four bytes lie inside the file.
  auto pixel = [&](u32* out) {
    // Testing pos > size first keeps the subtraction from wrapping. The bytes 10 20 30 FF (hex)
    // become 0x302010FF, with alpha lowest, where the transparency test looks for it.
    if (pos > size || size - pos < 4) return false;
    const u8* p = data + pos;
    *out = (u32{p[2]} << 24) | (u32{p[1]} << 16) | (u32{p[0]} << 8) | p[3];
    pos += 4;
    return true;
  };
  for (int r = 0; r < owner_->height && pos < size; ++r) {
    const int ty = bottom - r;
    // Rows outside the target are read but not drawn; the first ones may lie below it, so the loop
    // cannot stop there.
    u8* row = ty >= 0 && ty < th ? target->Row(ty) : nullptr;
    int tx = owner_->x;
    auto write = [&](u32 v, int n) {
      // tx moves on for skipped pixels as well, so clipping and transparency leave gaps and do not
      // shift the rest of the row.
      for (int i = 0; i < n; ++i, ++tx) {
        if (!row || tx < 0 || tx >= tw || (skipFlag && (v & 0xFF) == 0)) continue;
        if (bits == 16)
          As16(row)[tx] = PackRgb(v);
        else
          As32(row)[tx] = v;
      }
    };
    int done = 0;
    bool ok = true;
    while (done < w && ok) {
      u32 v = 0;
      if (!rle_) {
        ok = pixel(&v);
        if (ok) write(v, 1), ++done;
        continue;
      }
      if (pos >= size) break;
      const u8 h = data[pos++];
      const int n = (h & 0x7F) + 1;
      if (h & 0x80) {
        ok = pixel(&v);
        if (ok) write(v, n);
      } else {
        for (int i = 0; i < n && ok; ++i) {
          ok = pixel(&v);
          if (ok) write(v, 1);
        }
      }
      // done may pass w when a packet is longer than the rest of the row; the next row then starts
      // with a new packet.
      done += n;
    }
    // A pixel cut off by the file's end stops the whole picture; what is already drawn stays, and
    // the result is kOk.
    if (!ok) break;
  }
  pos_ = pos;
  return kOk;
}

// ---- painter ----

BitmapPainter::BitmapPainter() {
  Reset();
}

// The codec, the palette and changes_ are kept, but with the size at zero a Decode draws nothing
// until a picture is loaded again.
void BitmapPainter::Reset() {
  width = height = 0;
  x = y = 0;
  target = nullptr;
  status = 0;
  transparentFlag = 0;
  transparentIndex = 0;
  std::memset(rawPalette, 0, sizeof rawPalette);
  oneColour = 0xFF;
  zeroColour = 0;
  rowOrder = 1;
}

void BitmapPainter::SelectCodec(const u8* file, u32 size, const char* extension) {
  ++changes_;
  codec_.reset();
  if (!extension) extension = "";
  if (IsExtension(extension, "PCX")) {
    codec_ = std::make_unique<PcxCodec>(this, file, size);
  } else if (IsExtension(extension, "TGA")) {
    codec_ = std::make_unique<TgaCodec>(this, file, size);
  } else {
    DebugMessage(FormatDebugText("Bitmap Painter does not have a codec for %s bitmaps", extension));
  }
}

ERRORSTATUS BitmapPainter::LoadImage(const u8* file, u32 size, const char* extension) {
  SelectCodec(file, size, extension);
  BitmapInfo info;
  // A refused file is left in the status, which callers read.
  (void)QueryInfo(&info);
  if (codec_ && codec_->QueryTag() == Tag("TGA_")) rowOrder = 0;
  return kOk;
}

ERRORSTATUS BitmapPainter::LoadFile(const char* path) {
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  const char* slash = path ? std::max(std::strrchr(path, '\\'), std::strrchr(path, '/')) : nullptr;
  // A dot in a folder name does not count: "art.v2/logo" has its last dot before the slash, so the
  // extension is empty and no codec is chosen.
  const char* extension = dot && dot > slash ? dot + 1 : "";
  platform::File file;
  if (!path || !file.Open(path, platform::FileMode::kRead)) {
    DebugMessage(FormatDebugText("Unable to open Bitmap file: %s", path ? path : ""));
    return kFailed;
  }
  const std::int64_t length = file.Length();
  if (length < 0 || length > 0x7FFFFFFF) {
    DebugMessage(FormatDebugText("Unable to allocate memory for Bitmap file: %s", path));
    return kFailed;
  }
  std::vector<u8> bytes(static_cast<std::size_t>(length));
  if (file.Read(bytes.data(), bytes.size()) != bytes.size()) {
    DebugMessage(FormatDebugText("Unable to read the entire Bitmap file: %s", path));
    return kFailed;
  }
  // bytes is freed on return; the codec can still decode later because Attach made its own copy.
  return LoadImage(bytes.data(), static_cast<u32>(bytes.size()), extension);
}

ERRORSTATUS BitmapPainter::Decode(int loadPalette, int mode) {
  if (!codec_) return kFailed;
  return codec_->Decode(target, loadPalette, mode);
}

ERRORSTATUS BitmapPainter::QueryInfo(BitmapInfo* info) {
  if (!codec_) return kFailed;
  return codec_->QueryInfo(info);
}
