// The window tree. Every visible thing is an MWin: windows paint parent first,
// children in list order (the last on top), take mouse messages through their
// children's hot spots (topmost first, or the holder of the mouse lock), and
// one of them may hold the keyboard focus. Redraw is by frames: a change marks
// windows for as many passes as the display has pages and sets the one
// screen-dirty flag the frame function reads.
//
// Callbacks may hide, move or delete windows, themselves included, while a
// message is delivered: the delivery never touches a deleted window again,
// and deleting a window detaches its children and clears the focus, the lock,
// the hover rectangle and every owner pointer that named it.
#pragma once

#include <memory>

#include "base/types.h"
#include "window/hotspot.h"
#include "window/messages.h"

class BitmapPainter;
class Canvas;
class SpriteManager;
class Zivozuv;
class MWin;

using WindowCallback = u32 (*)(void* window, u32 message, WinParam param1, WinParam param2);
using PaintFunction = void (*)(MWin* window);

// Background mode bits.
constexpr u16 kBackFill = 0x1;
constexpr u16 kBackTile = 0x2;
constexpr u16 kBackBitmap = 0x4;
constexpr u16 kBackSprite = 0x8;

// Window flags (0x10000 and up belong to the derived classes).
constexpr u32 kWinRepaint = 0x02;
constexpr u32 kWinHidden = 0x08;
constexpr u32 kWinRepaintChildren = 0x10;
constexpr u32 kWinFocus = 0x20;
constexpr u32 kWinForcedPass = 0x40;
constexpr u32 kWinAlwaysPaint = 0x80;
constexpr u32 kWinBackgroundDrawn = 0x100;
constexpr u32 kWinKeepParent = 0x200;

class MWin : public Watchable {
 public:
  explicit MWin(MWin* parent);
  virtual ~MWin();
  MWin(const MWin&) = delete;
  MWin& operator=(const MWin&) = delete;

  virtual void SetPosition(i16 x, i16 y);
  virtual void SetSize(i16 w, i16 h);
  virtual void Invalidate();
  virtual void InvalidateTree(int childrenOnly);

  void DeleteChildren();
  void AddChild(MWin* child, u8 where);
  void RemoveChild(MWin* child);
  void SetZOrder(int top);
  void SetCanvas(Canvas* canvas);
  void SetBackgroundColor(u32 colour) { backgroundColor = colour; }
  void SetForegroundColor(u32 colour) { foregroundColor = colour; }
  void SetTiledBackground(u16 book, u16 sprite);
  void FreeHitMask();

  void LocalToScreen(u16 x, u16 y, u16* sx, u16* sy) const;
  // Callable on null (the point comes back unchanged).
  static void ScreenToLocal(const MWin* window, u16 x, u16 y, u16* lx, u16* ly);
  void ScreenToLocal(u16 x, u16 y, u16* lx, u16* ly) const { ScreenToLocal(this, x, y, lx, ly); }

  void Show();
  void Hide(int invalidateParent);
  void RedrawTree(int force);
  static void DefaultPaint(MWin* window);
  // Told by a paint of what it draws ([left, right) x [top, bottom) on the
  // screen) where it may lie outside its window's rectangle, so that the
  // present shows it; nothing outside a paint.
  static void HintPainted(int left, int top, int right, int bottom);
  // Draws sprite of book at (x, y) on the screen as PutSprite does and hints it.
  static void PutSpriteHinted(SpriteManager* sprites, i16 x, i16 y, u16 book, u16 sprite);

  static u32 DispatchMouse(void* window, u32 message, WinParam spot, WinParam point);
  // The pointer left the program's window: each window it was over hears
  // MWM_MOUSE_LEAVE, the innermost first, whatever the others answer, and
  // none is under the pointer any more.
  static void PointerGone(MWin* window);
  MWin* SetKeyboardFocus();
  static void ClearKeyboardFocus();
  // The previous holder; 0 when refused or there was none.
  MWin* LockMouseFocus();
  void UnlockMouseFocus();
  void LockFocusChain();

  // Sends a notification to the owner's callback (0 without one).
  u32 NotifyOwner(u32 message, WinParam p1 = 0, WinParam p2 = 0);
  u32 Call(u32 message, WinParam p1 = 0, WinParam p2 = 0) {
    return callback ? callback(this, message, p1, p2) : 0;
  }
  u16 id() const { return hotSpot.id; }
  bool hidden() const { return flags & kWinHidden; }

  _HotSpot hotSpot;
  HotSpotList childList;
  MWin* firstChild = nullptr;
  MWin* nextSibling = nullptr;
  MWin* parent = nullptr;
  MWin* owner = nullptr;
  u16 backgroundMode = 0;
  SpriteManager* spriteManager = nullptr;
  BitmapPainter* bitmapPainter = nullptr;
  u32 foregroundColor = 0;
  u32 backgroundColor = 0;
  u16 backgroundBook = 0xFFFF, backgroundSprite = 0xFFFF;
  u16 tiledBook = 0xFFFF, tiledSprite = 0xFFFF;
  u32 flags = 0;
  u8 redrawFrames = 0;
  u8 childRedrawFrames = 0;
  PaintFunction paint = &MWin::DefaultPaint;
  PaintFunction postPaint = nullptr;
  WindowCallback callback = nullptr;
  Canvas* canvas = nullptr;
  i16 x = 0, y = 0, width = 2, height = 2;

 protected:
  // Called on every live window when another is deleted, so that derived
  // classes drop their own pointers to it.
  virtual void Forget(MWin* gone) { (void)gone; }

 private:
  struct DecodedBitmap;
  // DefaultPaint's picture from the window's copy of its decode; false when
  // the picture is not one kept that way (it is then decoded as it is).
  [[nodiscard]] static bool PaintDecodedBitmap(MWin* w, i16 x0, i16 y0);
  MWin* prevLive_ = nullptr;
  MWin* nextLive_ = nullptr;
  // The bitmap painter's picture as DefaultPaint last decoded it.
  std::unique_ptr<DecodedBitmap> decoded_;
};

// The one parentless window covering the screen.
extern MWin RootWindow;

// Windows alive in the process (the root window included).
u32 LiveWindowCount();
// Dirty: a pass is due, for a change or for windows that paint every pass.
u32 QueryScreenDirty();
// Only the changes: an invalidation or SetScreenDirty(1) since the last clear.
u32 QueryScreenInvalidated();
void SetScreenDirty(u32 dirty);
// A count that grows with every mouse message entering the tree at the root
// and every NoteScreenActivity (keys and other input the tree does not see):
// what windows that paint every pass show may have changed.
u32 QueryScreenActivity();
void NoteScreenActivity();
MWin* QueryKeyboardFocus();
MWin* QueryMouseLockHolder();
void ResetFocus();
void StoreMousePosition(u16 x, u16 y);
void QueryStoredMousePosition(u16* x, u16* y);
u16 QueryPointerSpriteBook();
void DrawPointerSprite();
void SetButtonMixer(Zivozuv* mixer);
Zivozuv* QueryButtonMixer();
