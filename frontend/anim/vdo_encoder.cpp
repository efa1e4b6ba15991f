/*
 * Turns 8-bit pictures into a ".vdo" byte stream. EncodeVdoFile writes the header and palette,
 * then passes each picture with its predecessor to EncodeVdoFrame, which trims the unchanged ends,
 * builds six candidate streams and returns the shortest. RunsFill and Skips share one pattern:
 * they scan from the current pixel, gather pixels that no run covers in a Literal, and flush it
 * before writing another code so that the codes stay in pixel order.
 */
#include "anim/vdo_encoder.h"

#include "base/bytes.h"

namespace {

// Collects literal bytes and writes them as copy codes of at most `limit`.
class Literal {
 public:
  Literal(std::vector<u8>* out, std::size_t limit) : out_(out), limit_(limit) {}
  void Add(u8 b) {
    bytes_.push_back(b);
    // Flushing at the limit keeps the length code in range: 128 bytes give code 127, and 64 bytes
    // give 63, just below the fill codes.
    if (bytes_.size() == limit_) Flush();
  }
  void Flush() {
    if (bytes_.empty()) return;
    out_->push_back(static_cast<u8>(bytes_.size() - 1));
    out_->insert(out_->end(), bytes_.begin(), bytes_.end());
    bytes_.clear();
  }
  bool empty() const { return bytes_.empty(); }

 private:
  std::vector<u8>* out_;
  std::size_t limit_;
  std::vector<u8> bytes_;
};

std::size_t Run(std::span<const u8> pic, std::size_t p, std::size_t end, std::size_t limit) {
  std::size_t n = 1;
  while (p + n < end && n < limit && pic[p + n] == pic[p]) ++n;
  return n;
}

std::size_t Unchanged(std::span<const u8> prev, std::span<const u8> pic, std::size_t p,
                      std::size_t end, std::size_t limit) {
  std::size_t n = 0;
  while (p + n < end && n < limit && pic[p + n] == prev[p + n]) ++n;
  return n;
}

void PutOffset(std::vector<u8>* out, std::size_t offset) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<u8>(offset >> (8 * i)));
}

std::vector<u8> RunsFill(std::span<const u8> pic, std::size_t end) {
  std::vector<u8> out;
  Literal literal(&out, 128);
  for (std::size_t p = 0; p < end;) {
    std::size_t r = Run(pic, p, end, 128);
    // A fill costs two bytes, so shorter runs join the literal. Pixels 5 5 5 5 9 become 131 5 0 9:
    // fill four (127 + 4) with 5, then copy one byte.
    if (r >= 3) {
      literal.Flush();
      out.push_back(static_cast<u8>(127 + r));
      out.push_back(pic[p]);
      p += r;
    } else {
      literal.Add(pic[p++]);
    }
  }
  literal.Flush();
  return out;
}

// Packings 2 and 3 from `start` to `end`; fills only when `fills`.
std::vector<u8> Skips(std::span<const u8> prev, std::span<const u8> pic, std::size_t start,
                      std::size_t end, bool fills) {
  std::vector<u8> out;
  Literal literal(&out, fills ? 64 : 128);
  for (std::size_t p = start; p < end;) {
    std::size_t u = Unchanged(prev, pic, p, end, 128);
    // A lone unchanged pixel inside a literal is copied for one byte, since a skip would split the
    // literal and call for a second copy code. With no literal open, one skip byte is enough.
    if (u >= 2 || (u == 1 && literal.empty())) {
      literal.Flush();
      out.push_back(static_cast<u8>(127 + u));
      p += u;
      continue;
    }
    std::size_t r = fills ? Run(pic, p, end, 64) : 0;
    if (r >= 3) {
      literal.Flush();
      // Runs of 3 to 64 give codes 66 to 127, between the copy codes and the skip codes.
      out.push_back(static_cast<u8>(63 + r));
      out.push_back(pic[p]);
      p += r;
    } else {
      literal.Add(pic[p++]);
    }
  }
  literal.Flush();
  return out;
}

}  // namespace

// `previous` must be at least as long as `picture`, whose size bounds the indexing of both.
// Example: 0 0 7 7 7 0 over six zeros has first = 2 and end = 5; packing 3 gives 129 66 7, three
// bytes, and wins.
VdoEncodedFrame EncodeVdoFrame(std::span<const u8> previous, std::span<const u8> picture) {
  std::size_t first = 0;
  while (first < picture.size() && picture[first] == previous[first]) ++first;
  // One past the last changed pixel; 0 when nothing changed.
  std::size_t end = first == picture.size() ? 0 : picture.size();
  while (end > first && picture[end - 1] == previous[end - 1]) --end;

  VdoEncodedFrame candidates[6];
  candidates[kVdoRaw].data.assign(picture.begin(), picture.begin() + end);
  candidates[kVdoRunsFill].data = RunsFill(picture, end);
  candidates[kVdoRunsSkip].data = Skips(previous, picture, 0, end, false);
  candidates[kVdoRunsSkipFill].data = Skips(previous, picture, 0, end, true);
  // With no change, `end` is 0 and these two hold just the four offset bytes, so the empty raw
  // frame wins.
  for (u8 packing : {kVdoRunsSkipAtOffset, kVdoRunsSkipFillAtOffset}) {
    std::vector<u8>& data = candidates[packing].data;
    PutOffset(&data, first);
    std::vector<u8> codes =
        Skips(previous, picture, first, end, packing == kVdoRunsSkipFillAtOffset);
    data.insert(data.end(), codes.begin(), codes.end());
  }
  u8 best = 0;
  for (u8 p = 0; p < 6; ++p) {
    candidates[p].packing = p;
    if (candidates[p].data.size() < candidates[best].data.size()) best = p;
  }
  return std::move(candidates[best]);
}

std::vector<u8> EncodeVdoFile(const std::array<u8, kVdoPaletteSize>& paletteRgb, u32 width,
                              u32 height, std::span<const std::vector<u8>> pictures,
                              std::vector<u8>* packings) {
  ByteWriter w;
  w.Bytes("VDO ", 4);
  w.U8(kVdoFormatByte);
  w.U32(width);
  w.U32(height);
  w.U32(static_cast<u32>(pictures.size()));
  for (std::size_t i = 0; i < 256; ++i) {
    w.U8(paletteRgb[3 * i + 2]);
    w.U8(paletteRgb[3 * i + 1]);
    w.U8(paletteRgb[3 * i]);
  }
  std::vector<u8> previous(static_cast<std::size_t>(width) * height, 0);
  if (packings) packings->clear();
  for (const std::vector<u8>& picture : pictures) {
    VdoEncodedFrame f = EncodeVdoFrame(previous, picture);
    w.U8(f.packing);
    w.U32(static_cast<u32>(f.data.size()));
    w.Bytes(f.data.data(), f.data.size());
    if (packings) packings->push_back(f.packing);
    previous = picture;
  }
  return w.Take();
}
