// vdopack: the intro's animation from its rasterised frames.
//   vdopack <palette.txt> <frames.txt> <out.vdo>
// palette.txt holds 256 lines "r g b"; frames.txt one PNG path a line, each
// 640 x 480. Every frame is mapped to the nearest palette colour, packed by
// our encoder (the smallest packing of each frame) and the file is written
// only after the player decoded every frame back to the same pixels.
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "anim/vdo_encoder.h"
#include "anim/vdo_player.h"
#include "imagetools/imagetools.h"

namespace {

constexpr u32 kWidth = 640;
constexpr u32 kHeight = 480;

int Fail(const std::string& text) {
  std::fprintf(stderr, "vdopack: %s\n", text.c_str());
  return 1;
}

bool ReadPalette(const std::string& path, std::array<u8, kVdoPaletteSize>* rgb, Palette* palette,
                 std::string* error) {
  std::ifstream in(path);
  for (u32 i = 0; i < 256; ++i) {
    int r = -1, g = -1, b = -1;
    if (!(in >> r >> g >> b) || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) {
      *error = path + ": entry " + std::to_string(i) + " is not three numbers 0 to 255";
      return false;
    }
    (*rgb)[3 * i] = static_cast<u8>(r);
    (*rgb)[3 * i + 1] = static_cast<u8>(g);
    (*rgb)[3 * i + 2] = static_cast<u8>(b);
    palette->SetRGB(i, static_cast<u8>(r), static_cast<u8>(g), static_cast<u8>(b), 0);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: vdopack <palette.txt> <frames.txt> <out.vdo>");
  std::string error;
  std::array<u8, kVdoPaletteSize> rgb{};
  Palette palette;
  if (!ReadPalette(argv[1], &rgb, &palette, &error)) return Fail(error);

  std::ifstream list(argv[2]);
  if (!list) return Fail(std::string(argv[2]) + ": cannot be read");
  std::vector<std::vector<u8>> pictures;
  for (std::string path; std::getline(list, path);) {
    if (path.empty()) continue;
    imagetools::Picture picture;
    if (!imagetools::LoadPicture(path, &picture, &error)) return Fail(error);
    if (picture.width != static_cast<int>(kWidth) || picture.height != static_cast<int>(kHeight))
      return Fail(path + ": a frame must be 640 x 480");
    pictures.push_back(imagetools::Quantize(picture, palette));
  }
  if (pictures.empty()) return Fail(std::string(argv[2]) + " names no frames");

  std::vector<u8> packings;
  const std::vector<u8> file = EncodeVdoFile(rgb, kWidth, kHeight, pictures, &packings);

  VdoPlayer player;
  if (player.Load(file) != 0 || player.frameCount() != pictures.size())
    return Fail("the player refuses the packed animation");
  std::vector<u8> shown(kWidth * kHeight, 0);
  for (u32 n = 0; n < pictures.size(); ++n) {
    if (player.DecodeFrame(shown.data(), static_cast<u32>(shown.size()), n) != 0 ||
        shown != pictures[n])
      return Fail("frame " + std::to_string(n) + " does not decode to its picture");
  }
  if (!imagetools::WriteBytes(argv[3], file, &error)) return Fail(error);

  std::ostringstream counts;
  u32 perPacking[6] = {};
  for (u8 p : packings) ++perPacking[p];
  for (u32 p = 0; p < 6; ++p) counts << " " << p << ":" << perPacking[p];
  std::printf("vdopack: %zu frames, %zu bytes; frames per packing%s\n", pictures.size(),
              file.size(), counts.str().c_str());
  return 0;
}
