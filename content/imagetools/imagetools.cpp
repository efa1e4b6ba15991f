/*
 * Turns RGBA pictures and palettes into encoded bytes, and draws sprite blocks back into pictures.
 * Encoders that take a palette work on a converted copy and answer bad input with an empty vector,
 * while the bool functions explain a failure through `error`. Quantize is the shared step from
 * colour to palette index, used for PCX files and for indexed sprites. The writer gathers sources
 * through its Add methods into two parallel lists, and Finish encodes them in that order, so a
 * sprite's number is its place in the calls. ContactSheet and Finish both set the display format
 * that Canvas holds outside any one object.
 */
#include "imagetools/imagetools.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "canvas/canvas.h"
#include "image/image_writer.h"
#include "platform/png.h"
#include "sprite/sprite_manager.h"

namespace imagetools {

bool LoadPicture(const std::string& path, Picture* out, std::string* error) {
  if (!platform::LoadPngRgba(path, &out->rgba, &out->width, &out->height)) {
    *error = "cannot read picture " + path;
    return false;
  }
  return true;
}

bool SavePicture(const std::string& path, const Picture& picture, std::string* error) {
  if (!platform::SavePngRgb(path, picture.rgba.data(), picture.width, picture.height, true)) {
    *error = "cannot write picture " + path;
    return false;
  }
  return true;
}

// An empty vector succeeds: fwrite returns 0, which equals the size, and an empty file is left.
bool WriteBytes(const std::string& path, const std::vector<u8>& bytes, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the disk only at this point, so a failed close counts as a failed
  // write even when fwrite accepted everything.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) *error = "cannot write " + path;
  return ok;
}

bool ReadBytes(const std::string& path, std::vector<u8>* bytes, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = "cannot read " + path;
    return false;
  }
  // Cleared only after the file has opened, so a failed open leaves the caller's bytes as they
  // were.
  bytes->clear();
  u8 buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes->insert(bytes->end(), buffer, buffer + n);
  std::fclose(f);
  return true;
}

bool LoadPaletteFile(const std::string& path, Palette* palette, std::string* error) {
  std::vector<u8> bytes;
  if (!ReadBytes(path, &bytes, error)) return false;
  if (palette->AssociateBuffer(bytes.data(), static_cast<u32>(bytes.size())) != kOk ||
      palette->Load() != kOk) {
    *error = path + " is not a palette file";
    return false;
  }
  // The palette was tied to the local `bytes`, which are freed on return, so the tie is cut once
  // loading has finished.
  palette->DissociateBuffer();
  return true;
}

// Compares each pixel with the entries in 8-bit RGB and takes the smallest sum of squared
// differences. Alpha plays no part, so a caller with translucent pixels must prepare the colours
// first, as AddPicture does. If `first` is above `last`, no entry is compared and each pixel gets
// `first`.
std::vector<u8> Quantize(const Picture& picture, const Palette& palette, int first, int last) {
  Palette rgb;
  rgb.CopyPaletteColors(&palette);
  rgb.Convert(kPaletteRgb8);
  const u8* set = rgb.SetData(rgb.QueryCurrentSet());
  // Remembers the answer for each distinct colour, so the search over the entries runs once per
  // colour and not once per pixel. The key packs the channels without loss: 18, 52, 86 gives
  // 0x123456.
  std::map<u32, u8> cache;
  std::vector<u8> out(static_cast<std::size_t>(picture.width) * picture.height);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const u8* p = &picture.rgba[i * 4];
    const u32 key = (u32{p[0]} << 16) | (u32{p[1]} << 8) | p[2];
    auto it = cache.find(key);
    if (it == cache.end()) {
      int best = first;
      long bestDistance = -1;
      for (int e = first; e <= last; ++e) {
        const long dr = p[0] - set[e * 3], dg = p[1] - set[e * 3 + 1], db = p[2] - set[e * 3 + 2];
        const long d = dr * dr + dg * dg + db * db;
        // A negative distance means nothing has been compared yet. The strict comparison keeps the
        // lowest index among equals: with greys 10 and 12 in entries 3 and 4, grey 11 is 3 away
        // from both and gets entry 3.
        if (bestDistance < 0 || d < bestDistance) best = e, bestDistance = d;
      }
      it = cache.emplace(key, static_cast<u8>(best)).first;
    }
    out[i] = it->second;
  }
  return out;
}

// Takes the pixels in row order, whatever the swatch's shape, and drops alpha. In a 16 x 16
// swatch, entry 17 is the second pixel of the second row; in a 32 x 16 one, only the top eight
// rows are used.
bool PaletteFromSwatch(const Picture& swatch, Palette* palette, std::string* error) {
  if (static_cast<long>(swatch.width) * swatch.height < 256) {
    *error = "a palette swatch needs 256 pixels";
    return false;
  }
  u8 rgb[768];
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = swatch.rgba[static_cast<std::size_t>(i) * 4 + c];
  palette->SetNumSets(1);
  palette->Black(0);
  palette->SetValuesFromRaw8(rgb, 0, 256);
  return true;
}

std::vector<u8> PaletteFile(const Palette& palette) {
  Palette copy;
  copy.CopyPaletteColors(&palette);
  return copy.SaveImage();
}

// Returns an empty vector when the palette cannot produce its block. The bytes are copied out
// before the block is released, because the pointer belongs to the palette's save request.
std::vector<u8> PaletteBlock(const Palette& palette) {
  Palette copy;
  copy.CopyPaletteColors(&palette);
  copy.Convert(kPaletteRgb8);
  u8* block = nullptr;
  u32 size = 0;
  if (copy.RequestSaveBlock(&block, &size) != kOk) return {};
  std::vector<u8> out(block, block + size);
  // Releasing: a failure leaves nothing to undo.
  (void)copy.ReleaseSaveBlock(&block);
  return out;
}

// The index count must match the size exactly, since the encoder gets only a bare pointer and
// could not notice a short buffer.
std::vector<u8> PcxFromIndexes(int width, int height, const std::vector<u8>& indexes,
                               const Palette& palette) {
  if (width <= 0 || height <= 0 || indexes.size() != static_cast<std::size_t>(width) * height)
    return {};
  Palette rgb;
  rgb.CopyPaletteColors(&palette);
  rgb.Convert(kPaletteRgb8);
  return EncodePcx8(static_cast<u32>(width), static_cast<u32>(height), indexes.data(),
                    rgb.SetData(rgb.QueryCurrentSet()));
}

std::vector<u8> PcxFromPicture(const Picture& picture, const Palette& palette) {
  return PcxFromIndexes(picture.width, picture.height, Quantize(picture, palette), palette);
}

std::vector<u8> TgaFromPicture(const Picture& picture, bool rle) {
  if (picture.width <= 0 || picture.height <= 0) return {};
  return EncodeTga32(static_cast<u32>(picture.width), static_cast<u32>(picture.height),
                     picture.rgba.data(), rle);
}

bool ContactSheet(const std::vector<u8>& block, const Palette* defaultPalette, Picture* out,
                  std::string* error) {
  // The checkerboard below writes raw 5-6-5 values, so the format has to be fixed before anything
  // is drawn: 0x8410 is a middle grey and 0xC618 a lighter one.
  Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
  SpriteManager sm;
  if (defaultPalette) {
    Palette copy;
    copy.CopyPaletteColors(defaultPalette);
    sm.SetDefaultPalette(&copy);
  }
  u16 book = 0;
  if (sm.ProcessBookBlock("sheet", block.data(), static_cast<u32>(block.size()), &book) != kOk) {
    *error = "the sprite book does not load";
    return false;
  }
  const u16 count = sm.book_entries(book);
  // Square cells take the longest side of any sprite plus a two-pixel margin all round, kept
  // between 8 and 256. If the longest side is 70, a cell is 74 and 1024 / 74 allows 13 columns; 30
  // sprites then need 3 rows, a sheet of 962 x 222. An empty book still gives one 8 x 8 cell.
  int cell = 8;
  for (u16 i = 0; i < count; ++i) {
    u16 w = 0, h = 0;
    sm.QuerySpriteInfo(book, i, &w, &h, nullptr, nullptr);
    cell = std::max(cell, std::max<int>(w, h) + 4);
  }
  cell = std::min(cell, 256);
  const int columns = std::max(1, std::min<int>(count, 1024 / cell));
  const int rows = std::max(1, (count + columns - 1) / columns);
  Canvas c(static_cast<u16>(columns * cell), static_cast<u16>(rows * cell), 1,
           kCanvasMemory | kCanvasDepth16);
  if (c.QueryStatus()) {
    *error = "the sheet is too large";
    return false;
  }
  // A checkerboard shows what is transparent.
  for (int y = 0; y < c.QueryHeight(); ++y)
    for (int x = 0; x < c.QueryWidth(); ++x)
      reinterpret_cast<u16*>(c.Row(y))[x] = ((x / 4 + y / 4) % 2) ? 0x8410 : 0xC618;
  sm.SetCanvas(&c);
  for (u16 i = 0; i < count; ++i)
    sm.PutSprite(static_cast<i16>((i % columns) * cell + 2),
                 static_cast<i16>((i / columns) * cell + 2), book, i, 0, 0, nullptr);
  // The canvas is declared after the manager and so destroyed first; it is detached before that
  // happens.
  sm.SetCanvas(nullptr);
  out->width = c.QueryWidth();
  out->height = c.QueryHeight();
  out->rgba.resize(static_cast<std::size_t>(out->width) * out->height * 4);
  for (int y = 0; y < out->height; ++y)
    for (int x = 0; x < out->width; ++x) {
      const u32 v = c.GetPixel(static_cast<i16>(x), static_cast<i16>(y));
      u8* p = &out->rgba[(static_cast<std::size_t>(y) * out->width + x) * 4];
      // GetPixel's value is read with red in the top byte, then green, then blue. The low byte is
      // ignored and the sheet is made fully opaque, as the checkerboard already stands for
      // transparency.
      p[0] = static_cast<u8>(v >> 24);
      p[1] = static_cast<u8>(v >> 16);
      p[2] = static_cast<u8>(v >> 8);
      p[3] = 255;
    }
  return true;
}

// Without a palette, hasPalette_ stays false: AddPicture then refuses the indexed kinds, and
// Finish builds the book with no palette.
SpriteBookWriter::SpriteBookWriter(u16 kind, const Palette* palette) : kind_(kind) {
  if (palette) {
    palette_.CopyPaletteColors(palette);
    hasPalette_ = true;
  }
}

// Encodes the source once as a trial and discards the result, so a bad sprite is reported when
// added and not in Finish. Both lists grow together or not at all; the number in the message is
// the one the sprite would have had.
bool SpriteBookWriter::AddSource(const SpriteSource& source, std::string* error) {
  if (EncodeSprite(kind_, source).empty()) {
    *error = "sprite " + std::to_string(sources_.size()) + " cannot be encoded as kind " +
             std::to_string(kind_);
    return false;
  }
  sources_.push_back(source);
  empty_.push_back(false);
  return true;
}

// The blank source only holds the place, so that later sprites keep their numbers. The flag in
// empty_ is what makes Finish write an empty record.
void SpriteBookWriter::AddEmpty() {
  sources_.emplace_back();
  empty_.push_back(true);
}

bool SpriteBookWriter::AddIndexed(int width, int height, const std::vector<u8>& indexes,
                                  int transparent, i16 hotX, i16 hotY, std::string* error) {
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535 ||
      indexes.size() != static_cast<std::size_t>(width) * height) {
    *error = "indexes do not match the sprite's size";
    return false;
  }
  SpriteSource s;
  s.width = static_cast<u16>(width);
  s.height = static_cast<u16>(height);
  s.hotX = hotX;
  s.hotY = hotY;
  s.indexes = indexes;
  // With a negative `transparent`, alpha stays empty, which Finish reads as opaque throughout. A
  // value above 255 matches no index, so every pixel becomes opaque.
  if (transparent >= 0)
    for (u8 i : indexes) s.alpha.push_back(i == transparent ? 0 : 255);
  return AddSource(s, error);
}

bool SpriteBookWriter::AddPicture(const Picture& picture, i16 hotX, i16 hotY, std::string* error) {
  if (picture.width <= 0 || picture.height <= 0 || picture.width > 65535 ||
      picture.height > 65535) {
    *error = "picture size out of range";
    return false;
  }
  if (kind_ != kSpriteDirect && !hasPalette_) {
    *error = "an indexed sprite book needs a palette";
    return false;
  }
  SpriteSource s;
  s.width = static_cast<u16>(picture.width);
  s.height = static_cast<u16>(picture.height);
  s.hotX = hotX;
  s.hotY = hotY;
  const std::size_t n = static_cast<std::size_t>(picture.width) * picture.height;
  // Quantize must see the colours as they will be stored, so the scaling for kSpriteRows goes into
  // a copy. Red 200 at alpha 85 becomes 200 * 85 / 255 = 66, rounded down. For other kinds the
  // copy stays equal to the picture.
  Picture premultiplied = picture;
  for (std::size_t i = 0; i < n; ++i) {
    const u8* p = &picture.rgba[i * 4];
    const u8 a = p[3];
    if (kind_ == kSpriteRows) {
      s.alpha.push_back(a);
      // A translucent pixel adds its colour to what it keeps of the one below.
      for (int c = 0; c < 3; ++c) premultiplied.rgba[i * 4 + c] = static_cast<u8>(p[c] * a / 255);
    } else {
      // These kinds have no partial coverage, so alpha is cut in two: 127 becomes 0 and 128
      // becomes 255.
      s.alpha.push_back(a < 128 ? 0 : 255);
    }
    if (kind_ == kSpriteDirect) s.colours.push_back(StoredColour(p[0], p[1], p[2]));
  }
  if (kind_ != kSpriteDirect) s.indexes = Quantize(premultiplied, palette_);
  return AddSource(s, error);
}

// Encodes the sources, builds the block, then loads it into a private manager and compares each
// drawn pixel with a value worked out here from the source. The first mismatch ends the check, and
// on failure the block comes back empty. Changes to how a kind is encoded or blended need the
// matching change in the expected values below.
bool SpriteBookWriter::Finish(std::vector<u8>* block, std::string* error,
                              const std::string& tileName) {
  // The check draws in a fixed display format; the caller's is restored after.
  const RgbFormat saved = DisplayRgb();
  Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
  std::vector<std::vector<u8>> records;
  for (std::size_t i = 0; i < sources_.size(); ++i)
    records.push_back(empty_[i] ? std::vector<u8>{} : EncodeSprite(kind_, sources_[i]));
  const BookFlags flags = kind_ == kSpriteDirect ? kBookDirectColour
                          : kind_ == kSpriteRows ? kBookTranslucent
                                                 : kBookIndexed;
  *block = BuildSpriteBook(kind_, flags, records, hasPalette_ ? &palette_ : nullptr, tileName);
  SpriteManager sm;
  u16 book = 0;
  bool ok =
      sm.ProcessBookBlock("check", block->data(), static_cast<u32>(block->size()), &book) == kOk;
  if (!ok) *error = "the sprite book does not load";
  const Palette* pal = ok ? sm.book_palette(book) : nullptr;
  const RgbFormat& f = DisplayRgb();
  for (std::size_t i = 0; ok && i < sources_.size(); ++i) {
    if (empty_[i]) {
      // An empty sprite must have no record at all, so there is nothing to draw or compare.
      if (sm.SpriteRecord(book, static_cast<u16>(i))) ok = false, *error = "empty sprite drawn";
      continue;
    }
    const SpriteSource& s = sources_[i];
    Canvas c(s.width, s.height, 1, kCanvasMemory | kCanvasDepth16);
    const u16 bg = 0x5AA5;
    c.FillPacked16(bg);
    sm.SetCanvas(&c);
    if (sm.PutSprite(0, 0, book, static_cast<u16>(i), 0, 0, nullptr) != 1) {
      ok = false;
      *error = "sprite " + std::to_string(i) + " is not drawn";
      break;
    }
    for (u32 y = 0; ok && y < s.height; ++y)
      for (u32 x = 0; ok && x < s.width; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * s.width + x;
        const u8 a = s.alpha.empty() ? 255 : s.alpha[at];
        const bool shadow = !s.shadow.empty() && s.shadow[at] && kind_ != kSpriteIndexed;
        u16 want = bg;
        if (shadow || a == 0) {
          want = bg;  // shadows are not drawn without the shadow flag
        } else if (kind_ == kSpriteDirect) {
          const u16 v = s.colours[at];
          // The stored colour is read as three five-bit channels starting at bits 11, 6 and 1;
          // bits 5 and 0 are dropped. 0xFFFF gives 31, 31, 31.
          want = PackFive(v >> 11, (v >> 6) & 31, (v >> 1) & 31);
        } else if (a == 255 || kind_ != kSpriteRows) {
          want = pal->Entry16(s.indexes[at]);
        } else {
          // What shows through is the background times (255 - alpha), shifted down by 8 per
          // channel. At alpha 85 the weight is 170, so the 5-6-5 background channels 11, 21, 5
          // become 7, 13, 3. The palette colour is added whole, because AddPicture has already
          // scaled it by alpha. The shift by 8 instead of a division by 255 is part of the
          // expected result.
          const u32 w = 255u - a;
          const u32 r = (((bg & f.redMask) >> f.redShift) * w) >> 8;
          const u32 g = (((bg & f.greenMask) >> f.greenShift) * w) >> 8;
          const u32 b = (((bg & f.blueMask) >> f.blueShift) * w) >> 8;
          want = static_cast<u16>((r << f.redShift) + (g << f.greenShift) + (b << f.blueShift) +
                                  pal->Entry16(s.indexes[at]));
        }
        const u16 got = reinterpret_cast<const u16*>(c.Row(static_cast<int>(y)))[x];
        if (got != want) {
          ok = false;
          *error = "sprite " + std::to_string(i) + " draws wrongly at " + std::to_string(x) + "," +
                   std::to_string(y);
        }
      }
    sm.SetCanvas(nullptr);
  }
  // Put the display format back as it was.
  if (saved.redMask || saved.greenMask || saved.blueMask) {
    // If all saved masks are zero there is no earlier format to return to, and 5-6-5 stays set.
    u32 r = saved.redMask, g = saved.greenMask, b = saved.blueMask;
    Canvas::SetRGBFormat(r, g, b);
  }
  if (!ok) block->clear();
  return ok;
}

}  // namespace imagetools
