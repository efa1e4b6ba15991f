// WAVE files: reading the header of a sound or music file, and writing one.
//
// Layout (RIFF, little-endian, packed). A file is a run of chunks, each an
// 8-byte header and its body:
//   char id[4]; u32 length; u8 body[length]; (one pad byte when length is odd)
// The reader scans from offset 0 for a chunk "RIFF" whose body starts with
// the form "WAVE" (other chunks are skipped). Directly behind the form stands
// the "fmt " chunk, else the file is no wave file; its first 16 bytes are
//   u16 format tag; u16 channels; u32 samples per second;
//   u32 bytes per second; u16 block align; u16 bits per sample
// and the rest of it is skipped. Chunks are then skipped until "data", whose
// body is the samples.
//
// Every length is checked against the file's size: a chunk header, a "fmt "
// body or a "data" body that does not fit in what remains of the file is a
// failed read (kWaveReadFailed), never trusted.
#pragma once

#include <span>
#include <vector>

#include "base/types.h"

constexpr StatusCode kWaveReadFailed = 1007;
constexpr StatusCode kWaveNotWave = 2001;

// Bytes of the header WriteWave writes in front of the samples.
constexpr u32 kWaveHeaderBytes = 44;
// Bytes of the "fmt " chunk's body the reader takes.
constexpr u32 kWaveFmtBytes = 16;
static_assert(kWaveHeaderBytes == 12 + 8 + kWaveFmtBytes + 8);

struct WaveInfo {
  u16 format_tag = 0;  // 1 for PCM
  u16 channels = 0;
  u32 samples_per_second = 0;
  u32 bytes_per_second = 0;
  u16 block_align = 0;
  u16 bits_per_sample = 0;
  u32 data_offset = 0;  // file offset of the first sample byte
  u32 data_bytes = 0;
  // Sample frames in the data, 0 when the block align is 0.
  u32 Frames() const { return block_align ? data_bytes / block_align : 0; }
};

// Random access to the bytes of a wave file.
class WaveSource {
 public:
  virtual ~WaveSource() = default;
  virtual u64 Size() = 0;
  // Reads exactly n bytes at `offset`; false when fewer are there.
  [[nodiscard]] virtual bool ReadAt(u64 offset, void* out, u32 n) = 0;
};

// A wave file held in memory.
class MemoryWaveSource : public WaveSource {
 public:
  explicit MemoryWaveSource(std::span<const u8> bytes) : bytes_(bytes) {}
  u64 Size() override { return bytes_.size(); }
  [[nodiscard]] bool ReadAt(u64 offset, void* out, u32 n) override;

 private:
  std::span<const u8> bytes_;
};

// Reads the header of a wave file. Returns 0 on success, else
// kWaveReadFailed (a chunk cut short by the end of the file) or kWaveNotWave
// (no "RIFF"/"WAVE" chunk, or no "fmt " directly behind the form).
[[nodiscard]] StatusCode ReadWaveHeader(WaveSource& source, WaveInfo* info);

// The same for a file in memory; on success *samples (when given) views the
// sample bytes inside `file`.
StatusCode ParseWave(std::span<const u8> file, WaveInfo* info,
                     std::span<const u8>* samples = nullptr);

// A PCM wave file: "RIFF", "WAVE", a 16-byte "fmt " chunk and the "data"
// chunk holding `samples` (padded to an even length).
std::vector<u8> WriteWave(u32 samples_per_second, u16 channels, u16 bits,
                          std::span<const u8> samples);
