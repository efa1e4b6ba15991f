/*
 * A cursor over text that it either owns, in a block from the Parse memory system, or borrows from
 * the caller. The kBorrowed flag decides whether FreeBuffer releases the block or only forgets it,
 * so it must always agree with buffer_.
 */
#include "options/parse.h"

#include <cstring>

#include "memory/systems.h"

namespace {

MemManager& Memory() {
  return EngineMemory(EngineSystem::kParse);
}

}  // namespace

Parse::Parse() {
  Reserve(128);
}

Parse::~Parse() {
  FreeBuffer();
}

void Parse::AttachBuffer(char* text, u32 length) {
  FreeBuffer();
  position_ = 0;
  limit_ = kNoLimit;
  if (text) {
    flags_ |= kBorrowed;
    buffer_ = text;
    capacity_ = length_ = length;
  } else {
    length_ = 0;
  }
}

void Parse::SetText(const char* text, u32 length) {
  // Writing into a borrowed buffer could pass its end.
  if (flags_ & kBorrowed) FreeBuffer();
  Reserve(length);
  position_ = 0;
  // Reserve may have failed to get memory; the text then stays empty.
  if (!buffer_ || capacity_ < length) return;
  if (length) std::memcpy(buffer_, text, length);
  length_ = length;
}

// Empties the text and only ever grows an owned buffer: after the constructor's 128 bytes, a
// request for 40 reuses the block and one for 200 replaces it.
void Parse::Reserve(u32 size) {
  if (flags_ & kBorrowed) return;
  if (size > capacity_) {
    Memory().Free(&buffer_);
    buffer_ = nullptr;
    capacity_ = 0;
    if (Memory().Allocate(&buffer_, size) == kOk) capacity_ = size;
  }
  if (buffer_ && capacity_) std::memset(buffer_, 0, capacity_);
  length_ = 0;
  position_ = 0;
}

void Parse::FreeBuffer() {
  if (flags_ & kBorrowed) {
    flags_ &= ~kBorrowed;
  } else {
    Memory().Free(&buffer_);
  }
  buffer_ = nullptr;
  capacity_ = 0;
  length_ = 0;
}

bool Parse::AtEnd() const {
  return !buffer_ || position_ >= length_ || position_ >= limit_ || buffer_[position_] == '\0';
}

void Parse::SkipBlanks() {
  while (!AtEnd() && buffer_[position_] == ' ') ++position_;
}

// Ends on the start of the next word or at the end of the text: in "ab  cd" it moves from 0 to 4.
// Only a space separates words, so a tab belongs to one.
void Parse::SkipWord() {
  while (!AtEnd() && buffer_[position_] != ' ') ++position_;
  SkipBlanks();
}

u32 Parse::WordLength() const {
  u32 n = 0;
  for (u32 p = position_; buffer_ && p < length_ && p < limit_; ++p) {
    if (buffer_[p] == '\0' || buffer_[p] == ' ') break;
    ++n;
  }
  return n;
}
