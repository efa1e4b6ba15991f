// A display in memory: what present shows is the back buffer itself, read
// back by tests. Copying a whole frame at every present cost a tenth of a
// frame, so the front is copied aside only for a display whose front is
// read, and only when the next frame begins over it.
#include <cstring>

#include "platform/display.h"

namespace platform {
namespace {

class HeadlessDisplay final : public Display {
 public:
  bool Init(int width, int height, int bitsPerPixel, bool) override {
    if (bitsPerPixel != 16) {
      error_ = "only 16-bit displays are supported";
      return false;
    }
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
      error_ = "display size out of range";
      return false;
    }
    width_ = width;
    height_ = height;
    back_.assign(static_cast<std::size_t>(width) * height, 0);
    front_ = back_;
    return true;
  }
  bool Lock(DisplayLock* lock) override {
    if (back_.empty()) return false;
    if (shownInBack_ && read_) front_ = back_;
    shownInBack_ = false;
    lock->lost = lost_;
    if (lost_) {
      // A lost surface holds garbage until it is drawn again.
      std::memset(back_.data(), 0xA5, back_.size() * 2);
      lost_ = false;
    }
    lock->pixels = back_.data();
    lock->pitch = width_ * 2;
    return true;
  }
  void Unlock() override {}
  bool Present(bool* lost) override {
    if (lost) *lost = false;
    const bool hinted = hinted_;
    hinted_ = false;
    if (back_.empty()) return false;
    // While the front is kept, a hinted frame is checked against what the
    // real window would show of it: a row changed outside that is a miss.
    if (hinted && read_ && !shownInBack_ && front_.size() == back_.size()) {
      LayOutRowHints();
      constexpr int kGap = 8;
      hintMisses_ += RowsChangedOutside(
          back_.data(), front_.data(), width_, height_,
          ChangedRowBands(back_.data(), front_.data(), width_, height_, hints_.data(), kGap));
    }
    shownInBack_ = true;
    return true;
  }
  std::uint32_t RedMask() const override { return 0xF800; }
  std::uint32_t GreenMask() const override { return 0x07E0; }
  std::uint32_t BlueMask() const override { return 0x001F; }
  // Every reader reads after a present (a saved frame is read as soon as it
  // is shown), so from the first read on the front is kept at every lock.
  bool ReadFront(std::vector<std::uint16_t>* pixels) const override {
    read_ = true;
    *pixels = shownInBack_ ? back_ : front_;
    return !pixels->empty();
  }
  void ForceLost() override { lost_ = true; }

 private:
  std::vector<std::uint16_t> back_;
  std::vector<std::uint16_t> front_;
  bool shownInBack_ = false;  // presented, and not locked since
  mutable bool read_ = false;
  bool lost_ = false;
};

}  // namespace

std::unique_ptr<Display> CreateHeadlessDisplay() {
  return std::make_unique<HeadlessDisplay>();
}

}  // namespace platform
