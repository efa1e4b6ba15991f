// Markup text from arbitrary bytes: laying it out, drawing it into a small
// canvas and finding selections stay inside the text and the canvas.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "canvas/canvas.h"
#include "palette/palette.h"
#include "sprite/sprite_manager.h"
#include "sprite/sprite_writer.h"
#include "text/formatted_text.h"

namespace {

// The fixture the inputs share: a book of solid glyphs, two colours and two fonts that differ only
// in name and last argument, and a 64 by 48 canvas.
struct World {
  World() {
    Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
    std::vector<std::vector<u8>> records(256);
    // Records 0 to 32 stay empty, so texts also meet characters without a glyph. Widths run from 1
    // to 9: character 65 gets 1 + 65 % 9 = 3.
    for (int c = 33; c < 256; ++c) {
      SpriteSource s;
      s.width = static_cast<u16>(1 + c % 9);
      s.height = 7;
      s.indexes.assign(static_cast<std::size_t>(s.width) * 7, 3);
      records[c] = EncodeSprite(kSpriteIndexed, s);
    }
    const std::vector<u8> block = BuildSpriteBook(kSpriteIndexed, kBookIndexed, records, nullptr);
    u16 book = 0;
    (void)sprites.ProcessBookBlock("f", block.data(), static_cast<u32>(block.size()), &book);
    const _FontDef def{book, 3, 0, 1, 0, kFontProportional | kFontColored};
    data.AddColor("RED", 1);
    data.AddColor("SELECT", 2);
    data.AddFont("Arial12", def, 5);
    data.AddFont("Arial12B", def, 6);
    palette.SetRGB(1, 255, 0, 0, 0);
    canvas.AssociatePalette(&palette);
  }
  // Declared before data, which is given its address: members are built in this order and
  // destroyed in reverse.
  SpriteManager sprites;
  FTDataManager data{&sprites};
  Palette palette;
  Canvas canvas{64, 48, 1, kCanvasMemory | kCanvasDepth16};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  // Built once, on the first input, while the text object is new for each.
  static World world;
  FormattedText text;
  text.SetDataManager(&world.data);
  text.SetDefaultColor("RED");
  text.SetDefaultFont("Arial12");
  text.SetText(reinterpret_cast<const char*>(bytes), static_cast<i32>(size));
  text.font.AssociateCanvas(&world.canvas);
  for (u32 flags : {0x44u, 0x21u, 0x10Bu}) {
    const u32 lines = text.CountLines(flags, 40);
    // The same text object serves all three flag sets, so font, colour and cursor are put back
    // before each drawing.
    text.UseDefaultFont();
    text.UseDefaultColor();
    text.cursor = 0;
    // Starts at -3 and asks for one line more than was counted, to press on the clipping and the
    // end of the text.
    text.DrawLines(-3, 5, lines + 1, 1, flags, 40);
    u32 length = 0;
    const char* value = text.SelectionAt(text.IndexAt(lines / 2, 17, flags, 40), &length);
    // Null means no selection was found; one that ends exactly at the text's end is accepted.
    if (value && (value < text.text() || value + length > text.text() + text.length()))
      __builtin_trap();
  }
  return 0;
}
