// Stream reassembly: the input's first byte picks how the rest is cut into
// pieces; whatever the cuts, the frames must be those of one whole-stream
// reading, each a valid length, and the stream must fail at the same place.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/frame_stream.h"

using netstream::FrameAssembler;

namespace {

struct Outcome {
  std::vector<std::vector<u8>> frames;
  bool bad = false;
};

void Drain(FrameAssembler& a, Outcome& out) {
  static u8 frame[netstream::kMaxFrame];
  for (;;) {
    u32 n = 0;
    FrameAssembler::Result r = a.Next(frame, sizeof frame, &n);
    if (r == FrameAssembler::Result::kBad) {
      out.bad = true;
      return;
    }
    if (r == FrameAssembler::Result::kNone) return;
    u32 length = u32{frame[0]} | (u32{frame[1]} << 8);
    if (length != n || n < netstream::kMinFrame || n > netstream::kMaxFrame) __builtin_trap();
    out.frames.emplace_back(frame, frame + n);
  }
}

Outcome Read(const u8* data, std::size_t size, u32 seed) {
  Outcome out;
  FrameAssembler a;
  std::size_t at = 0;
  u32 state = seed;
  while (at < size && !out.bad) {
    state = state * 1103515245u + 12345u;
    std::size_t piece = seed == 0 ? size - at : 1 + (state >> 16) % 700;
    if (piece > size - at) piece = size - at;
    std::size_t taken = a.Feed(data + at, static_cast<u32>(piece));
    at += taken;
    Drain(a, out);
    if (taken == 0 && !out.bad) __builtin_trap();  // room for a whole frame is always there
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  Outcome whole = Read(data + 1, size - 1, 0);
  Outcome cut = Read(data + 1, size - 1, data[0] + 1u);
  if (whole.frames != cut.frames || whole.bad != cut.bad) __builtin_trap();
  // The frames are the stream's own bytes, in order.
  std::size_t at = 1;
  for (const auto& f : whole.frames) {
    for (u8 b : f)
      if (at >= size || data[at++] != b) __builtin_trap();
  }
  return 0;
}
