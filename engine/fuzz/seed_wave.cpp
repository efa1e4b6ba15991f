// Writes a few wave files into the folder given as the first argument: plain
// ones in the mixer's format and others with extra chunks.
#include <cmath>
#include <vector>

#include "base/bytes.h"
#include "seed_corpus.h"
#include "sound/wave.h"

namespace {

std::vector<u8> Tone(u32 frames, float step) {
  ByteWriter w;
  for (u32 i = 0; i < frames; ++i) {
    w.I16(static_cast<i16>(8000.0f * std::sin(step * static_cast<float>(i))));
  }
  return w.Take();
}

// A file with a "LIST" chunk of odd length between "fmt " and "data".
std::vector<u8> WithList(const std::vector<u8>& samples) {
  ByteWriter w;
  w.Bytes("RIFF", 4);
  w.U32(0);
  w.Bytes("WAVE", 4);
  w.Bytes("fmt ", 4);
  w.U32(18);
  w.U16(1);
  w.U16(1);
  w.U32(22050);
  w.U32(44100);
  w.U16(2);
  w.U16(16);
  w.U16(0);
  w.Bytes("LIST", 4);
  w.U32(5);
  w.Bytes("INFOx", 5);
  w.U8(0);
  w.Bytes("data", 4);
  w.U32(static_cast<u32>(samples.size()));
  w.Bytes(samples.data(), samples.size());
  std::vector<u8> out = w.Take();
  const u32 riff = static_cast<u32>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<u8>(riff >> (8 * i));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const char* dir = argv[1];
  const std::vector<u8> tone = Tone(64, 0.3f);
  bool ok = SaveSeed(dir, "mono16.wav", WriteWave(22050, 1, 16, tone)) &&
            SaveSeed(dir, "stereo8.wav", WriteWave(11025, 2, 8, std::vector<u8>(33, 0x80))) &&
            SaveSeed(dir, "empty.wav", WriteWave(22050, 1, 16, {})) &&
            SaveSeed(dir, "list.wav", WithList(tone));
  return ok ? 0 : 1;
}
