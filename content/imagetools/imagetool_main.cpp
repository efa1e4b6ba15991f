// imagetool: packs pictures into the game's formats.
//   imagetool palette <swatch.png> <out.pal> [<out.block>]
//   imagetool pcx <in.png> <palette.pal> <out.pcx>
//   imagetool tga <in.png> <out.tga> [rle]
//   imagetool book <6|8|10> <palette.pal|-> <out.spr> <sprite.png[@hotx,hoty]>...
//   imagetool sheet <book.spr> <out.png> [palette.pal]
// A sprite book is written only after every sprite drew back its picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "imagetools/imagetools.h"

namespace {

// Returns 1 so that main can report an error and set the exit code in one statement.
int Fail(const std::string& text) {
  std::fprintf(stderr, "imagetool: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    return Fail("usage: imagetool palette|pcx|tga|book|sheet ...");
  }
  const std::string command = argv[1];
  // Each imagetools call that can fail puts its reason here, and Fail prints it. The chains of ||
  // stop at the first failure, so the text belongs to the step that failed.
  std::string error;
  imagetools::Picture picture;
  // The block file is optional and written last, so if it fails the palette file is already in
  // place.
  if (command == "palette" && argc >= 4) {
    Palette palette;
    if (!imagetools::LoadPicture(argv[2], &picture, &error) ||
        !imagetools::PaletteFromSwatch(picture, &palette, &error) ||
        !imagetools::WriteBytes(argv[3], imagetools::PaletteFile(palette), &error) ||
        (argc >= 5 && !imagetools::WriteBytes(argv[4], imagetools::PaletteBlock(palette), &error)))
      return Fail(error);
    return 0;
  }
  // The count must match exactly: an extra argument falls through to the message at the end.
  if (command == "pcx" && argc == 5) {
    Palette palette;
    if (!imagetools::LoadPicture(argv[2], &picture, &error) ||
        !imagetools::LoadPaletteFile(argv[3], &palette, &error))
      return Fail(error);
    std::vector<u8> file = imagetools::PcxFromPicture(picture, palette);
    // An empty result is how the converter reports a size it cannot store; it sets no error text.
    if (file.empty()) return Fail("picture size out of range");
    return imagetools::WriteBytes(argv[4], file, &error) ? 0 : Fail(error);
  }
  if (command == "tga" && argc >= 4) {
    if (!imagetools::LoadPicture(argv[2], &picture, &error)) return Fail(error);
    // Only the exact word "rle" turns packing on; any other fourth argument is ignored.
    std::vector<u8> file =
        imagetools::TgaFromPicture(picture, argc >= 5 && std::strcmp(argv[4], "rle") == 0);
    if (file.empty()) return Fail("picture size out of range");
    return imagetools::WriteBytes(argv[3], file, &error) ? 0 : Fail(error);
  }
  if (command == "book" && argc >= 6) {
    // atoi gives 0 for text that is not a number, so the check below turns that away too.
    const int kind = std::atoi(argv[2]);
    if (kind != 6 && kind != 8 && kind != 10) return Fail("sprite kind must be 6, 8 or 10");
    Palette palette;
    const bool withPalette = std::strcmp(argv[3], "-") != 0;
    if (withPalette && !imagetools::LoadPaletteFile(argv[3], &palette, &error)) return Fail(error);
    // The writer is handed the palette's address, so the palette is declared outside the loop and
    // before it. A "-" passes null instead.
    imagetools::SpriteBookWriter writer(static_cast<u16>(kind), withPalette ? &palette : nullptr);
    for (int i = 5; i < argc; ++i) {
      std::string arg = argv[i];
      int hx = 0, hy = 0;
      const std::size_t at = arg.rfind('@');
      if (at != std::string::npos) {
        if (std::sscanf(arg.c_str() + at + 1, "%d,%d", &hx, &hy) != 2)
          return Fail("bad hot spot in " + arg);
        // Cut only after the numbers have been read, since they lie in the part removed.
        arg.resize(at);
      }
      if (!imagetools::LoadPicture(arg, &picture, &error) ||
          !writer.AddPicture(picture, static_cast<i16>(hx), static_cast<i16>(hy), &error))
        return Fail(error);
    }
    std::vector<u8> block;
    // The output file is not touched until all sprites have been added and Finish has succeeded.
    if (!writer.Finish(&block, &error)) return Fail(error);
    return imagetools::WriteBytes(argv[4], block, &error) ? 0 : Fail(error);
  }
  if (command == "sheet" && argc >= 4) {
    std::vector<u8> block;
    Palette palette;
    // Here the shared picture is the result: ContactSheet fills it and SavePicture writes it.
    // Without a palette argument null is passed.
    if (!imagetools::ReadBytes(argv[2], &block, &error) ||
        (argc >= 5 && !imagetools::LoadPaletteFile(argv[4], &palette, &error)) ||
        !imagetools::ContactSheet(block, argc >= 5 ? &palette : nullptr, &picture, &error) ||
        !imagetools::SavePicture(argv[3], picture, &error))
      return Fail(error);
    return 0;
  }
  // Also reached by a known command whose argument count did not fit.
  return Fail("unknown command or missing arguments: " + command);
}
