// Wave headers from arbitrary bytes: never read outside the input, and the
// samples found always lie inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sound/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WaveInfo info;
  std::span<const u8> samples;
  if (ParseWave({data, size}, &info, &samples) != 0) return 0;
  if (samples.data() < data || samples.data() + samples.size() > data + size) std::abort();
  if (info.data_offset + static_cast<u64>(info.data_bytes) > size) std::abort();
  unsigned sum = 0;
  for (u8 b : samples) sum += b;
  return static_cast<int>(sum & 0);
}
