/*
 * Sets up a canvas's size, row table and pixel memory, and locks it for drawing. Create and
 * CreateSubCanvas both go through SetDimensions, which fixes the sizes and allocates the row
 * table; a memory canvas then gets its pixels and row offsets at once, while a view borrows its
 * parent's in Lock. A pitch_ of 0 marks a view's row table as out of date: creating, moving or
 * resizing the view sets it, and the next Lock rebuilds the table. Setup errors go to status_
 * rather than a return value.
 */
#include "canvas/canvas.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "memory/debug_log.h"
#include "memory/systems.h"

u16 DisplayBitsPerPixel = 16;
u32 DisplayPageCount = 1;

namespace {

DisplayRect g_displayRect;

// The largest pixel buffer a canvas takes; keeps every offset inside an i32.
constexpr u64 kMaxCanvasBytes = 0x40000000;

u32 BytesPerPixel(u16 bits) {
  return bits == 48 ? 6 : bits / 8;
}

}  // namespace

DisplayRect* QueryDisplayRect() {
  return &g_displayRect;
}

void Canvas::SetRGBFormat(u32 redMask, u32 greenMask, u32 blueMask) {
  SetRgbFormat(redMask, greenMask, blueMask);
}

Canvas::Canvas()
    : rows_(&EngineMemory(EngineSystem::kCanvas)), buffer_(&EngineMemory(EngineSystem::kCanvas)) {}

Canvas::Canvas(u16 width, u16 height, u32 topDown, u32 flags) : Canvas() {
  Create(width, height, topDown, flags);
}

Canvas::~Canvas() {
  Destroy();
}

// Drops the flags without unlocking, so a canvas that may be locked has to go through Destroy
// first, as CreateSubCanvas does.
void Canvas::Reset() {
  status_ = width_ = height_ = bits_ = 0;
  pixelCount_ = 0;
  pixelBase_ = nullptr;
  rows_.Reset();
  rowCount_ = 0;
  pitch_ = 0;
  rowBytes_ = 0;
  flags_ = 0;
  topDown_ = 0;
  parent_ = nullptr;
  x_ = y_ = 0;
  colourPalette_ = nullptr;
  buffer_.Reset();
}

void Canvas::Destroy() {
  if (flags_ & kCanvasLocked) Unlock();
  rows_.Reset();
  rowCount_ = 0;
  buffer_.Reset();
  pixelBase_ = nullptr;
}

void Canvas::Create(u16 width, u16 height, u32 topDown, u32 flags) {
  Destroy();
  if (flags & kCanvasDepth48) {
    bits_ = 0;
    status_ = kCanvasNoMemory;
    return;
  }
  if (flags & kCanvasDepth32)
    bits_ = 32;
  else if (flags & kCanvasDepth16)
    bits_ = 16;
  else if (flags & kCanvasDepth8)
    bits_ = 8;
  else {
    // Without a depth flag only 8 or 16 can result: a DisplayBitsPerPixel of 32 still gives a
    // 16-bit canvas.
    bits_ = DisplayBitsPerPixel;
    flags |= bits_ == 8 ? kCanvasDepth8 : kCanvasDepth16;
    if (bits_ != 8) bits_ = 16;
  }
  flags_ = flags & ~kCanvasLocked;
  status_ = 0;
  parent_ = nullptr;
  x_ = y_ = 0;
  topDown_ = topDown;
  SetDimensions(width, height, 0);
  if (status_) return;
  if (flags_ & (kCanvasDisplay | kCanvasOffscreen)) {
    CreateSurface();
    return;
  }
  if (flags_ & kCanvasMemory) {
    if (!AllocatePixels()) {
      status_ = kCanvasNoMemory;
      rows_.Reset();
      rowCount_ = 0;
      return;
    }
    BuildRowTable(static_cast<i32>(rowBytes_), height_, topDown_ ? 1 : 0);
  }
}

void Canvas::CreateSubCanvas(u16 x, u16 y, u16 width, u16 height, Canvas* parent, u32 flags) {
  Destroy();
  Reset();
  if (!parent) {
    status_ = kCanvasNoMemory;
    return;
  }
  topDown_ = parent->topDown_;
  flags_ = (parent->flags_ & ~(kCanvasMemory | kCanvasDisplay | kCanvasFullScreen |
                               kCanvasOffscreen | kCanvasEveryOtherRow | kCanvasLocked)) |
           flags | kCanvasView;
  // Only the pointer is kept: the parent must outlive the view, because Lock, Resize and
  // MoveSubCanvas read it.
  parent_ = parent;
  if (x >= parent->width_ || y >= parent->height_) {
    DebugMessage("Tried to create a sub-canvas out of bounds.");
    status_ = kCanvasNoMemory;
    return;
  }
  if (width > parent->width_ - x) width = static_cast<u16>(parent->width_ - x);
  if (height > parent->height_ - y) height = static_cast<u16>(parent->height_ - y);
  bits_ = parent->bits_;
  x_ = x;
  y_ = y;
  SetDimensions(width, height, 0);
  pitch_ = 0;
}

// A canvas that is not a view has its width rounded up to a multiple of 4. For example, 5 by 3 at
// 16 bits becomes 8 wide, with 16 bytes per row and 48 in total. With kCanvasEveryOtherRow the row
// bytes, pitch and total double, but pixelCount_ does not.
void Canvas::SetDimensions(u16 width, u16 height, int keepRows) {
  bool view = flags_ & kCanvasView;
  u32 w = width;
  if (!view) w = (w + 3) & ~3u;
  u32 bpp = BytesPerPixel(bits_);
  u64 bytes = u64{w} * height * bpp * ((flags_ & kCanvasEveryOtherRow) ? 2 : 1);
  // The product is formed in 64 bits so that it cannot wrap before this test. The width test
  // catches 65533 to 65535, which round up to 65536 and no longer fit a u16.
  if (w > 0xFFFF || bytes > kMaxCanvasBytes) {
    pixelBase_ = nullptr;
    width_ = height_ = bits_ = 0;
    byteSize_ = 0;
    rows_.Reset();
    rowCount_ = 0;
    status_ = kCanvasNoMemory;
    return;
  }
  width_ = static_cast<u16>(w);
  height_ = height;
  pixelCount_ = w * height;
  byteSize_ = pixelCount_ * bpp;
  rowBytes_ = w * bpp;
  pitch_ = static_cast<i32>(rowBytes_);
  if (!topDown_) pitch_ = -pitch_;
  if (flags_ & kCanvasEveryOtherRow) {
    byteSize_ *= 2;
    pitch_ *= 2;
    rowBytes_ *= 2;
  }
  if (keepRows == 1 && view) return;
  // A view's table gets one entry for each parent row, so the view can later grow or move within
  // the parent without a new allocation.
  u32 count = view && parent_ ? parent_->height_ : height;
  rowCount_ = rows_.Allocate(count) ? count : 0;
  if (!rows_) {
    pixelBase_ = nullptr;
    width_ = height_ = bits_ = 0;
    byteSize_ = 0;
    status_ = kCanvasNoMemory;
  }
}

// The pixels start on a cache line: a row whose width is a whole number of
// lines then starts on one too, and a row's copies do not split lines.
bool Canvas::AllocatePixels() {
  if (!buffer_.Allocate(std::size_t{byteSize_} + kPixelAlign - 1)) return false;
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(buffer_.get());
  // Skips to the next multiple of 64: an address 16 past one moves on by 48. The outer remainder
  // makes the skip 0 for an aligned address, and the 63 spare bytes cover the largest skip.
  pixelBase_ = buffer_.get() + ((kPixelAlign - at % kPixelAlign) % kPixelAlign);
  return true;
}

// Only the size of the pitch counts; topDown gives the order. With 3 rows of 16 bytes the offsets
// are 0, 16, 32 top-down and 32, 16, 0 bottom-up.
void Canvas::BuildRowTable(i32 pitch, i32 rows, int topDown) {
  if (rows < 1 || !rows_) return;
  u32 n = static_cast<u32>(rows);
  if (n > rowCount_) n = rowCount_;
  u32 a = static_cast<u32>(pitch < 0 ? -pitch : pitch);
  for (u32 i = 0; i < n; ++i) rows_[i] = topDown ? i * a : (n - 1 - i) * a;
}

void Canvas::Resize(u16 width, u16 height) {
  bool view = flags_ & kCanvasView;
  if (!view && !(flags_ & kCanvasMemory)) return;
  if (flags_ & (kCanvasDisplay | kCanvasOffscreen)) return;
  if (view) {
    if (!parent_ || x_ >= parent_->width_ || y_ >= parent_->height_) return;
    if (width > parent_->width_ - x_) width = static_cast<u16>(parent_->width_ - x_);
    if (height > parent_->height_ - y_) height = static_cast<u16>(parent_->height_ - y_);
  }
  SetDimensions(width, height, 1);
  if (bits_ == 0) return;  // the size was refused
  if (view) {
    pitch_ = 0;
    return;
  }
  if (!AllocatePixels()) {
    pixelBase_ = nullptr;
    rows_.Reset();
    rowCount_ = 0;
    status_ = kCanvasNoMemory;
    return;
  }
  BuildRowTable(static_cast<i32>(rowBytes_), height_, topDown_ ? 1 : 0);
}

void Canvas::MoveSubCanvas(u16 x, u16 y, u16 width, u16 height) {
  if (!(flags_ & kCanvasView) || !parent_) return;
  if (x >= parent_->width_ || y >= parent_->height_) {
    DebugMessage("Tried to move a sub-canvas out of bounds.");
    status_ = kCanvasMovedOut;
    return;
  }
  if (width > parent_->width_ - x) width = static_cast<u16>(parent_->width_ - x);
  if (height > parent_->height_ - y) height = static_cast<u16>(parent_->height_ - y);
  if (x == x_ && y == y_ && width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  pixelCount_ = u32{width} * height;
  x_ = x;
  y_ = y;
  pitch_ = 0;
}

ERRORSTATUS Canvas::Lock(u32* surfaceLost) {
  if (surfaceLost) *surfaceLost = 0;
  if (flags_ & (kCanvasDisplay | kCanvasOffscreen)) return LockSurface(surfaceLost);
  if (flags_ & kCanvasView) {
    if (!parent_ || !parent_->pixelBase_ || !parent_->rows_ || !rows_) return kFailed;
    pixelBase_ = parent_->pixelBase_;
    if (pitch_ != parent_->pitch_ && parent_->pitch_ != 0) {
      pitch_ = parent_->pitch_;
      u32 bpp = BytesPerPixel(bits_);
      u32 n = height_;
      if (n > rowCount_) n = rowCount_;
      if (y_ + n > parent_->rowCount_) n = parent_->rowCount_ > y_ ? parent_->rowCount_ - y_ : 0;
      // Offsets count from the shared pixel base, so parent rows are copied with x_ added: at 16
      // bits a view at (10, 5) has its row 0 at the parent's row 5 plus 20 bytes. A view of a view
      // works the same way once its parent has been locked.
      for (u32 i = 0; i < n; ++i) rows_[i] = parent_->rows_[y_ + i] + x_ * bpp;
    }
    // A new view whose parent is itself a view not locked yet fails here, as the parent's pitch_
    // is still 0.
    if (pitch_ == 0) return kFailed;
    flags_ |= kCanvasLocked;
    return kOk;
  }
  if (!pixelBase_) return kFailed;
  flags_ |= kCanvasLocked;
  return kOk;
}
