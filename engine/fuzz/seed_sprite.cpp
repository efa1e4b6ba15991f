// Seeds: sprite books of kinds 6, 8 and 10 from our writer, with palettes,
// shadows and translucent runs.
#include <string>
#include <vector>

#include "palette/palette.h"
#include "seed_corpus.h"
#include "sprite/sprite_writer.h"

// Fills sprites of three widths with patterned indexes, colours, alpha and shadow, encodes them
// for each kind and packs the records into one book per kind; a failed save does not stop the rest
// but sets the exit code to 1.
int main(int argc, char** argv) {
  if (argc < 2) return 1;
  Palette pal;
  pal.SetGradient(0, 0, 256, 0, 0, 0, 255, 128, 64);
  bool ok = true;
  for (u16 kind : {kSpriteIndexed, kSpriteDirect, kSpriteRows}) {
    std::vector<std::vector<u8>> records;
    for (u16 w : {3, 20, 70}) {
      SpriteSource s;
      s.width = w;
      s.height = 5;
      s.hotX = 1;
      s.hotY = 2;
      for (int i = 0; i < w * 5; ++i) {
        s.indexes.push_back(static_cast<u8>(i / 4));
        s.colours.push_back(StoredColour(static_cast<u8>(i * 3), 0, static_cast<u8>(i)));
        // Zero wins where both divisions come out even: i = 35 gives 0, 5 gives 100 and 1 gives
        // 255.
        s.alpha.push_back(i % 7 == 0 ? 0 : i % 5 == 0 ? 100 : 255);
        s.shadow.push_back(i % 11 == 0);
      }
      records.push_back(EncodeSprite(kind, s));
    }
    // An empty record at the end gives each book an entry without sprite data.
    records.push_back({});
    const BookFlags flags = kind == kSpriteDirect ? kBookDirectColour
                            : kind == kSpriteRows ? kBookTranslucent
                                                  : 0;
    ok = SaveSeed(argv[1], "book" + std::to_string(kind),
                  BuildSpriteBook(kind, flags, records, kind == kSpriteDirect ? nullptr : &pal,
                                  kind == kSpriteRows ? "Tiles" : "")) &&
         ok;
  }
  return ok ? 0 : 1;
}
