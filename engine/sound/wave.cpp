/*
 * Reads the header of a RIFF wave file through a source with random access, and builds such a file
 * in memory. ReadWaveHeader walks the chunks with ReadChunkHeader and NextChunk and hands out the
 * format and the place of the samples, without reading the samples. ParseWave puts a memory source
 * in front of it and turns that place into a view of the caller's bytes.
 */
#include "sound/wave.h"

#include <cstring>

#include "base/bytes.h"

namespace {

struct ChunkHeader {
  char id[4];
  u32 length;
};

bool ReadChunkHeader(WaveSource& source, u64 offset, ChunkHeader* out) {
  u8 raw[8];
  if (!source.ReadAt(offset, raw, sizeof raw)) return false;
  ByteReader r(raw, sizeof raw);
  r.Bytes(out->id, 4);
  out->length = r.U32();
  return r.ok();
}

bool IsId(const char* id, const char* want) {
  return std::memcmp(id, want, 4) == 0;
}

// Offset of the chunk behind one of `length` bytes at `offset`; RIFF bodies
// of odd length carry a pad byte.
u64 NextChunk(u64 offset, u32 length) {
  // A chunk at 12 with length 5 is followed by one at 12 + 8 + 5 + 1 = 26. The sum is 64 bits
  // wide, so a length near 4 GB cannot wrap back into the file.
  return offset + 8 + length + (length & 1);
}

}  // namespace

bool MemoryWaveSource::ReadAt(u64 offset, void* out, u32 n) {
  // The offset is tested first, so the subtraction cannot wrap below zero.
  if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
  if (n) std::memcpy(out, bytes_.data() + offset, n);
  return true;
}

StatusCode ReadWaveHeader(WaveSource& source, WaveInfo* info) {
  const u64 size = source.Size();
  ChunkHeader chunk;
  u64 pos = 0;
  // The RIFF chunk of form WAVE.
  for (;;) {
    if (pos >= size) return kWaveNotWave;
    if (!ReadChunkHeader(source, pos, &chunk)) return kWaveReadFailed;
    if (IsId(chunk.id, "RIFF")) {
      char form[4];
      if (!source.ReadAt(pos + 8, form, 4)) return kWaveReadFailed;
      if (IsId(form, "WAVE")) break;
    }
    pos = NextChunk(pos, chunk.length);
  }
  // 8 bytes of RIFF header and 4 of form.
  pos += 12;
  // "fmt " directly behind the form.
  if (!ReadChunkHeader(source, pos, &chunk)) return kWaveReadFailed;
  if (!IsId(chunk.id, "fmt ") || chunk.length < kWaveFmtBytes) return kWaveNotWave;
  if (chunk.length > size - (pos + 8)) return kWaveReadFailed;
  u8 fmt[kWaveFmtBytes];
  if (!source.ReadAt(pos + 8, fmt, kWaveFmtBytes)) return kWaveReadFailed;
  WaveInfo out;
  ByteReader r(fmt, sizeof fmt);
  out.format_tag = r.U16();
  out.channels = r.U16();
  out.samples_per_second = r.U32();
  out.bytes_per_second = r.U32();
  out.block_align = r.U16();
  out.bits_per_sample = r.U16();
  pos = NextChunk(pos, chunk.length);
  // Any other chunks ("LIST", "fact", ...) until "data".
  for (;;) {
    if (pos > size) return kWaveReadFailed;
    if (!ReadChunkHeader(source, pos, &chunk)) return kWaveReadFailed;
    if (IsId(chunk.id, "data")) break;
    pos = NextChunk(pos, chunk.length);
  }
  const u64 data = pos + 8;
  // Offsets past 32 bits do not fit data_offset. ParseWave relies on the length test: its subspan
  // needs the whole range inside the file.
  if (data > 0xFFFFFFFFu || chunk.length > size - data) return kWaveReadFailed;
  out.data_offset = static_cast<u32>(data);
  out.data_bytes = chunk.length;
  *info = out;
  return 0;
}

StatusCode ParseWave(std::span<const u8> file, WaveInfo* info, std::span<const u8>* samples) {
  MemoryWaveSource source(file);
  StatusCode status = ReadWaveHeader(source, info);
  if (status == 0 && samples) *samples = file.subspan(info->data_offset, info->data_bytes);
  return status;
}

std::vector<u8> WriteWave(u32 samples_per_second, u16 channels, u16 bits,
                          std::span<const u8> samples) {
  const u32 block = static_cast<u32>(channels) * (bits / 8);
  const auto bytes = static_cast<u32>(samples.size());
  ByteWriter w;
  w.Bytes("RIFF", 4);
  // Counts what follows the length field itself, pad byte included: 5 sample bytes give 36 + 5 + 1
  // = 42 in a file of 50.
  w.U32(kWaveHeaderBytes - 8 + bytes + (bytes & 1));
  w.Bytes("WAVE", 4);
  w.Bytes("fmt ", 4);
  w.U32(kWaveFmtBytes);
  w.U16(1);
  w.U16(channels);
  w.U32(samples_per_second);
  w.U32(samples_per_second * block);
  w.U16(static_cast<u16>(block));
  w.U16(bits);
  w.Bytes("data", 4);
  w.U32(bytes);
  w.Bytes(samples.data(), samples.size());
  if (bytes & 1) w.U8(0);
  return w.Take();
}
