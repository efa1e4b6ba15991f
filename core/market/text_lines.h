// The line reader of the market, card and technology files and the four
// string functions it relies on.
//
// A comment starts with ';' and runs to the end of the line ('#' is part of
// the market file's syntax, so it cannot mark comments). Blanks are spaces,
// tabs and the other ASCII white-space controls. Numbers in a list are
// decimal, separated by blanks or commas.
#pragma once

#include <cstddef>
#include <span>

#include "base/types.h"

// Longest line kept: longer lines are cut to kLineSize - 1 characters (the
// rest of the line is skipped).
constexpr u32 kLineSize = 1024;

char* StripLeadingBlanks(char* s);
// Cuts the text at the comment marker; a line that is only a comment comes
// back empty.
char* StripComments(char* s);
// Cuts trailing blanks in place; returns s.
char* StripTrailingBlanks(char* s);
// Reads up to count numbers into out[0..], stopping at the first word that
// is not a number; out entries past the numbers found keep their values.
// Returns how many numbers were read.
int ParseNumberList(char* s, unsigned long* out, unsigned long count);
// The leading decimal number of a text (after blanks and an optional sign),
// 0 when there is none; saturates at the i32 range.
i32 LeadingNumber(const char* s);

// Walks the lines of a text held in memory.
class LineReader {
 public:
  explicit LineReader(std::span<const u8> text) : text_(text) {}

  // Copies the next line into line (kLineSize bytes): an LF ends it, a CR
  // just before the LF is dropped. 1 for a line; 2 at the end of the text
  // or at a NUL byte (so a last line without an LF is not returned).
  u32 ReadRawLine(char* line);
  // The next line that is not empty once stripped of leading blanks, the
  // comment and trailing blanks; null at the end of the text. The pointer
  // stays valid until the next call.
  char* ReadNextValueLine();
  std::size_t position() const { return position_; }

 private:
  std::span<const u8> text_;
  std::size_t position_ = 0;
  bool ended_ = false;
  char line_[kLineSize] = {};
};
