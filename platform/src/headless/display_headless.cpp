// A display in memory: present copies the back buffer to a front buffer that
// tests read back.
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
    if (back_.empty()) return false;
    front_ = back_;
    return true;
  }
  std::uint32_t RedMask() const override { return 0xF800; }
  std::uint32_t GreenMask() const override { return 0x07E0; }
  std::uint32_t BlueMask() const override { return 0x001F; }
  bool ReadFront(std::vector<std::uint16_t>* pixels) const override {
    *pixels = front_;
    return !front_.empty();
  }
  void ForceLost() override { lost_ = true; }

 private:
  std::vector<std::uint16_t> back_;
  std::vector<std::uint16_t> front_;
  bool lost_ = false;
};

}  // namespace

std::unique_ptr<Display> CreateHeadlessDisplay() {
  return std::make_unique<HeadlessDisplay>();
}

}  // namespace platform
