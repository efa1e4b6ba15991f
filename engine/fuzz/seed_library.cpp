// Writes a few library files into the folder given as the first argument:
// stored and compressed blocks of sprite-like and text data, and an empty one.
#include <string>
#include <vector>

#include "compress/lz_codec.h"
#include "library/library.h"
#include "memory/mem_manager.h"
#include "seed_corpus.h"

namespace {

std::vector<u8> Pack(const std::vector<u8>& raw) {
  MemManager memory("Seed");
  LzCodec codec(&memory);
  std::vector<u8> out(raw.size() + raw.size() / 8 + 16);
  codec.SetInput(raw.data(), static_cast<u32>(raw.size()));
  codec.SetOutput(out.data() + 4, static_cast<u32>(out.size() - 4));
  u32 n = 0;
  (void)codec.Compress(&n);
  out.resize(n + 4);
  ByteWriter(out.data(), 4).U32(static_cast<u32>(raw.size()));
  return out;
}

std::vector<u8> Runs(std::size_t n) {
  std::vector<u8> v;
  for (u8 c = 0; v.size() < n; c = static_cast<u8>(c + 37)) v.insert(v.end(), 1 + c % 23, c);
  v.resize(n);
  return v;
}

// The input starts with the operations the registry runs on the file.
std::vector<u8> WithOps(std::vector<u8> ops, const std::vector<u8>& file) {
  std::vector<u8> v{static_cast<u8>(ops.size())};
  v.insert(v.end(), ops.begin(), ops.end());
  v.insert(v.end(), file.begin(), file.end());
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const char* dir = argv[1];
  std::string text = "Willkommen im Spiel. Der Markt wartet. ";
  std::vector<u8> words(text.begin(), text.end());

  LibraryImageWriter a;
  a.Add("DefPal", LibBlockType("PAL_"), Runs(770));
  a.Add("Buttons20", LibBlockType("SPR1"), Pack(Runs(3000)), true);
  a.Add("Texts", LibBlockType("TEXT"), Pack(words), true);
  LibraryImageWriter b;
  b.Add("Empty", LibBlockType("SPR1"), std::vector<u8>{});
  b.Add("EmptyZ", LibBlockType("SPR1"), Pack({}), true);
  const std::vector<u8> two = a.Finish();
  // Add plain and packed, replace, rename, remove, find, scan, register again.
  const std::vector<u8> all_ops{0, 1, 1, 2, 0x10, 1, 3, 0, 2, 1, 4, 0, 5, 1, 6, 0, 0x80, 3};
  bool ok = SaveSeed(dir, "two.kvl", WithOps({}, two)) &&
            SaveSeed(dir, "two_ops.kvl", WithOps(all_ops, two)) &&
            SaveSeed(dir, "empty_blocks.kvl", WithOps({2, 0, 3, 1}, b.Finish())) &&
            SaveSeed(dir, "none.kvl", WithOps({0, 7, 1, 9}, LibraryImageWriter().Finish()));
  return ok ? 0 : 1;
}
