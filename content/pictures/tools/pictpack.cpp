// pictpack: packs the game's pictures with the engine's own writers.
//   pictpack palette <colours.txt> <out.pal> <out.block>
//     colours.txt: 256 lines "r g b".
//   pictpack book <6|8|10> <manifest> <palette.pal|-> <out.spr>
//     manifest: one line per sprite index in order, "png hotx hoty" or "-"
//     for an empty index.
//   pictpack pcx <in.png> <palette.pal> <out.pcx>
//     pixels with alpha below 128 become index 255, the readers' transparent one.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "imagetools/imagetools.h"

namespace {

// Returns 1 so that a command can end with "return Fail(...)", which main passes on as the exit
// code.
int Fail(const std::string& text) {
  std::fprintf(stderr, "pictpack: %s\n", text.c_str());
  return 1;
}

// Reads and checks the whole colour list before it writes anything, so bad input leaves both
// outputs untouched. Both files come from the same Palette and cannot disagree.
int MakePalette(const std::string& in, const std::string& pal, const std::string& block) {
  std::ifstream text(in);
  if (!text) return Fail("cannot read " + in);
  std::vector<u8> rgb;
  int r = 0, g = 0, b = 0;
  // The loop ends at 768 bytes, so text after the 256th colour is not read. A word that is no
  // number ends it early, and the size check below then rejects the file.
  while (rgb.size() < 768 && (text >> r >> g >> b)) {
    // The check must come before the narrowing casts: 256 would turn into 0 as a u8.
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return Fail("bad colour");
    rgb.push_back(static_cast<u8>(r));
    rgb.push_back(static_cast<u8>(g));
    rgb.push_back(static_cast<u8>(b));
  }
  if (rgb.size() != 768) return Fail(in + " does not hold 256 colours");
  Palette palette;
  palette.SetValuesFromRaw8(rgb.data(), 0, 256);
  std::string error;
  if (!imagetools::WriteBytes(pal, imagetools::PaletteFile(palette), &error) ||
      !imagetools::WriteBytes(block, imagetools::PaletteBlock(palette), &error))
    return Fail(error);
  return 0;
}

// Feeds the manifest to one writer line by line. Since the order of the calls sets the sprite
// indexes, moving a line renumbers the sprites after it.
int MakeBook(int kind, const std::string& manifest, const std::string& pal,
             const std::string& out) {
  if (kind != 6 && kind != 8 && kind != 10) return Fail("sprite kind must be 6, 8 or 10");
  Palette palette;
  std::string error;
  const bool withPalette = pal != "-";
  if (withPalette && !imagetools::LoadPaletteFile(pal, &palette, &error)) return Fail(error);
  std::ifstream lines(manifest);
  if (!lines) return Fail("cannot read " + manifest);
  imagetools::SpriteBookWriter writer(static_cast<u16>(kind), withPalette ? &palette : nullptr);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string png;
    int hx = 0, hy = 0;
    // A blank line is skipped and uses up no index, unlike "-", which adds an empty sprite.
    if (!(fields >> png)) continue;
    if (png == "-") {
      writer.AddEmpty();
      continue;
    }
    // Both start at 0, so a line with only a file name gets the hot spot 0, 0.
    fields >> hx >> hy;
    imagetools::Picture picture;
    if (!imagetools::LoadPicture(png, &picture, &error) ||
        !writer.AddPicture(picture, static_cast<i16>(hx), static_cast<i16>(hy), &error))
      return Fail(png + ": " + error);
  }
  std::vector<u8> block;
  if (!writer.Finish(&block, &error)) return Fail(manifest + ": " + error);
  return imagetools::WriteBytes(out, block, &error) ? 0 : Fail(error);
}

int MakePcx(const std::string& in, const std::string& pal, const std::string& out) {
  Palette palette;
  imagetools::Picture picture;
  std::string error;
  if (!imagetools::LoadPicture(in, &picture, &error) ||
      !imagetools::LoadPaletteFile(pal, &palette, &error))
    return Fail(error);
  // Colours are matched first and transparency is laid over the result. Alpha sits in the fourth
  // byte of each pixel: 127 turns the index into 255, while 128 keeps the matched colour.
  std::vector<u8> indexes = imagetools::Quantize(picture, palette, 0, 254);
  for (std::size_t i = 0; i < indexes.size(); ++i)
    if (picture.rgba[i * 4 + 3] < 128) indexes[i] = 255;
  std::vector<u8> file =
      imagetools::PcxFromIndexes(picture.width, picture.height, indexes, palette);
  // PcxFromIndexes has no error text, so an empty result is taken as its failure.
  if (file.empty()) return Fail("picture size out of range");
  return imagetools::WriteBytes(out, file, &error) ? 0 : Fail(error);
}

}  // namespace

// argc counts the program and the command too, so "palette" with its three paths makes 5.
int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "palette" && argc == 5) return MakePalette(argv[2], argv[3], argv[4]);
  if (command == "book" && argc == 6)
    return MakeBook(std::atoi(argv[2]), argv[3], argv[4], argv[5]);
  if (command == "pcx" && argc == 5) return MakePcx(argv[2], argv[3], argv[4]);
  return Fail("usage: pictpack palette|book|pcx ...");
}
