// The decoder on arbitrary streams stays inside its buffers, and whatever the
// encoder makes of the same bytes decodes back to them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "compress/lz_codec.h"
#include "memory/mem_manager.h"

namespace {
MemManager& Memory() {
  static MemManager memory("FuzzCodec");
  return memory;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the output capacity.
  const u32 capacity = static_cast<u32>(data[0] | data[1] << 8);
  const u8* stream = data + 2;
  const u32 n = static_cast<u32>(size - 2);

  // A codec of its own for each input: a status left by one input would
  // turn every later one away.
  LzCodec codec(&Memory());
  std::vector<u8> out(capacity);
  codec.SetInput(stream, n);
  codec.SetOutput(out.data(), capacity);
  u32 produced = 0;
  if (codec.Decompress(&produced) == kOk && produced > capacity) std::abort();

  std::vector<u8> packed(n + n / 8 + 16);
  codec.SetInput(stream, n);
  codec.SetOutput(packed.data(), static_cast<u32>(packed.size()));
  u32 packed_size = 0;
  if (codec.Compress(&packed_size) != kOk) std::abort();
  std::vector<u8> back(n);
  codec.SetInput(packed.data(), packed_size);
  codec.SetOutput(back.data(), n);
  if (codec.Decompress(&produced) != kOk || produced != n) std::abort();
  if (n && std::memcmp(back.data(), stream, n) != 0) std::abort();
  return 0;
}
