// A cursor over a text buffer that skips blanks and words.
//
// The buffer is owned (allocated from the "Parse" memory system) or borrowed
// from the caller. Reading stops at the first of: a NUL character, the
// length of the text, and the limit (kNoLimit by default).
#pragma once

#include "base/types.h"

class Parse {
 public:
  static constexpr u32 kBorrowed = 1;
  static constexpr u32 kNoLimit = 0xFFFFFFFFu;

  // An owned, zero-filled buffer of 128 bytes.
  Parse();
  ~Parse();
  Parse(const Parse&) = delete;
  Parse& operator=(const Parse&) = delete;

  // Frees an owned buffer; then borrows `text` (capacity and length =
  // `length`, position 0, no limit), or with null holds no buffer.
  void AttachBuffer(char* text, u32 length);
  // Copies `length` bytes of text into an owned buffer of at least that size
  // (a borrowed buffer is let go first, never written); position 0. When no
  // memory is left the cursor holds no text.
  void SetText(const char* text, u32 length);
  // Owned buffers only: grows the buffer to `size` bytes when it is smaller
  // (no memory: no buffer, capacity 0), then zero-fills it; length and
  // position 0.
  void Reserve(u32 size);
  // Frees an owned buffer, forgets a borrowed one; capacity 0.
  void FreeBuffer();

  void SkipBlanks();
  // Skips the characters up to the next blank, then the blanks.
  void SkipWord();

  // The character at the position, or 0 where reading stops.
  char Current() const { return AtEnd() ? '\0' : buffer_[position_]; }
  bool AtEnd() const;
  // The length of the word at the position (0 at the end).
  u32 WordLength() const;

  const char* buffer() const { return buffer_; }
  u32 length() const { return length_; }
  u32 capacity() const { return capacity_; }
  u32 position() const { return position_; }
  void set_position(u32 position) { position_ = position; }
  u32 limit() const { return limit_; }
  void set_limit(u32 limit) { limit_ = limit; }
  u32 flags() const { return flags_; }

 private:
  u32 flags_ = 0;
  char* buffer_ = nullptr;
  u32 length_ = 0;
  u32 capacity_ = 0;
  u32 position_ = 0;
  u32 limit_ = kNoLimit;
};
