// Seeds: PCX pictures from our writer, each after two position bytes.
#include <string>
#include <vector>

#include "image/image_writer.h"
#include "seed_corpus.h"

// Encodes five-row pictures 1, 9 and 40 pixels wide; after a failed save the rest are still tried,
// and the exit code is 1.
int main(int argc, char** argv) {
  if (argc < 2) return 1;
  bool ok = true;
  int n = 0;
  for (u32 w : {1u, 9u, 40u}) {
    std::vector<u8> idx(w * 5), pal(768);
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<u8>(i % 3 ? 0xC9 : i);
    for (std::size_t i = 0; i < pal.size(); ++i) pal[i] = static_cast<u8>(i);
    // FuzzPictureDecode reads 250 - n as a signed byte, so y becomes -6, -7 and -8.
    std::vector<u8> seed = {static_cast<u8>(n * 3), static_cast<u8>(250 - n)};
    std::vector<u8> file = EncodePcx8(w, 5, idx.data(), pal.data());
    seed.insert(seed.end(), file.begin(), file.end());
    ok = SaveSeed(argv[1], "pcx" + std::to_string(n++), seed) && ok;
  }
  return ok ? 0 : 1;
}
