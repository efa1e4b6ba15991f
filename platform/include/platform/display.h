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

// What the hints of one row cover: the columns [changedLeft, changedRight)
// drawn for a change and [maybeLeft, maybeRight) maybe changed; a span whose
// left is not below its right is empty.
struct RowSpans {
  std::int16_t changedLeft = 0, changedRight = 0, maybeLeft = 0, maybeRight = 0;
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
  // window tree): a frame whose hints were begun after its lock takes every
  // pixel no hint covers as shown without looking at it and shows the
  // rectangles hinted kRowChanged (drawn for a change) without comparing
  // them; only the rectangles hinted kRowMaybe (drawn by windows that paint
  // every pass) are compared. A frame without hints compares every row. The
  // next present ends the hints.
  enum RowHint : std::uint8_t { kRowKept = 0, kRowMaybe = 1, kRowChanged = 2 };
  void BeginRowHints() {
    rects_.clear();
    hinted_ = true;
  }
  // The pixels [left, right) x [top, bottom). Cheap while drawing: the rows
  // are laid out only when a present reads them.
  void HintRect(int left, int top, int right, int bottom, RowHint hint) {
    if (!hinted_ || hint == kRowKept) return;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > width_) right = width_;
    if (bottom > height_) bottom = height_;
    if (left < right && top < bottom) rects_.push_back({left, top, right, bottom, hint});
  }
  // Rows that hinted frames changed outside what the present showed, as far
  // as the backend can tell (the headless one does while its front is read).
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
  // The hints of the frame laid out a row each.
  void LayOutRowHints();
  struct HintRectangle {
    int left, top, right, bottom;
    RowHint hint;
  };
  std::vector<HintRectangle> rects_;
  std::vector<RowSpans> hints_;
  bool hinted_ = false;
  std::uint64_t hintMisses_ = 0;
};

// A rectangle [left, right) x [top, bottom) that a present shows anew.
struct RowBand {
  int top, bottom, left, right;
  bool operator==(const RowBand&) const = default;
};
// The bands of back (width x height pixels) a present shows over shown, what
// the window shows now. With a row each of hints, pixels no hint covers are
// as shown and those changed are shown as they are: only the pixels maybe
// changed are compared, and a row's band reaches from its first to its last
// pixel shown. Without hints (null) every row is compared. Bands are split
// where at least gap rows in a row need not be shown.
std::vector<RowBand> ChangedRowBands(const std::uint16_t* back, const std::uint16_t* shown,
                                     int width, int height, const RowSpans* hints, int gap);
// Rows of back that differ from shown outside the bands.
std::uint64_t RowsChangedOutside(const std::uint16_t* back, const std::uint16_t* shown, int width,
                                 int height, const std::vector<RowBand>& bands);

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
