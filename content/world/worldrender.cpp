// worldrender: draws a built world through the game's map object.
//
//   worldrender DATA-FOLDER WORLD OUTPUT-PREFIX
//
// Writes OUTPUT-PREFIX_map.png (the whole world map, every region in the
// default fill, islands in three colours) and OUTPUT-PREFIX_minimap.png.
#include <cstdio>
#include <string>

#include "canvas/canvas.h"
#include "canvas/rgb_format.h"
#include "drawing/region_manager.h"
#include "image/bitmap.h"
#include "imagetools/imagetools.h"
#include "library/library.h"
#include "memory/mem_manager.h"
#include "palette/palette.h"
#include "platform/path.h"
#include "sprite/sprite_manager.h"

namespace {

// A palette of our own for review: the ramps the map draws with.
void ReviewPalette(Palette* p) {
  p->Black(0);
  p->SetGradient(0, 128, 16, 40, 70, 30, 200, 210, 150);  // 138: the default fill
  p->SetGradient(0, 48, 16, 60, 40, 20, 230, 200, 140);
  p->SetGradient(0, 80, 16, 30, 30, 60, 160, 170, 230);
  p->SetRGB(160, 200, 40, 40, 0);
  p->SetRGB(161, 40, 90, 200, 0);
  p->SetRGB(162, 220, 190, 40, 0);
  p->SetRGB(163, 40, 160, 60, 0);
  p->SetRGB(191, 255, 255, 255, 0);
}

// Saves the canvas, shrunk by `scale` (pixels averaged).
bool SaveCanvas(Canvas& c, const std::string& path, int scale = 1) {
  imagetools::Picture pic;
  // Integer division drops right and bottom pixels that do not fill a whole block, so the block
  // reads below stay inside the canvas: at scale 4 a width of 1026 gives 256, and the last two
  // columns are left out.
  pic.width = c.QueryWidth() / scale;
  pic.height = c.QueryHeight() / scale;
  pic.rgba.resize(static_cast<std::size_t>(pic.width) * pic.height * 4);
  const RgbFormat& f = DisplayRgb();
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      u32 sum[3] = {};
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
          // The row is indexed in 16-bit pixels, so the canvas must have been made with
          // kCanvasDepth16, as those in main are.
          u16 v = reinterpret_cast<const u16*>(c.Row(y * scale + dy))[x * scale + dx];
          // Scaling comes before summing, so a five-bit red of 16 adds 16 * 255 / 31 = 131 and a
          // full 31 adds 255.
          sum[0] += ((v & f.redMask) >> f.redShift) * 255 / 31;
          sum[1] += ((v & f.greenMask) >> f.greenShift) * 255 / 31;
          sum[2] += ((v & f.blueMask) >> f.blueShift) * 255 / 31;
        }
      u8* px = &pic.rgba[(static_cast<std::size_t>(y) * pic.width + x) * 4];
      // The sums cover scale * scale pixels, 16 of them at scale 4, and the division rounds down.
      for (int k = 0; k < 3; ++k) px[k] = static_cast<u8>(sum[k] / (scale * scale));
      px[3] = 255;
    }
  std::string error;
  if (!imagetools::SavePicture(path, pic, &error)) {
    std::fprintf(stderr, "worldrender: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when the world does not load or a picture cannot be
// saved, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: worldrender DATA-FOLDER WORLD OUTPUT-PREFIX\n");
    return 2;
  }
  platform::SetDataFolder(argv[1]);
  Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
  Library library;
  SpriteManager sprites(&library, nullptr);
  Palette game;
  ReviewPalette(&game);
  sprites.SetDefaultPalette(&game);
  MemManager memory("World");
  // Declared after the library, sprites and memory manager it is given, so it is destroyed before
  // them.
  RegionManager map(&sprites, &memory, nullptr, &library, argv[2]);
  if (!map.Loaded()) {
    std::fprintf(stderr, "worldrender: the world does not load\n");
    return 1;
  }
  Canvas strip(1024, 64, 1, kCanvasMemory | kCanvasDepth16);
  BitmapPainter ocean;
  // The ocean picture is optional: if it does not load, the map gets no water strip and the run
  // goes on. A decoding error is reported but does not end the run either.
  if (ocean.LoadFile("ocean.tga") == kOk) {
    ocean.target = &strip;
    if (ocean.Decode(0, 0) != kOk) std::fprintf(stderr, "worldrender: ocean.tga does not decode\n");
    map.SetWaterStrip(&strip);
  }
  // Islands in different fills, so the review shows them apart.
  u8 islandColour[100] = {};
  // 138 and 136 come from the palette ramp that starts at 128, and 56 from the one at 48. None is
  // 0, because 0 marks a region that has no island yet.
  u8 colours[3] = {138, 56, 136};
  u32 islands = 0;
  for (u32 r = 1; r <= map.World().RegionCount(); ++r) {
    if (islandColour[r]) continue;
    // Starting at r is enough, since lower regions already have a colour. Everything reachable
    // from r takes the same fill; the fourth island gets 138 again, as 3 % 3 is 0.
    for (u32 k = r; k <= map.World().RegionCount(); ++k)
      if (map.World().IsReachable(static_cast<u8>(r), static_cast<u8>(k)))
        islandColour[k] = colours[islands % 3];
    ++islands;
  }
  for (u32 r = 1; r <= map.World().RegionCount(); ++r) map.regionColour[r] = islandColour[r];
  u8 highlight[256] = {};
  highlight[1] = 1;
  Canvas full(kMapWidth, kMapHeight, 1, kCanvasMemory | kCanvasDepth16);
  full.FillPacked16(0);
  full.AssociatePalette(&game);
  MapDrawInput input;
  map.DrawMap(&full, 0, 0, highlight, input);
  Canvas mini(kMapWidth / kMiniMapScale, kMapHeight / kMiniMapScale, 1,
              kCanvasMemory | kCanvasDepth16);
  mini.FillPacked16(0);
  mini.AssociatePalette(&game);
  map.DrawMiniMap(&mini, highlight);
  // A view as the player sees it: 800 x 600 at the first region's office.
  Canvas view(800, 600, 1, kCanvasMemory | kCanvasDepth16);
  view.AssociatePalette(&game);
  u16 ox = 0, oy = 0;
  map.World().GetMarkerPosition(1, 0, &ox, &oy);
  // Half the view size is taken off to centre the marker, with 0 as the lower limit: an x of 1000
  // starts the view at 600, an x of 250 at 0.
  map.DrawMap(&view, static_cast<i16>(ox > 400 ? ox - 400 : 0),
              static_cast<i16>(oy > 300 ? oy - 300 : 0), highlight, input);
  std::string prefix = argv[3];
  // The saves run in order and stop at the first failure, leaving the pictures already written in
  // place. The full map is saved twice, the second time at a quarter of its width and height.
  return SaveCanvas(full, prefix + "_map.png") && SaveCanvas(mini, prefix + "_minimap.png") &&
                 SaveCanvas(view, prefix + "_view.png") &&
                 SaveCanvas(full, prefix + "_map_quarter.png", 4)
             ? 0
             : 1;
}
