// Seeds: TGA pictures from our writer, plain and run-length, each after two
// position bytes.
#include <string>
#include <vector>

#include "image/image_writer.h"
#include "seed_corpus.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  bool ok = true;
  int n = 0;
  for (bool rle : {false, true})
    for (u32 w : {1u, 12u, 45u}) {
      std::vector<u8> rgba(w * 6 * 4);
      for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<u8>((i / 12) * 37);
      std::vector<u8> seed = {static_cast<u8>(n * 5), static_cast<u8>(n)};
      std::vector<u8> file = EncodeTga32(w, 6, rgba.data(), rle);
      seed.insert(seed.end(), file.begin(), file.end());
      ok = SaveSeed(argv[1], "tga" + std::to_string(n++), seed) && ok;
    }
  return ok ? 0 : 1;
}
