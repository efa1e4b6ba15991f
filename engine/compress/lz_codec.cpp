/*
 * Packs bytes into a bit stream of literals and matches and unpacks it again, with one set of
 * buffers for both directions. SetInput and SetOutput come before each Compress or Decompress,
 * because ResetCoder leaves the input position and output count alone. Compressing moves the input
 * through window_, finds earlier positions through head_ and chain_, and writes a match or a
 * literal. Decompressing reads through BitReader, copies matches within the output, and uses
 * window_ only as the ring of earlier bytes.
 */
#include "compress/lz_codec.h"

#include <cstring>

#include "memory/mem_manager.h"

LzCodec::LzCodec(MemManager* memory) : memory_(memory) {
  AllocBuffers();
}

LzCodec::~LzCodec() {
  if (!memory_) return;
  memory_->Free(reinterpret_cast<void**>(&head_));
  memory_->Free(reinterpret_cast<void**>(&chain_));
  memory_->Free(reinterpret_cast<void**>(&window_));
}

void LzCodec::AllocBuffers() {
  if (!memory_ ||
      memory_->Allocate(reinterpret_cast<void**>(&head_), kHashSize * sizeof(u16)) != kOk) {
    head_ = nullptr;
    status_ = kNoMemory;
    return;
  }
  // The window must hold the history plus room to slide it in useful steps.
  for (u32 size = 32000; size >= 20000; size -= 4000) {
    // Tries 32000, 28000, 24000 and 20000 entries. Each size stays below kNone, so a position fits
    // a u16 and can't be mistaken for the empty mark; the smallest still holds the decoder's
    // 16384-byte ring.
    if (memory_->Allocate(reinterpret_cast<void**>(&chain_), size * sizeof(u16)) != kOk) {
      chain_ = nullptr;
      continue;
    }
    if (memory_->Allocate(reinterpret_cast<void**>(&window_), size) != kOk) {
      window_ = nullptr;
      memory_->Free(reinterpret_cast<void**>(&chain_));
      continue;
    }
    window_size_ = size;
    break;
  }
  if (!window_) {
    status_ = kNoMemory;
    return;
  }
  for (u32 i = 0; i < kHashSize; ++i) head_[i] = kNone;
  for (u32 i = 0; i < window_size_; ++i) chain_[i] = kNone;
}

void LzCodec::SetInput(const u8* data, u32 size) {
  input_ = data;
  input_size_ = data ? size : 0;
  input_pos_ = 0;
}

void LzCodec::SetOutput(u8* buffer, u32 capacity) {
  output_ = buffer;
  output_capacity_ = buffer ? capacity : 0;
  output_count_ = 0;
}

void LzCodec::ResetCoder() {
  current_ = 0;
  history_start_ = 0;
  fill_ = 0;
  width_ = 0;
  width_limit_ = 1;
  produced_ = 0;
  bits_pending_ = 0;
  bit_byte_ = 0;
  hash_ = 0;
  overflow_ = false;
}

// Keeps width_ at the bit length of produced_: at 5 bytes the limit has gone 1, 2, 4, 8 and the
// width is 3. The kHistory test stops it at 14 bits, enough for the farthest distance.
void LzCodec::Widen() {
  while (produced_ <= kHistory && produced_ >= width_limit_) {
    ++width_;
    width_limit_ <<= 1;
  }
}

void LzCodec::EmitByte(u8 byte) {
  if (output_count_ < output_capacity_) {
    output_[output_count_++] = byte;
  } else {
    overflow_ = true;
  }
}

u16 LzCodec::ReadBits(u16 n) {
  u16 result = 0;
  for (u16 i = 0; i < n; ++i) {
    if (bits_pending_ == 0) {
      // Past the end every bit reads as 0.
      bit_byte_ = input_pos_ < input_size_ ? input_[input_pos_++] : 0;
      bits_pending_ = 8;
    }
    u16 bit = bit_byte_ & 1;
    bit_byte_ >>= 1;
    --bits_pending_;
    result = static_cast<u16>((result << 1) | bit);
  }
  return result;
}

void LzCodec::WriteBits(u32 value, u16 n) {
  for (int i = n - 1; i >= 0; --i) {
    // Each bit enters at the top and moves down, so the first one written ends in bit 0 of the
    // byte. A literal 0x41 at the start gives the bits 0 0 1 0 0 0 0 0, byte 0x04, and leaves one
    // bit pending.
    bit_byte_ = static_cast<u8>((bit_byte_ >> 1) | (((value >> i) & 1) << 7));
    if (++bits_pending_ == 8) {
      EmitByte(bit_byte_);
      bits_pending_ = 0;
      bit_byte_ = 0;
    }
  }
}

void LzCodec::FlushBits() {
  if (bits_pending_ == 0) return;
  // Moves the pending bits down to bit 0. After a single 1 the byte is 0x80 and becomes 0x01,
  // which is the whole stream for empty input.
  bit_byte_ = static_cast<u8>(bit_byte_ >> (8 - bits_pending_));
  EmitByte(bit_byte_);
  bits_pending_ = 0;
  bit_byte_ = 0;
}

void LzCodec::PutLiteral(u8 byte) {
  WriteBits(0, 1);
  WriteBits(byte, 8);
}

void LzCodec::PutMatch(u16 distance, u16 length) {
  WriteBits(1, 1);
  WriteBits(distance, width_);
  if (distance != 0) WriteBits(static_cast<u32>(length - kMinMatch), 4);
}

u32 LzCodec::GetToken(u32* literal, u16* length, u16* distance) {
  if (ReadBits(1) == 0) {
    *literal = ReadBits(8);
    return 1;
  }
  *distance = ReadBits(width_);
  if (*distance == 0) return 0;
  *length = static_cast<u16>(ReadBits(4) + kMinMatch);
  *literal = 0xFFFFFFFFu;
  return 1;
}

// Drops bytes older than the history, then tops the window up from the input. In a full 32000-byte
// window at current_ 31982 the shift is 15599, which puts current_ at 16383 and frees 15599 bytes.
void LzCodec::FillWindow() {
  if (history_start_ > 0) {
    u32 shift = history_start_;
    std::memmove(window_, window_ + shift, fill_ - shift);
    std::memmove(chain_, chain_ + shift, (fill_ - shift) * sizeof(u16));
    for (u32 i = 0; i < kHashSize; ++i) {
      if (head_[i] == kNone) continue;
      // Stored positions move with the bytes; one that fell off the front becomes kNone, which
      // ends its chain.
      head_[i] = head_[i] < shift ? kNone : static_cast<u16>(head_[i] - shift);
    }
    current_ -= shift;
    fill_ -= shift;
    for (u32 i = 0; i < current_; ++i) {
      if (chain_[i] == kNone) continue;
      chain_[i] = chain_[i] < shift ? kNone : static_cast<u16>(chain_[i] - shift);
    }
    history_start_ = 0;
  }
  u32 room = window_size_ - fill_;
  u32 left = input_size_ - input_pos_;
  u32 n = room < left ? room : left;
  if (n) std::memcpy(window_ + fill_, input_ + input_pos_, n);
  fill_ += n;
  input_pos_ += n;
}

// Walks the positions with the same hash from newest to oldest and compares real bytes, since
// different triples can share a hash. Only a strictly longer match replaces the best, so the
// nearest wins a tie. The distance stays untouched when nothing reaches kMinMatch.
u16 LzCodec::FindMatch(u16* length, u16* distance) {
  u32 best = 0;
  u32 candidate = head_[hash_];
  if (candidate == kNone) return 0;
  u32 reach = fill_ - current_;
  if (reach > kMaxMatch) reach = kMaxMatch;
  if (reach < kMinMatch) return 0;
  for (u32 tries = 0; tries < kMaxCandidates && candidate != kNone && candidate >= history_start_;
       ++tries) {
    u32 n = 0;
    while (n < reach && window_[candidate + n] == window_[current_ + n]) ++n;
    if (n > best && n >= kMinMatch) {
      best = n;
      *distance = static_cast<u16>(current_ - candidate);
      if (n == reach) break;
    }
    candidate = chain_[candidate];
  }
  *length = static_cast<u16>(best);
  return static_cast<u16>(best);
}

// Indexes every byte consumed, including those inside a match, so later matches can start at them.
// On entry hash_ covers current_ to current_ + 2, which is why the next byte fed to it lies two
// ahead of the new position.
void LzCodec::Advance(u16 n) {
  produced_ += n;
  for (u16 i = 0; i < n; ++i) {
    chain_[current_] = head_[hash_];
    head_[hash_] = static_cast<u16>(current_);
    ++current_;
    UpdateHash(WindowByte(current_ + 2));
  }
  if (current_ > kHistory) {
    history_start_ = current_ - kHistory;
    // Refilling this early keeps a full 18-byte look-ahead for FindMatch while input remains.
    if (current_ + kMaxMatch >= window_size_) FillWindow();
  } else {
    history_start_ = 0;
  }
}

ERRORSTATUS LzCodec::Compress(u32* out_count) {
  if (status_ == kNoMemory) return kFailed;
  ResetCoder();
  // Clearing the heads is enough: a chain entry is reached only through a head, after Advance has
  // written it.
  for (u32 i = 0; i < kHashSize; ++i) head_[i] = kNone;
  FillWindow();
  UpdateHash(WindowByte(0));
  UpdateHash(WindowByte(1));
  UpdateHash(WindowByte(2));
  while (current_ < fill_) {
    Widen();
    u16 length = 0, distance = 0;
    if (FindMatch(&length, &distance) >= kMinMatch) {
      PutMatch(distance, length);
      Advance(length);
    } else {
      PutLiteral(window_[current_]);
      Advance(1);
    }
  }
  PutMatch(0, kMinMatch);
  FlushBits();
  if (overflow_) {
    status_ = kOutputFull;
    return kFailed;
  }
  if (out_count) *out_count = output_count_;
  return kOk;
}

namespace {

// The stream as an MSB-first bit buffer: the next bit is bit 63 of `bits`,
// `count` bits are valid. Bytes fill from bit 0 upwards in the stream, so
// each byte is bit-reversed as it enters. Past the end the stream reads zeros.
struct BitReader {
  const u8* data;
  u32 size;
  u32 pos;
  u64 bits = 0;
  u32 count = 0;

  // Reverses the bits in each byte, then the byte order, so that the first stream byte of a
  // little-endian load lands on top: 0x04 becomes 0x20 in the highest byte.
  static u64 ReverseBytes(u64 x) {
    x = ((x >> 1) & 0x5555555555555555ull) | ((x & 0x5555555555555555ull) << 1);
    x = ((x >> 2) & 0x3333333333333333ull) | ((x & 0x3333333333333333ull) << 2);
    x = ((x >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((x & 0x0F0F0F0F0F0F0F0Full) << 4);
    return __builtin_bswap64(x);
  }
  // At least 57 valid bits afterwards.
  void Refill() {
    if (size - pos >= 8) {
      u64 w;
      std::memcpy(&w, data + pos, 8);
      bits |= ReverseBytes(w) >> count;
      // Counts only the whole bytes that fit: with 10 valid bits, 6 bytes are taken and count
      // becomes 58. Bits of the seventh are already in place, and the next refill ORs the same
      // values over them.
      pos += (63 - count) >> 3;
      count |= 56;
      return;
    }
    while (count <= 56) {
      const u64 b = pos < size ? data[pos++] : 0;
      bits |= ReverseBytes(b) >> count;
      count += 8;
    }
  }
  void Skip(u32 n) {
    bits <<= n;
    count -= n;
  }
};

// Copies a match of length 3..18 from distance back, as a byte-wise copy
// would: overlapping sources repeat the bytes just written. Each case writes
// exactly the match in a few overlapping words, every word's source written
// before it is read.
inline void CopyMatch(u8* d, u32 distance, u32 length) {
  const u8* s = d - distance;
  u64 w;
  u32 h;
  u16 q;
  if (distance >= 8 && length >= 8) {
    std::memcpy(&w, s, 8), std::memcpy(d, &w, 8);
    if (length > 16) std::memcpy(&w, s + 8, 8), std::memcpy(d + 8, &w, 8);
    std::memcpy(&w, s + length - 8, 8), std::memcpy(d + length - 8, &w, 8);
  } else if (distance >= 4 && length >= 4 && length < 8) {
    std::memcpy(&h, s, 4), std::memcpy(d, &h, 4);
    std::memcpy(&h, s + length - 4, 4), std::memcpy(d + length - 4, &h, 4);
  } else if (distance >= 2 && length == 3) {
    std::memcpy(&q, s, 2), std::memcpy(d, &q, 2);
    d[2] = s[2];
  } else if (distance == 1) {
    std::memset(d, s[0], length);
  } else {
    for (u32 i = 0; i < length; ++i) d[i] = s[i];
  }
}

}  // namespace

ERRORSTATUS LzCodec::Decompress(u32* out_count) {
  if (status_ == kNoMemory) return kFailed;
  ResetCoder();
  // Output byte j is ring byte j & (kRing - 1). Matches read the output
  // directly; only a distance reaching before the data reads the ring, whose
  // earlier contents it copies. The ring takes the new bytes at the end.
  BitReader in{input_, input_size_, input_pos_};
  u8* const out = output_;
  const u32 capacity = output_capacity_;
  u32 pos = 0;
  u32 width = 0, limit = 1;
  enum Step { kNext, kEnd, kFull };
  // One token at the given distance width.
  auto step = [&](u32 w) {
    if (in.count < 1 + 14 + 4) in.Refill();
    const u64 b = in.bits;
    if (!(b >> 63)) {
      if (pos >= capacity) return kFull;
      out[pos++] = static_cast<u8>(b >> 55);
      in.Skip(9);
      return kNext;
    }
    const u64 t = b << 1;
    // Two shifts, because at width 0 a single shift by 64 would be undefined; this way it yields
    // 0, the end token.
    const u32 distance = static_cast<u32>((t >> 1) >> (63 - w));
    if (distance == 0) {
      in.Skip(1 + w);
      return kEnd;
    }
    const u32 length = static_cast<u32>((t << w) >> 60) + kMinMatch;
    in.Skip(1 + w + 4);
    if (length > capacity - pos) return kFull;
    if (distance <= pos) {
      CopyMatch(out + pos, distance, length);
    } else {
      for (u32 i = 0; i < length; ++i) {
        // At pos 2 with distance 3 the first byte comes from ring index 16383 and the second from
        // out[0].
        const u32 from = pos + i - distance;  // wraps below 0 into the ring
        out[pos + i] = static_cast<i32>(from) < 0 ? window_[from & (kRing - 1)] : out[from];
      }
    }
    pos += length;
    return kNext;
  };
  Step last = kNext;
  // The width grows with the bytes produced until the history is full, then stays 14.
  while (pos <= kHistory) {
    last = step(width);
    if (last != kNext) break;
    while (pos <= kHistory && pos >= limit) {
      ++width;
      limit <<= 1;
    }
  }
  if (last == kNext) {
    do last = step(14);
    while (last == kNext);
  }
  const bool full = last == kFull;
  // The ring ends holding the last kRing bytes produced, at their positions.
  if (pos >= kRing) {
    // For 20000 bytes first and at are both 3616: 12768 bytes go to the ring from 3616 on, then
    // the last 3616 to its start.
    const u32 first = pos - kRing, at = first & (kRing - 1);
    std::memcpy(window_ + at, out + first, kRing - at);
    std::memcpy(window_, out + first + (kRing - at), at);
  } else if (pos) {
    std::memcpy(window_, out, pos);
  }
  input_pos_ = in.pos;
  output_count_ = pos;
  produced_ = pos;
  width_ = static_cast<u16>(width);
  width_limit_ = limit;
  if (full) {
    status_ = kOutputFull;
    return kFailed;
  }
  if (out_count) *out_count = produced_;
  return kOk;
}
