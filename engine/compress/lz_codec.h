// The block codec of compressed library blocks: a greedy sliding-window
// compressor with a 16383-byte history and its decoder.
//
// Stream layout (bits fill each byte from bit 0 upwards; a value of n bits is
// written most significant bit first; the last byte is padded with zeros):
//   literal: 0, byte (8 bits)
//   match:   1, distance d >= 1 (W bits), length - 3 (4 bits), length 3..18
//   end:     1, distance 0 (W bits)
// W is the bit length of T, the bytes produced before the token (0 at the
// start, at most 14). The writer widens W only before data tokens, so the end
// token is written with the width of the last data token; the reader widens
// after every token and reads the missing bits as zeros.
//
// One codec serves both directions, one operation at a time. The decoder
// never reads or writes outside its buffers, whatever stream it is given: a
// distance reaching before the data copies whatever the ring holds (the last
// bytes of the previous operation). It reads the stream a word at a time and
// copies matches from the output itself; the ring is brought up to date once
// at the end.
#pragma once

#include "base/types.h"

class MemManager;

class LzCodec {
 public:
  static constexpr StatusCode kNoMemory = 1001;
  static constexpr StatusCode kOutputFull = 1366;

  static constexpr u32 kHistory = 16383;  // the farthest distance
  static constexpr u32 kRing = 16384;     // decoder ring (positions & 0x3FFF)
  static constexpr u32 kMaxMatch = 18;
  static constexpr u32 kMinMatch = 3;
  static constexpr u32 kMaxCandidates = 201;
  static constexpr u32 kHashSize = 4096;

  // The tables come from `memory`; test status() (not 0: unusable).
  explicit LzCodec(MemManager* memory);
  ~LzCodec();
  LzCodec(const LzCodec&) = delete;
  LzCodec& operator=(const LzCodec&) = delete;

  StatusCode status() const { return status_; }
  u32 window_size() const { return window_size_; }

  void SetInput(const u8* data, u32 size);
  void SetOutput(u8* buffer, u32 capacity);

  // Encodes the whole input and the end token; *out_count receives the bytes
  // written. Output full: status 1366, result 1.
  [[nodiscard]] ERRORSTATUS Compress(u32* out_count);
  // Decodes up to the end token; *out_count receives the bytes produced.
  // Output full: status 1366, result 1.
  [[nodiscard]] ERRORSTATUS Decompress(u32* out_count);

 private:
  static constexpr u16 kNone = 0xFFFF;

  void AllocBuffers();
  u16 ReadBits(u16 n);
  void WriteBits(u32 value, u16 n);
  void FlushBits();
  void PutLiteral(u8 byte);
  void PutMatch(u16 distance, u16 length);
  // 0 for the end token; a literal stores its byte, a match its length and
  // distance (and literal 0xFFFFFFFF).
  u32 GetToken(u32* literal, u16* length, u16* distance);
  void Widen();
  void ResetCoder();
  void FillWindow();
  u16 FindMatch(u16* length, u16* distance);
  void UpdateHash(u8 b) { hash_ = static_cast<u16>(((hash_ & 0xFF) << 4) ^ b); }
  u8 WindowByte(u32 pos) const { return pos < fill_ ? window_[pos] : 0; }
  void Advance(u16 n);
  void EmitByte(u8 byte);

  StatusCode status_ = 0;
  MemManager* memory_ = nullptr;
  u8* window_ = nullptr;
  u32 current_ = 0;
  u32 history_start_ = 0;
  u32 fill_ = 0;
  u32 window_size_ = 0;
  u16* head_ = nullptr;
  u16* chain_ = nullptr;
  u16 hash_ = 0;
  const u8* input_ = nullptr;
  u8* output_ = nullptr;
  u32 input_size_ = 0;
  u32 output_capacity_ = 0;
  u32 input_pos_ = 0;
  u32 output_count_ = 0;
  u16 width_ = 0;
  u32 width_limit_ = 1;
  u32 produced_ = 0;
  u16 bits_pending_ = 0;
  u8 bit_byte_ = 0;
  bool overflow_ = false;
};

// The most bytes a stream of `stream_size` bytes can decode to (a match of 18
// bytes costs at least 19 bits once the history is full), used to refuse
// stored sizes that no stream of that length can hold.
constexpr u64 LzMaxDecodedSize(u64 stream_size) {
  return LzCodec::kRing + LzCodec::kMaxMatch + stream_size * 8;
}
