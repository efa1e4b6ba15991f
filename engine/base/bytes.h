// Bounded little-endian reading and writing of packed records.
//
// Every file and message record is read field by field through ByteReader: it
// knows how many bytes remain, and a read past the end fails, returns zero and
// leaves the reader failed for good, so a parser can read a whole record and
// test ok() once. ByteWriter appends to a growing buffer, or fills a fixed
// buffer and fails (writing nothing more) when it would pass its end.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "base/types.h"

class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const void* data, std::size_t size)
      : data_(static_cast<const u8*>(data)), size_(data ? size : 0) {}
  explicit ByteReader(std::span<const u8> bytes) : ByteReader(bytes.data(), bytes.size()) {}

  bool ok() const { return ok_; }
  std::size_t position() const { return pos_; }
  std::size_t size() const { return size_; }
  std::size_t remaining() const { return ok_ ? size_ - pos_ : 0; }
  // The bytes not read yet (empty once failed).
  std::span<const u8> rest() const { return {data_ + pos_, remaining()}; }

  u8 U8() { return static_cast<u8>(Little<1>()); }
  u16 U16() { return static_cast<u16>(Little<2>()); }
  u32 U32() { return static_cast<u32>(Little<4>()); }
  u64 U64() { return Little<8>(); }
  i8 I8() { return static_cast<i8>(U8()); }
  i16 I16() { return static_cast<i16>(U16()); }
  i32 I32() { return static_cast<i32>(U32()); }
  float F32() {
    u32 bits = U32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  // Copies n bytes into out; on failure out is zero-filled.
  bool Bytes(void* out, std::size_t n) {
    if (!Take(n)) {
      if (n) std::memset(out, 0, n);
      return false;
    }
    if (n) std::memcpy(out, data_ + pos_ - n, n);
    return true;
  }
  // A view of the next n bytes, which are consumed (empty on failure).
  std::span<const u8> View(std::size_t n) {
    if (!Take(n)) return {};
    return {data_ + pos_ - n, n};
  }
  bool Skip(std::size_t n) { return Take(n); }
  // Moves to an absolute offset; failing when it lies past the end.
  bool Seek(std::size_t offset) {
    if (!ok_ || offset > size_) return Fail();
    pos_ = offset;
    return true;
  }
  // Marks the reader failed (for a parser that found a bad value).
  bool Fail() {
    ok_ = false;
    return false;
  }

 private:
  bool Take(std::size_t n) {
    if (!ok_ || n > size_ - pos_) return Fail();
    pos_ += n;
    return true;
  }
  // One load on a little-endian machine: messages are read field by field.
  template <int N>
  u64 Little() {
    if (!Take(N)) return 0;
    const u8* p = data_ + pos_ - N;
    u64 v = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&v, p, N);
    } else {
      for (int i = N - 1; i >= 0; --i) v = (v << 8) | p[i];
    }
    return v;
  }

  const u8* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

class ByteWriter {
 public:
  // Appends to an owned, growing buffer.
  ByteWriter() = default;
  // Fills a fixed buffer of `capacity` bytes.
  ByteWriter(void* buffer, std::size_t capacity)
      : fixed_(static_cast<u8*>(buffer)), capacity_(capacity) {}
  // Fills the buffer first and moves to an owned, growing one when it would
  // pass its end: a short record costs no allocation.
  struct GrowPastEnd {};
  ByteWriter(void* buffer, std::size_t capacity, GrowPastEnd)
      : fixed_(static_cast<u8*>(buffer)), capacity_(capacity), grows_(true) {}

  bool ok() const { return ok_; }
  std::size_t size() const { return fixed_ ? fixed_size_ : owned_.size(); }
  const u8* data() const { return fixed_ ? fixed_ : owned_.data(); }
  std::span<const u8> bytes() const { return {data(), size()}; }
  std::vector<u8> Take() { return std::move(owned_); }

  void U8(u8 v) { Little<1>(v); }
  void U16(u16 v) { Little<2>(v); }
  void U32(u32 v) { Little<4>(v); }
  void U64(u64 v) { Little<8>(v); }
  void I8(i8 v) { U8(static_cast<u8>(v)); }
  void I16(i16 v) { U16(static_cast<u16>(v)); }
  void I32(i32 v) { U32(static_cast<u32>(v)); }
  void F32(float f) {
    u32 bits;
    std::memcpy(&bits, &f, 4);
    U32(bits);
  }
  void Bytes(const void* p, std::size_t n) {
    u8* dst = Reserve(n);
    if (dst && n) std::memcpy(dst, p, n);
  }
  void Zeros(std::size_t n) {
    u8* dst = Reserve(n);
    if (dst && n) std::memset(dst, 0, n);
  }
  // Writes text into a field of exactly `field` bytes: cut to field - 1
  // characters, NUL-terminated, the rest zero.
  void FixedString(std::string_view text, std::size_t field) {
    if (field == 0) return;
    std::size_t n = text.size() < field - 1 ? text.size() : field - 1;
    u8* dst = Reserve(field);
    if (!dst) return;
    std::memcpy(dst, text.data(), n);
    std::memset(dst + n, 0, field - n);
  }
  // Overwrites a u16 or u32 already written at `offset` (for length fields).
  void PatchU16(std::size_t offset, u16 v) { Patch(offset, v, 2); }
  void PatchU32(std::size_t offset, u32 v) { Patch(offset, v, 4); }

 private:
  u8* Reserve(std::size_t n) {
    // The common case inline: room left in a fixed buffer.
    if (fixed_ && ok_ && n <= capacity_ - fixed_size_) {
      fixed_size_ += n;
      return fixed_ + fixed_size_ - n;
    }
    return ReserveOwned(n);
  }
  [[gnu::noinline]] u8* ReserveOwned(std::size_t n) {
    if (!ok_) return nullptr;
    if (fixed_) {
      if (!grows_) {
        ok_ = false;
        return nullptr;
      }
      owned_.reserve(2 * (fixed_size_ + n));
      owned_.assign(fixed_, fixed_ + fixed_size_);
      fixed_ = nullptr;
    }
    owned_.resize(owned_.size() + n);
    return owned_.data() + owned_.size() - n;
  }
  template <int N>
  void Little(u64 v) {
    u8* dst = Reserve(N);
    if (!dst) return;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(dst, &v, N);
    } else {
      for (int i = 0; i < N; ++i) dst[i] = static_cast<u8>(v >> (8 * i));
    }
  }
  void Patch(std::size_t offset, u64 v, int n) {
    if (!ok_ || offset + static_cast<std::size_t>(n) > size()) return;
    u8* dst = (fixed_ ? fixed_ : owned_.data()) + offset;
    for (int i = 0; i < n; ++i) dst[i] = static_cast<u8>(v >> (8 * i));
  }

  std::vector<u8> owned_;
  u8* fixed_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t fixed_size_ = 0;
  bool grows_ = false;
  bool ok_ = true;
};

// Reads a fixed-size text field into `out` (a char array of `field` bytes)
// and guarantees a terminating NUL in its last byte.
inline bool ReadFixedString(ByteReader& r, char* out, std::size_t field) {
  bool ok = r.Bytes(out, field);
  if (field) out[field - 1] = '\0';
  return ok;
}
