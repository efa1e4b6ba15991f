// Encoders for the game's pictures, used by the content build.
//
// Sources are RGBA pictures (PNG) or palette indexes. A sprite book is built
// sprite by sprite and then checked: the block is loaded into a sprite
// manager and every sprite drawn with the engine's blitters must give back
// the pixels its source asked for. Every failure returns false with a reason.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"
#include "palette/palette.h"
#include "sprite/sprite_writer.h"

namespace imagetools {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<u8> rgba;  // row by row, top row first
};

bool LoadPicture(const std::string& path, Picture* out, std::string* error);
bool SavePicture(const std::string& path, const Picture& picture, std::string* error);
bool WriteBytes(const std::string& path, const std::vector<u8>& bytes, std::string* error);
bool ReadBytes(const std::string& path, std::vector<u8>* bytes, std::string* error);
// Reads a "KVLPAL" palette file into `palette`.
bool LoadPaletteFile(const std::string& path, Palette* palette, std::string* error);

// The palette entry nearest to each colour (entries `first` to `last`).
std::vector<u8> Quantize(const Picture& picture, const Palette& palette, int first = 0,
                         int last = 255);
// A palette from the first 256 pixels of a swatch picture (16 x 16 usually).
bool PaletteFromSwatch(const Picture& swatch, Palette* palette, std::string* error);

// "KVLPAL" file and "PAL_" block of a palette.
std::vector<u8> PaletteFile(const Palette& palette);
std::vector<u8> PaletteBlock(const Palette& palette);
// An 8-bit PCX from indexes, or from a picture quantised to the palette.
std::vector<u8> PcxFromIndexes(int width, int height, const std::vector<u8>& indexes,
                               const Palette& palette);
std::vector<u8> PcxFromPicture(const Picture& picture, const Palette& palette);
std::vector<u8> TgaFromPicture(const Picture& picture, bool rle);

// Every sprite of a "SPR1" block drawn on a grid (a contact sheet), with
// the default palette for indexed books without their own. False when the
// block does not load.
bool ContactSheet(const std::vector<u8>& block, const Palette* defaultPalette, Picture* out,
                  std::string* error);

class SpriteBookWriter {
 public:
  // kind 6 (indexed), 8 (direct colour) or 10 (indexed with translucency).
  // Indexed kinds need the palette; it is stored with the book.
  SpriteBookWriter(u16 kind, const Palette* palette);

  // From a picture: alpha below 128 is transparent (kinds 6 and 8); kind 10
  // keeps alpha 0 transparent, 255 opaque and between translucent.
  bool AddPicture(const Picture& picture, i16 hotX, i16 hotY, std::string* error);
  // From indexes (kinds 6 and 10); `transparent` (-1: none) is left out.
  bool AddIndexed(int width, int height, const std::vector<u8>& indexes, int transparent, i16 hotX,
                  i16 hotY, std::string* error);
  // From a prepared source (shadow pixels and the like).
  bool AddSource(const SpriteSource& source, std::string* error);
  void AddEmpty();
  std::size_t Count() const { return sources_.size(); }

  // The "SPR1" block, checked by drawing every sprite.
  bool Finish(std::vector<u8>* block, std::string* error, const std::string& tileName = "");

 private:
  u16 kind_;
  Palette palette_;
  bool hasPalette_ = false;
  std::vector<SpriteSource> sources_;
  std::vector<bool> empty_;
};

}  // namespace imagetools
