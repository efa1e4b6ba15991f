/*
 * Loads a ".vdo" file into an owned byte buffer and paints its frames into a picture supplied by
 * the caller. Open reads the file and hands the bytes to Load, which checks the layout and records
 * each frame as a view into the buffer. DecodeCurrentFrame goes through DecodeFrame, which picks a
 * decoder by packing; the decoders move through data and picture with a Codes cursor that checks
 * the space left before each step. Decoding does not advance the frame, so the caller steps with
 * NextFrame or SeekFrame.
 */
#include "anim/vdo_player.h"

#include <cstring>

#include "base/bytes.h"
#include "platform/file.h"

namespace {

// A cursor over the picture and the data that refuses to pass either end.
class Codes {
 public:
  Codes(u8* picture, u32 pictureSize, const u8* data, u32 size)
      : out_(picture), outLeft_(pictureSize), in_(data), inLeft_(size) {}

  bool more() const { return inLeft_ > 0; }
  bool Byte(u8* b) {
    if (inLeft_ == 0) return false;
    *b = *in_++;
    --inLeft_;
    return true;
  }
  bool Offset() {
    if (inLeft_ < 4) return false;
    u32 offset = u32{in_[0]} | u32{in_[1]} << 8 | u32{in_[2]} << 16 | u32{in_[3]} << 24;
    in_ += 4;
    inLeft_ -= 4;
    return Skip(offset);
  }
  bool Skip(u32 n) {
    if (n > outLeft_) return false;
    out_ += n;
    outLeft_ -= n;
    return true;
  }
  // Both limits are tested before anything moves, so a copy is done whole or not at all.
  bool Copy(u32 n) {
    if (n > outLeft_ || n > inLeft_) return false;
    std::memcpy(out_, in_, n);
    out_ += n;
    outLeft_ -= n;
    in_ += n;
    inLeft_ -= n;
    return true;
  }
  bool Fill(u32 n) {
    u8 value = 0;
    // The room in the picture is tested first, so a fill that does not fit consumes no value byte.
    if (n > outLeft_ || !Byte(&value)) return false;
    std::memset(out_, value, n);
    out_ += n;
    outLeft_ -= n;
    return true;
  }

 private:
  u8* out_;
  u32 outLeft_;
  const u8* in_;
  u32 inLeft_;
};

}  // namespace

i32 DecodeRunsFill(u8* picture, u32 pictureSize, const u8* data, u32 size) {
  Codes codes(picture, pictureSize, data, size);
  u8 c = 0;
  // Data that ends before the picture is full counts as success and leaves the remaining pixels
  // alone; the encoder relies on this when it drops the unchanged tail.
  while (codes.Byte(&c)) {
    bool ok = c >= 0x80 ? codes.Fill(c - 127u) : codes.Copy(c + 1u);
    if (!ok) return -1;
  }
  return 0;
}

i32 DecodeRunsSkip(u8* picture, u32 pictureSize, const u8* data, u32 size, u32 withOffset) {
  Codes codes(picture, pictureSize, data, size);
  if (withOffset && !codes.Offset()) return -1;
  u8 c = 0;
  while (codes.Byte(&c)) {
    bool ok = c >= 0x80 ? codes.Skip(c - 127u) : codes.Copy(c + 1u);
    if (!ok) return -1;
  }
  return 0;
}

i32 DecodeRunsSkipFill(u8* picture, u32 pictureSize, const u8* data, u32 size, u32 withOffset) {
  Codes codes(picture, pictureSize, data, size);
  if (withOffset && !codes.Offset()) return -1;
  u8 c = 0;
  while (codes.Byte(&c)) {
    // The tests must run from the highest range down. 0x80 skips 1 and 0xFF skips 128; 0x40 fills
    // 1 and 0x7F fills 64; 0x3F copies 64.
    bool ok = c >= 0x80   ? codes.Skip(c - 127u)
              : c >= 0x40 ? codes.Fill(c - 63u)
                          : codes.Copy(c + 1u);
    if (!ok) return -1;
  }
  return 0;
}

i32 VdoPlayer::Open(std::string_view path) {
  Close();
  platform::File f;
  if (!f.Open(path, platform::FileMode::kRead)) return -1;
  std::int64_t length = f.Length();
  if (length < 0) return -1;
  std::vector<u8> bytes(static_cast<std::size_t>(length));
  if (f.Read(bytes.data(), bytes.size()) != bytes.size()) return -1;
  return Load(bytes);
}

i32 VdoPlayer::Load(std::span<const u8> file) {
  Close();
  file_.assign(file.begin(), file.end());
  // The reader runs over the player's own copy, not the caller's bytes, so the frame views stay
  // valid once the caller frees its buffer.
  ByteReader r(file_.data(), file_.size());
  r.Skip(4);
  if (r.U8() != kVdoFormatByte || !r.ok()) {
    Close();
    return -1;
  }
  u32 word1 = r.U32();
  u32 word2 = r.U32();
  u32 count = r.U32();
  std::span<const u8> stored = r.View(kVdoPaletteSize);
  // Each frame takes at least its 5 header bytes: a count the file cannot
  // hold is refused before anything is reserved.
  if (!r.ok() || count > r.remaining() / kVdoFrameHeaderSize) {
    Close();
    return -1;
  }
  // Frames gather in a local list and reach the members only after the last one has passed its
  // check, so a bad file leaves the player closed.
  std::vector<VdoFrame> frames;
  frames.reserve(count);
  for (u32 i = 0; i < count; ++i) {
    VdoFrame fr;
    fr.packing = r.U8();
    u32 size = r.U32();
    fr.data = r.View(size);
    if (!r.ok()) {
      Close();
      return -1;
    }
    frames.push_back(fr);
  }
  // Swaps the file's blue, green, red into red, green, blue.
  for (std::size_t i = 0; i < 256; ++i) {
    palette_[3 * i] = stored[3 * i + 2];
    palette_[3 * i + 1] = stored[3 * i + 1];
    palette_[3 * i + 2] = stored[3 * i];
  }
  headerWord1_ = word1;
  headerWord2_ = word2;
  frameCount_ = count;
  frames_ = std::move(frames);
  state_ = 2;
  currentFrame_ = 0;
  return 0;
}

// The frame views point into file_, so both are emptied together. A zero frameCount_ makes
// HasMoreFrames and DecodeFrame refuse any index, whatever currentFrame_ still holds.
i32 VdoPlayer::Close() {
  headerWord1_ = headerWord2_ = frameCount_ = state_ = 0;
  frames_.clear();
  file_.clear();
  file_.shrink_to_fit();
  return 0;
}

i32 VdoPlayer::DecodeCurrentFrame(u8* picture, u32 pictureSize) {
  if (!HasMoreFrames()) return -1;
  return DecodeFrame(picture, pictureSize, currentFrame_) == 0 ? 0 : -2;
}

// Frames may hold only changes, so `picture` must already contain the result of frame n - 1;
// jumping to a frame does not rebuild the ones before it.
i32 VdoPlayer::DecodeFrame(u8* picture, u32 pictureSize, u32 n) {
  if (n >= frameCount_) return -1;
  const VdoFrame& fr = frames_[n];
  const u8* data = fr.data.data();
  const u32 size = static_cast<u32>(fr.data.size());
  switch (fr.packing) {
    case kVdoRaw: {
      // Capped at the picture; a longer frame is drawn as far as it fits.
      u32 count = size < pictureSize ? size : pictureSize;
      if (count) std::memcpy(picture, data, count);
      return size <= pictureSize ? 0 : -1;
    }
    case kVdoRunsFill:
      return DecodeRunsFill(picture, pictureSize, data, size);
    case kVdoRunsSkip:
      return DecodeRunsSkip(picture, pictureSize, data, size, 0);
    case kVdoRunsSkipFill:
      return DecodeRunsSkipFill(picture, pictureSize, data, size, 0);
    case kVdoRunsSkipAtOffset:
      return DecodeRunsSkip(picture, pictureSize, data, size, 1);
    case kVdoRunsSkipFillAtOffset:
      return DecodeRunsSkipFill(picture, pictureSize, data, size, 1);
    default:
      return 0;  // an unknown packing draws nothing
  }
}
