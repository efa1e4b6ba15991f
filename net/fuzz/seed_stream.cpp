// Writes the seed corpus of fuzz_stream: streams of whole frames, a frame cut
// short, and the bad lengths.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/bytes.h"
#include "common/frame_stream.h"

namespace {

void AddFrame(ByteWriter& w, u16 id, u32 fieldBytes) {
  w.U16(static_cast<u16>(4 + fieldBytes));
  w.U16(id);
  for (u32 i = 0; i < fieldBytes; ++i) w.U8(static_cast<u8>(i * 31));
}

bool Save(const std::string& path, const ByteWriter& w) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(w.data(), 1, w.size(), f) == w.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::string dir = argv[1];
  std::string mk = "mkdir -p '" + dir + "'";
  if (std::system(mk.c_str()) != 0) return 1;
  bool ok = true;
  {
    ByteWriter w;
    w.U8(7);  // the cut seed
    AddFrame(w, 26, 2);
    AddFrame(w, 19, 8 * 36);
    AddFrame(w, 61, 0);
    AddFrame(w, 5, 100 * 128);
    ok &= Save(dir + "/frames.bin", w);
  }
  {
    ByteWriter w;
    w.U8(1);
    AddFrame(w, 54, netstream::kMaxFrame - 4);
    w.U16(40);  // a frame cut short
    w.U16(6);
    ok &= Save(dir + "/largest_then_short.bin", w);
  }
  {
    ByteWriter w;
    w.U8(200);
    AddFrame(w, 7, 4);
    w.U16(3);  // below the smallest frame
    w.U16(0);
    ok &= Save(dir + "/bad_length.bin", w);
  }
  return ok ? 0 : 1;
}
