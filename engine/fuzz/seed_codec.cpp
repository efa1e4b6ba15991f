// Writes a few codec inputs into the folder given as the first argument: two
// capacity bytes, then a stream made by our encoder.
#include <string>
#include <vector>

#include "compress/lz_codec.h"
#include "memory/mem_manager.h"
#include "seed_corpus.h"

namespace {

bool SaveStream(const char* dir, const char* name, const std::vector<u8>& raw) {
  MemManager memory("Seed");
  LzCodec codec(&memory);
  std::vector<u8> out(raw.size() + raw.size() / 8 + 18);
  codec.SetInput(raw.data(), static_cast<u32>(raw.size()));
  codec.SetOutput(out.data() + 2, static_cast<u32>(out.size() - 2));
  u32 n = 0;
  if (codec.Compress(&n) != kOk) return false;
  out.resize(n + 2);
  out[0] = static_cast<u8>(raw.size());
  out[1] = static_cast<u8>(raw.size() >> 8);
  return SaveSeed(dir, name, out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const char* dir = argv[1];
  std::string text = "Preis anpassen; Produktion; Forschung; Marketing. Preis anpassen!";
  std::vector<u8> runs;
  for (int i = 0; i < 40000; ++i) runs.push_back(static_cast<u8>((i / 50) % 7));
  bool ok = SaveStream(dir, "empty", {}) && SaveStream(dir, "aaaa", {'A', 'A', 'A', 'A'}) &&
            SaveStream(dir, "text", std::vector<u8>(text.begin(), text.end())) &&
            SaveStream(dir, "runs", runs);
  return ok ? 0 : 1;
}
