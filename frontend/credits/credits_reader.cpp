/*
 * Reads the whole credits file into memory on Open, then hands it out piece by piece from a moving
 * position.
 */
#include "credits/credits_reader.h"

#include "platform/file.h"

bool CreditsReader::Open(const char* name) {
  Close();
  platform::File f;
  if (!f.Open(name, platform::FileMode::kRead)) return false;
  const std::int64_t length = f.Length();
  if (length < 0) return false;
  text_.resize(static_cast<std::size_t>(length));
  // A short read is not a failure; the text shrinks to the bytes that arrived.
  text_.resize(f.Read(text_.data(), text_.size()));
  pos_ = 0;
  open_ = true;
  return true;
}

void CreditsReader::Close() {
  text_.clear();
  pos_ = 0;
  open_ = false;
}

bool CreditsReader::ReadLine(char* out) {
  out[0] = 0;
  if (!open_ || pos_ >= text_.size()) return false;
  u32 n = 0;
  while (pos_ < text_.size() && n < kCreditLineChars) {
    const u8 c = text_[pos_];
    if (c == '\n') break;
    if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') break;
    out[n++] = static_cast<char>(c);
    ++pos_;
  }
  out[n] = 0;
  // A line of exactly 59 characters has its line end consumed in the same read, so no empty line
  // follows it.
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return true;
}
