// Seeds: a palette file and palette blocks of every block format.
#include <string>
#include <vector>

#include "palette/palette.h"
#include "seed_corpus.h"

// Builds one gradient palette, saves its file image, then converts that same palette to formats 1
// to 4 in turn and saves each block, copying its bytes before the block is released.
int main(int argc, char** argv) {
  if (argc < 2) return 1;
  Palette p;
  p.SetGradient(0, 0, 256, 0, 40, 255, 255, 200, 0);
  bool ok = SaveSeed(argv[1], "file", p.SaveImage());
  for (u32 f : {1u, 2u, 3u, 4u}) {
    p.SetFlag(static_cast<u8>(f));
    p.Convert(f);
    u8* block = nullptr;
    u32 size = 0;
    if (p.RequestSaveBlock(&block, &size) != kOk) return 1;
    ok = SaveSeed(argv[1], "block" + std::to_string(f), std::vector<u8>(block, block + size)) && ok;
    (void)p.ReleaseSaveBlock(&block);
  }
  return ok ? 0 : 1;
}
