// Display and off-screen canvases on the platform display. The display canvas
// draws into the platform's one back buffer between Lock and Unlock; Flip
// presents it. An off-screen canvas is a buffer in the display's format whose
// rows are set at its first lock, as a surface's are.
#include <memory>
#include <new>
#include <string>

#include "canvas/canvas.h"
#include "display/video.h"
#include "memory/debug_log.h"
#include "palette/palette.h"
#include "platform/display.h"

namespace {

// A reset of this pointer ends the video mode, and the functions below test it for null, so
// canvases can outlive the display they were made for.
std::unique_ptr<platform::Display> g_display;
std::string g_videoFailure;
Palette* g_displayPalette = nullptr;
bool g_fullScreen = false;
const char* g_backend = nullptr;

}  // namespace

void SetDisplayBackend(const char* name) {
  g_backend = name;
}

platform::Display* ActiveDisplay() {
  return g_display.get();
}

Palette* DisplayPalette() {
  return g_displayPalette;
}

const char* VideoFailureReason() {
  return g_videoFailure.c_str();
}

ERRORSTATUS Canvas::InitVideo(u32 videoFlags, u16 width, u16 height, u16 bitsPerPixel,
                              u16* status) {
  if (status) *status = 0;
  // The old display goes before the new mode is checked, so a failed call leaves no display open,
  // even if one was open before.
  g_display.reset();
  g_videoFailure.clear();
  DisplayPageCount = 1;
  if (bitsPerPixel != 16) return kFailed;  // this engine draws only 16-bit displays
  g_display = platform::CreateDisplay(g_backend);
  if (!g_display) {
    g_videoFailure = "unknown display backend";
    if (status) *status = kCanvasNoDisplay;
    return kFailed;
  }
  g_fullScreen = videoFlags & 4;
  if (!g_display->Init(width, height, bitsPerPixel, g_fullScreen)) {
    // The reason is copied here because the display that reports it is destroyed just below.
    g_videoFailure = g_display->error();
    DebugMessage(FormatDebugText("Set video mode failed: %s", g_videoFailure.c_str()));
    g_display.reset();
    if (status) *status = kCanvasNoMode;
    return kFailed;
  }
  DisplayBitsPerPixel = 16;
  DisplayPageCount = static_cast<u32>(g_display->PageCount());
  *QueryDisplayRect() = DisplayRect{0, 0, width, height};
  SetRGBFormat(g_display->RedMask(), g_display->GreenMask(), g_display->BlueMask());
  return kOk;
}

ERRORSTATUS Canvas::UninitVideo() {
  g_display.reset();
  g_fullScreen = false;
  return kOk;
}

void Canvas::CreateSurface() {
  // A pitch of 0 differs from any real pitch, so the first LockSurface is forced to build the row
  // table.
  pitch_ = 0;
  pixelBase_ = nullptr;
  if (flags_ & kCanvasDisplay) {
    // The display canvas covers the platform's back buffer exactly.
    if (!g_display || bits_ != 16 || width_ != g_display->Width() ||
        height_ != g_display->Height()) {
      // Losing the rows as well as setting the status makes later locks fail at their first test.
      status_ = kCanvasNoMemory;
      rows_.Reset();
      rowCount_ = 0;
    }
    return;
  }
  if (!buffer_.Allocate(byteSize_)) {
    status_ = kCanvasNoMemory;
    rows_.Reset();
    rowCount_ = 0;
  }
}

void BeginDisplayRowHints() {
  if (g_display) g_display->BeginRowHints();
}

void HintDisplayRect(int left, int top, int right, int bottom, bool certain) {
  if (g_display)
    g_display->HintRect(left, top, right, bottom,
                        certain ? platform::Display::kRowChanged : platform::Display::kRowMaybe);
}

ERRORSTATUS Canvas::LockSurface(u32* surfaceLost) {
  if (status_ || !rows_) return kFailed;
  if (flags_ & kCanvasDisplay) {
    if (!g_display) return kFailed;
    platform::DisplayLock lock;
    if (!g_display->Lock(&lock)) return kFailed;
    // The flag is raised here but not cleared, so the caller must zero it before locking; Flip, in
    // contrast, clears it itself.
    if (lock.lost && surfaceLost) *surfaceLost = 1;
    pixelBase_ = reinterpret_cast<u8*>(lock.pixels);
    // The row table holds byte offsets from pixelBase_, not addresses. The back buffer may
    // therefore move from lock to lock without a rebuild, and a new pitch is what makes the table
    // stale.
    if (pitch_ != lock.pitch) {
      pitch_ = lock.pitch;
      BuildRowTable(pitch_, height_, 1);
    }
  } else {
    if (!buffer_) return kFailed;
    pixelBase_ = buffer_.get();
    if (pitch_ != static_cast<i32>(rowBytes_)) {
      pitch_ = static_cast<i32>(rowBytes_);
      BuildRowTable(pitch_, height_, 1);
    }
  }
  flags_ |= kCanvasLocked;
  return kOk;
}

void Canvas::Unlock() {
  // Testing the locked flag keeps a second Unlock, or one after a failed lock, from reaching the
  // platform; g_display may also have been closed since the lock.
  if ((flags_ & kCanvasDisplay) && (flags_ & kCanvasLocked) && g_display) g_display->Unlock();
  flags_ &= ~kCanvasLocked;
}

ERRORSTATUS Canvas::Flip(u32* surfaceLost) {
  if (surfaceLost) *surfaceLost = 0;
  if (!(flags_ & kCanvasDisplay) || !g_display) return kFailed;
  bool lost = false;
  if (!g_display->Present(&lost)) {
    if (lost && surfaceLost) *surfaceLost = 1;
    return kFailed;
  }
  return kOk;
}

void Canvas::SetPalette(Palette* palette, int) {
  // The pointer is stored without taking ownership, so the palette must outlive its use through
  // DisplayPalette. Null is stored too, and then nothing is converted.
  g_displayPalette = palette;
  if (!palette) return;
  palette->SetFlag(1);
  palette->Convert(kPaletteRgbx);
}

void Canvas::ReleasePalette() {}
