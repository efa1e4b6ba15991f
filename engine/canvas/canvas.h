// A drawing surface: a memory buffer, the display (a locked back buffer of the
// platform display), an off-screen surface, or a view of a rectangle of
// another canvas. Every row is reached through the row table: row y starts at
// pixel base + row table[y]. Drawing needs the canvas locked when it is a
// surface or a view; memory canvases are valid from creation.
//
// Failures show in the status field (1246: no memory, a view outside its
// parent or a size the canvas cannot hold; 1251: a view moved outside its
// parent; 1247/1248: the display). A failed canvas has no row table, and the
// drawing operations then draw nothing. 48-bit canvases are refused: this
// game never makes one.
#pragma once

#include <cassert>
#include <memory>

#include "base/types.h"
#include "canvas/mem_block.h"
#include "canvas/rgb_format.h"

class Palette;

using CanvasFlags = u32;
constexpr CanvasFlags kCanvasMemory = 0x01;
constexpr CanvasFlags kCanvasDisplay = 0x02;
constexpr CanvasFlags kCanvasFullScreen = 0x04;
constexpr CanvasFlags kCanvasView = 0x08;
constexpr CanvasFlags kCanvasOffscreen = 0x10;
constexpr CanvasFlags kCanvasEveryOtherRow = 0x20;
constexpr CanvasFlags kCanvasDepth8 = 0x40;
constexpr CanvasFlags kCanvasDepth16 = 0x80;
constexpr CanvasFlags kCanvasDepth32 = 0x100;
constexpr CanvasFlags kCanvasDepth48 = 0x200;
constexpr CanvasFlags kCanvasNoBack = 0x400;
constexpr CanvasFlags kCanvasVideoOffscreen = 0x800;
constexpr CanvasFlags kCanvasLocked = 0x1000;
constexpr CanvasFlags kCanvasDepthMask = 0x3C0;

constexpr StatusCode kCanvasNoMemory = 1246;
constexpr StatusCode kCanvasNoDisplay = 1247;
constexpr StatusCode kCanvasNoMode = 1248;
constexpr StatusCode kCanvasMovedOut = 1251;

// Canvas::Blit flags.
constexpr u32 kBlitClipSource = 1;
constexpr u32 kBlitClipDest = 2;

struct DisplayRect {
  i32 left = 0, top = 0, right = 0, bottom = 0;
};

// Display state shared by every canvas.
extern u16 DisplayBitsPerPixel;  // the depth of a canvas created without a depth flag
extern u32 DisplayPageCount;     // 1 in this game
DisplayRect* QueryDisplayRect();
Palette* DisplayPalette();

class Canvas {
 public:
  Canvas();
  Canvas(u16 width, u16 height, u32 topDown, u32 flags);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  static void SetRGBFormat(u32 redMask, u32 greenMask, u32 blueMask);

  // (Re)creates the canvas; status 0 on success.
  void Create(u16 width, u16 height, u32 topDown, u32 flags);
  // Makes this canvas a view of a rectangle of parent (clipped to it).
  void CreateSubCanvas(u16 x, u16 y, u16 width, u16 height, Canvas* parent, u32 flags);
  void Destroy();
  void Reset();

  void SetDimensions(u16 width, u16 height, int keepRows);
  void BuildRowTable(i32 pitch, i32 rows, int topDown);
  void Resize(u16 width, u16 height);
  void MoveSubCanvas(u16 x, u16 y, u16 width, u16 height);

  // kFailed when a surface cannot be locked; *surfaceLost = 1 when its
  // contents were lost (the caller redraws everything).
  [[nodiscard]] ERRORSTATUS Lock(u32* surfaceLost);
  void Unlock();

  // --- drawing (canvas/draw.cpp) ---
  void SetColor(u32 colour);
  Palette* AssociatePalette(Palette* palette);
  void Clear();
  void Fill(u32 colour);
  void FillPacked16(u16 value);
  void PutPixel(i16 x, i16 y);
  u32 GetPixel(i16 x, i16 y) const;
  void HLine(i16 x1, i16 x2, i16 y);
  void VLine(i16 x, i16 y1, i16 y2);
  void Rectangle(i16 x1, i16 y1, i16 x2, i16 y2);
  // The NoClip forms clip at the canvas like the others; Line refuses a line
  // with an end outside the canvas.
  void HLineNoClip(i16 x1, i16 x2, i16 y);
  void VLineNoClip(i16 x, i16 y1, i16 y2);
  void Line(i16 x1, i16 y1, i16 x2, i16 y2);
  void FillRectNoClip(i16 x1, i16 y1, i16 x2, i16 y2);
  void FillRect(i16 x1, i16 y1, i16 x2, i16 y2);
  // Copies a rectangle of this canvas onto destination.
  void Blit(i16 srcX, i16 srcY, i16 dstX, i16 dstY, i16 width, i16 height, Canvas* destination,
            u32 flags);

  // --- display surfaces (display/display_canvas.cpp) ---
  // Opens the platform display (16 bits only). kFailed with *status 1247 or
  // 1248 when it cannot; a depth other than 16 fails with status 0.
  [[nodiscard]] static ERRORSTATUS InitVideo(u32 videoFlags, u16 width, u16 height,
                                             u16 bitsPerPixel, u16* status);
  [[nodiscard]] static ERRORSTATUS UninitVideo();
  // Shows the finished frame; *surfaceLost = 1 when the screen lost it.
  [[nodiscard]] ERRORSTATUS Flip(u32* surfaceLost);
  void SetPalette(Palette* palette, int gdi);
  void ReleasePalette();

  // Fields read by the drawing code, fonts and sprites.
  u16 QueryStatus() const { return status_; }
  u16 QueryWidth() const { return width_; }
  u16 QueryHeight() const { return height_; }
  u16 QueryBits() const { return bits_; }
  u32 QueryFlags() const { return flags_; }
  u32 QueryPixelCount() const { return pixelCount_; }
  u32 QueryByteSize() const { return byteSize_; }
  u32 QueryRowBytes() const { return rowBytes_; }
  i32 QueryPitch() const { return pitch_; }
  u32 QueryTopDown() const { return topDown_; }
  u16 QueryX() const { return x_; }
  u16 QueryY() const { return y_; }
  Canvas* QueryParent() const { return parent_; }
  u8* QueryPixelBase() const { return pixelBase_; }
  const u32* QueryRowTable() const { return rows_.get(); }
  u32 QueryColor() const { return colour_; }
  u16 QueryPackedColor() const { return packed_; }
  Palette* QueryColorPalette() const { return colourPalette_; }
  bool IsLocked() const { return flags_ & kCanvasLocked; }
  // Start of row y (no bounds test).
  u8* Row(int y) const { return pixelBase_ + rows_[y]; }

 private:
  // Unsigned compares: a negative coordinate is a huge one.
  bool Inside(int x, int y) const {
    return static_cast<u32>(x) < width_ && static_cast<u32>(y) < height_;
  }
  void FillRows(u32 pixel);
  // The copy of Blit once the rectangle is clipped and both canvases hold pixels.
  void CopyRect(int sx, int sy, int dx, int dy, int w, int h, Canvas* destination);
  [[nodiscard]] ERRORSTATUS LockSurface(u32* surfaceLost);
  void CreateSurface();

  u16 status_ = 0;
  u16 width_ = 0;
  u16 height_ = 0;
  u16 bits_ = 0;
  u32 pixelCount_ = 0;
  u8* pixelBase_ = nullptr;
  u32 byteSize_ = 0;
  MemBlock<u32> rows_;  // from the memory system "Canvas"
  u32 rowCount_ = 0;
  i32 pitch_ = 0;
  u32 rowBytes_ = 0;
  u32 flags_ = 0;
  u32 topDown_ = 0;
  Canvas* parent_ = nullptr;
  u16 x_ = 0;
  u16 y_ = 0;
  Palette* colourPalette_ = nullptr;
  MemBlock<u8> buffer_;  // memory and off-screen canvases
  static constexpr std::size_t kPixelAlign = 64;
  bool AllocatePixels();  // buffer_ for byteSize_ bytes; pixelBase_ in it
  u32 colour_ = 0;
  u16 packed_ = 0;
};
