// The screen as the engine sees it: one 16-bit back buffer that is locked,
// drawn into, unlocked and presented. One page; the pixel layout is given by
// the three channel masks.
//
// Backends: "headless" (a memory back buffer copied to a readable front buffer
// at each present; tests can force a lost surface) and "sdl2" (a window scaled
// with aspect kept). VENDARIA_BACKEND chooses; VENDARIA_FULLSCREEN=1 asks the
// sdl2 backend for the desktop's full screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct DisplayLock {
  std::uint16_t* pixels = nullptr;
  std::int32_t pitch = 0;  // bytes from one row to the next
  bool lost = false;       // the previous contents are gone: redraw everything
};

class Display {
 public:
  virtual ~Display() = default;
  // Opens the display; false with a reason in error(). Only 16 bits is served.
  virtual bool Init(int width, int height, int bitsPerPixel, bool fullScreen) = 0;
  // False when the surface cannot be had this frame.
  virtual bool Lock(DisplayLock* lock) = 0;
  virtual void Unlock() = 0;
  // Shows the back buffer; false when the screen lost it (lost is then set).
  virtual bool Present(bool* lost) = 0;
  virtual std::uint32_t RedMask() const = 0;
  virtual std::uint32_t GreenMask() const = 0;
  virtual std::uint32_t BlueMask() const = 0;
  int PageCount() const { return 1; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& error() const { return error_; }

  // What the frame being drawn changes, told by whoever draws it (the
  // window tree): a frame whose hints were begun after its lock takes the
  // rows hinted kRowKept as shown without looking at them and shows the rows
  // hinted kRowChanged (drawn for a change) without comparing them; only the
  // rows hinted kRowMaybe (drawn by windows that paint every pass) are
  // compared. A frame without hints compares every row. The next present
  // ends the hints.
  enum RowHint : std::uint8_t { kRowKept = 0, kRowMaybe = 1, kRowChanged = 2 };
  void BeginRowHints() {
    spans_.clear();
    hinted_ = true;
  }
  // Cheap while drawing: the rows are laid out only when a present reads them.
  void HintRows(int top, int bottom, RowHint hint) {
    if (!hinted_) return;
    if (top < 0) top = 0;
    if (bottom > height_) bottom = height_;
    if (top < bottom) spans_.push_back({top, bottom, hint});
  }
  // Rows that hinted frames changed without hinting them, as far as the
  // backend can tell (the headless one does while its front is read).
  std::uint64_t RowHintMisses() const { return hintMisses_; }

  // Test hooks. The front buffer (what the last present showed), width x
  // height pixels; false when the backend cannot read it back.
  virtual bool ReadFront(std::vector<std::uint16_t>* pixels) const = 0;
  // The next Lock reports the surface lost and its contents gone.
  virtual void ForceLost() {}

 protected:
  int width_ = 0;
  int height_ = 0;
  std::string error_;
  // The hints of the frame a row each (a RowHint), laid out from the spans.
  void LayOutRowHints() {
    hints_.assign(static_cast<std::size_t>(height_ > 0 ? height_ : 0), kRowKept);
    for (const HintSpan& s : spans_)
      for (int y = s.top; y < s.bottom; ++y)
        if (hints_[static_cast<std::size_t>(y)] < s.hint)
          hints_[static_cast<std::size_t>(y)] = s.hint;
  }
  struct HintSpan {
    int top, bottom;
    RowHint hint;
  };
  std::vector<HintSpan> spans_;
  std::vector<std::uint8_t> hints_;
  bool hinted_ = false;
  std::uint64_t hintMisses_ = 0;
};

// A band of rows [top, bottom) that a present shows anew.
struct RowBand {
  int top, bottom;
  bool operator==(const RowBand&) const = default;
};
// The bands of back (width x height pixels) a present shows over shown, what
// the window shows now. With a row each of hints (a Display::RowHint), rows
// kept are as shown and rows changed are shown as they are: only rows maybe
// changed are compared. Without hints (null) every row is compared. Bands
// are split where at least gap rows in a row need not be shown.
std::vector<RowBand> ChangedRowBands(const std::uint16_t* back, const std::uint16_t* shown,
                                     int width, int height, const std::uint8_t* hints, int gap);

// Called when the display goes away under the running program (the X
// server ended); the process then ends at once with exit code 1, running no
// clean-up that would talk to the lost display. The handler reports it; it
// may be null.
void SetDisplayLostHandler(void (*handler)(const char* why));
// The sdl2 backend's side: calls the handler.
void ReportDisplayLost(const char* why);

// The backend of that name, or when name is null or empty the one named by
// VENDARIA_BACKEND ("sdl2" when unset and built, else "headless"; an unset
// setting never falls back to headless when sdl2 fails); null for
// an unknown name.
std::unique_ptr<Display> CreateDisplay(const char* name = nullptr);
std::unique_ptr<Display> CreateHeadlessDisplay();
// Null when the SDL2 backend was not built.
std::unique_ptr<Display> CreateSdl2Display();

}  // namespace platform
