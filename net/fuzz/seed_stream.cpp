// Writes the seed corpus of fuzz_stream: streams of whole frames, a frame cut
// short, and the bad lengths.
#include "base/bytes.h"
#include "common/frame_stream.h"
#include "seed_corpus.h"

namespace {

void AddFrame(ByteWriter& w, u16 id, u32 fieldBytes) {
  w.U16(static_cast<u16>(4 + fieldBytes));
  w.U16(id);
  for (u32 i = 0; i < fieldBytes; ++i) w.U8(static_cast<u8>(i * 31));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const char* dir = argv[1];
  bool ok = true;
  {
    ByteWriter w;
    w.U8(7);  // the cut seed
    AddFrame(w, 26, 2);
    AddFrame(w, 19, 8 * 36);
    AddFrame(w, 61, 0);
    AddFrame(w, 5, 100 * 128);
    ok &= SaveSeed(dir, "frames.bin", w);
  }
  {
    ByteWriter w;
    w.U8(1);
    AddFrame(w, 54, netstream::kMaxFrame - 4);
    w.U16(40);  // a frame cut short
    w.U16(6);
    ok &= SaveSeed(dir, "largest_then_short.bin", w);
  }
  {
    ByteWriter w;
    w.U8(200);
    AddFrame(w, 7, 4);
    w.U16(3);  // below the smallest frame
    w.U16(0);
    ok &= SaveSeed(dir, "bad_length.bin", w);
  }
  return ok ? 0 : 1;
}
