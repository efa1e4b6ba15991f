// The credit lines of "base.qrg", plain text, one line a read. A read takes
// at most 59 characters up to the line end ("\n" or "\r\n"), which it
// consumes; the rest of a longer line comes with the next read. A read that
// finds nothing left fails with an empty line.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"

constexpr u32 kCreditLineChars = 59;
constexpr u32 kCreditLineSize = kCreditLineChars + 1;
constexpr const char* kCreditsFile = "base.qrg";

class CreditsReader {
 public:
  // Reads the file of the data folder; false when it cannot be read (the
  // reader is then closed).
  [[nodiscard]] bool Open(const char* name = kCreditsFile);
  void Close();
  bool is_open() const { return open_; }
  // The next line into `out` (kCreditLineSize bytes, always ended); false,
  // with `out` empty, when the reader is closed or nothing is left.
  [[nodiscard]] bool ReadLine(char* out);

 private:
  std::vector<u8> text_;
  std::size_t pos_ = 0;
  bool open_ = false;
};
