#include "window/mwin.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/rgb_format.h"
#include "display/video.h"
#include "image/bitmap.h"
#include "memory/debug_log.h"
#include "sprite/sprite_kept.h"
#include "sprite/sprite_manager.h"

namespace {

MWin* g_focus = nullptr;
MWin* g_lockHolder = nullptr;
MWin* g_live = nullptr;  // every window, for clearing pointers to a deleted one
u32 g_liveCount = 0;
u32 g_screenDirty = 1;
// Set by windows that paint every pass; kept apart from g_screenDirty so a
// frame can tell a real change from a routine repaint.
u32 g_repaintWanted = 0;
u32 g_activity = 0;
Zivozuv* g_buttonMixer = nullptr;
u16 g_pointerBook = 0xFFFF;
u16 g_mouseX = 0, g_mouseY = 0;
// How far past its rectangle a window's paint may draw without telling.
constexpr int kPaintReachSide = 2, kPaintReachAbove = 3, kPaintReachBelow = 6;
// Whether the paint running now draws for a change (see HintPainted).
bool g_paintCertain = false;
// The window whose paint runs now and its rectangle on the screen with the
// reach below; null outside a paint.
const MWin* g_painting = nullptr;
int g_paintLeft = 0, g_paintTop = 0, g_paintRight = 0, g_paintBottom = 0;

// The paint of a window at (left, top) on the screen, while it runs.
class PaintScope {
 public:
  PaintScope(const MWin* window, int left, int top, bool certain)
      : window_(g_painting),
        certain_(g_paintCertain),
        left_(g_paintLeft),
        top_(g_paintTop),
        right_(g_paintRight),
        bottom_(g_paintBottom) {
    g_painting = window;
    g_paintCertain = certain;
    g_paintLeft = left - kPaintReachSide;
    g_paintTop = top - kPaintReachAbove;
    g_paintRight = left + window->width + kPaintReachSide;
    g_paintBottom = top + window->height + kPaintReachBelow;
  }
  ~PaintScope() {
    g_painting = window_;
    g_paintCertain = certain_;
    g_paintLeft = left_, g_paintTop = top_, g_paintRight = right_, g_paintBottom = bottom_;
  }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

 private:
  const MWin* window_;
  bool certain_;
  int left_, top_, right_, bottom_;
};

u8 PageFrames() {
  return static_cast<u8>(DisplayPageCount ? DisplayPageCount : 1);
}

bool IsMouseType(u16 type) {
  return type >= kFirstMouseType && type <= kLastMouseType;
}

}  // namespace

MWin RootWindow(nullptr);

u32 LiveWindowCount() {
  return g_liveCount;
}

u32 QueryScreenDirty() {
  return g_screenDirty | g_repaintWanted;
}
u32 QueryScreenInvalidated() {
  return g_screenDirty;
}
void SetScreenDirty(u32 dirty) {
  g_screenDirty = dirty;
  if (!dirty) g_repaintWanted = 0;
}
u32 QueryScreenActivity() {
  return g_activity;
}
void NoteScreenActivity() {
  ++g_activity;
}
MWin* QueryKeyboardFocus() {
  return g_focus;
}
MWin* QueryMouseLockHolder() {
  return g_lockHolder;
}
void StoreMousePosition(u16 x, u16 y) {
  g_mouseX = x;
  g_mouseY = y;
}
void QueryStoredMousePosition(u16* x, u16* y) {
  *x = g_mouseX;
  *y = g_mouseY;
}
u16 QueryPointerSpriteBook() {
  return g_pointerBook;
}
void DrawPointerSprite() {
  // Nothing ever sets a pointer sprite.
}
void SetButtonMixer(Zivozuv* mixer) {
  g_buttonMixer = mixer;
}
Zivozuv* QueryButtonMixer() {
  return g_buttonMixer;
}

void ResetFocus() {
  if (g_lockHolder) g_lockHolder->UnlockMouseFocus();
  MWin::ClearKeyboardFocus();
}

MWin::MWin(MWin* parentWindow) {
  hotSpot.userData = this;
  nextLive_ = g_live;
  if (g_live) g_live->prevLive_ = this;
  g_live = this;
  ++g_liveCount;
  SetSize(2, 2);
  Invalidate();
  if (parentWindow) parentWindow->AddChild(this, 0);
}

MWin::~MWin() {
  if (g_lockHolder == this) UnlockMouseFocus();
  // The derived part is gone already, so the callback is not told.
  if (g_focus == this) g_focus = nullptr;
  if (parent) parent->RemoveChild(this);
  // A window takes its whole subtree along: children left behind would stay
  // on the live list for good. The root window is static and outlives every
  // window, whose owners delete them; at the program's end it only lets go.
  if (this == &RootWindow) {
    while (MWin* child = firstChild) {
      RemoveChild(child);
      child->parent = nullptr;
    }
  }
  DeleteChildren();
  FreeHitMask();
  if (prevLive_)
    prevLive_->nextLive_ = nextLive_;
  else
    g_live = nextLive_;
  if (nextLive_) nextLive_->prevLive_ = prevLive_;
  --g_liveCount;
  for (MWin* w = g_live; w; w = w->nextLive_) {
    if (w->owner == this) w->owner = nullptr;
    if (w->parent == this) w->parent = nullptr;
    w->Forget(this);
  }
}

void MWin::DeleteChildren() {
  while (firstChild) {
    MWin* child = firstChild;
    delete child;
    // A child that could not unlink itself must not loop forever.
    if (firstChild == child) RemoveChild(child);
  }
}

void MWin::AddChild(MWin* child, u8 where) {
  if (!child) return;
  child->parent = this;
  child->owner = this;
  child->nextSibling = nullptr;
  if ((where & 1) && firstChild) {
    MWin* last = firstChild;
    while (last->nextSibling) last = last->nextSibling;
    last->nextSibling = child;
    child->hotSpot.previous = &last->hotSpot;
    child->hotSpot.next = nullptr;
    last->hotSpot.next = &child->hotSpot;
  } else {
    child->nextSibling = firstChild;
    child->hotSpot.previous = nullptr;
    child->hotSpot.next = firstChild ? &firstChild->hotSpot : nullptr;
    if (firstChild) firstChild->hotSpot.previous = &child->hotSpot;
    firstChild = child;
  }
  childList.ActivateList(&firstChild->hotSpot, this, &MWin::DispatchMouse);
  child->SetCanvas(canvas);
}

void MWin::RemoveChild(MWin* child) {
  if (!child) return;
  MWin* prev = nullptr;
  MWin* c = firstChild;
  while (c && c != child) prev = c, c = c->nextSibling;
  if (!c) return;
  if (prev)
    prev->nextSibling = child->nextSibling;
  else
    firstChild = child->nextSibling;
  child->nextSibling = nullptr;
  _HotSpot* hs = &child->hotSpot;
  if (hs->previous) hs->previous->next = hs->next;
  if (hs->next) hs->next->previous = hs->previous;
  if (childList.first == hs) childList.first = hs->next;
  hs->next = hs->previous = nullptr;
  if (childList.current == hs) childList.current = nullptr;
}

void MWin::SetZOrder(int top) {
  if (!parent) return;
  MWin* p = parent;
  p->RemoveChild(this);
  p->AddChild(this, top == 1 ? 1 : 0);
}

void MWin::SetCanvas(Canvas* c) {
  canvas = c;
  for (MWin* child = firstChild; child; child = child->nextSibling) child->SetCanvas(c);
}

void MWin::SetPosition(i16 nx, i16 ny) {
  x = nx;
  y = ny;
  hotSpot.left = x;
  hotSpot.right = static_cast<i16>(x + width - 1);
  hotSpot.top = y;
  hotSpot.bottom = static_cast<i16>(y + height - 1);
}

void MWin::SetSize(i16 w, i16 h) {
  width = w;
  height = h;
  hotSpot.left = x;
  hotSpot.right = static_cast<i16>(x + width - 1);
  hotSpot.top = y;
  hotSpot.bottom = static_cast<i16>(y + height - 1);
  if (hotSpot.mask && w > 0 && h > 0)
    hotSpot.mask->Resize(static_cast<u16>(w), static_cast<u16>(h));
}

void MWin::SetTiledBackground(u16 book, u16 sprite) {
  backgroundMode |= kBackTile;
  tiledBook = book;
  tiledSprite = sprite;
}

void MWin::FreeHitMask() {
  delete hotSpot.mask;
  hotSpot.mask = nullptr;
}

void MWin::LocalToScreen(u16 lx, u16 ly, u16* sx, u16* sy) const {
  u16 ax = lx, ay = ly;
  for (const MWin* p = parent; p; p = p->parent) {
    ax = static_cast<u16>(ax + p->x);
    ay = static_cast<u16>(ay + p->y);
  }
  *sx = ax;
  *sy = ay;
}

void MWin::ScreenToLocal(const MWin* window, u16 sx, u16 sy, u16* lx, u16* ly) {
  u16 ax = sx, ay = sy;
  for (const MWin* w = window; w; w = w->parent) {
    ax = static_cast<u16>(ax - w->x);
    ay = static_cast<u16>(ay - w->y);
  }
  *lx = ax;
  *ly = ay;
}

void MWin::Show() {
  if (!(flags & kWinHidden)) return;
  flags &= ~kWinHidden;
  hotSpot.flags &= ~kHotSpotDisabled;
  InvalidateTree(0);
}

void MWin::Hide(int invalidateParent) {
  if (flags & kWinHidden) return;
  for (MWin* w = g_lockHolder; w; w = w->parent) {
    if (w == this) {
      g_lockHolder->UnlockMouseFocus();
      break;
    }
  }
  {
    WatchScope self(this);
    DispatchMouse(this, 0x80020000u, 0, 0);
    if (self.dead()) return;
  }
  if (parent && parent->childList.current == &hotSpot) parent->childList.current = nullptr;
  flags |= kWinHidden;
  InvalidateTree(0);
  hotSpot.flags |= kHotSpotDisabled;
  if (invalidateParent == 1 && parent) parent->InvalidateTree(0);
  DispatchMouse(&RootWindow, MakeMessage(MWM_MOUSE_MOVE, RootWindow.hotSpot.id),
                reinterpret_cast<WinParam>(&RootWindow.hotSpot), PackPoint(g_mouseX, g_mouseY));
}

void MWin::Invalidate() {
  flags |= kWinRepaint;
  redrawFrames = PageFrames();
  if (!(flags & kWinHidden)) g_screenDirty = 1;
  if (backgroundMode == 0 && !(flags & kWinKeepParent) && parent) parent->InvalidateTree(0);
}

void MWin::InvalidateTree(int childrenOnly) {
  if (childrenOnly == 0) Invalidate();
  if (firstChild) {
    flags |= kWinRepaintChildren;
    childRedrawFrames = PageFrames();
    if (!(flags & kWinHidden)) g_screenDirty = 1;
  }
}

void MWin::RedrawTree(int force) {
  if (flags & kWinHidden) return;
  // Force 0x02 with 0x01: painted only because a window painting every pass
  // drew the background, which tells no change.
  int childForce = force;
  if (flags & kWinRepaintChildren) childForce = (childForce | 1) & ~2;
  const bool painted = (force & 1) || (flags & (kWinRepaint | kWinAlwaysPaint));
  const bool certain = ((force & 3) == 1) || (flags & kWinRepaint);
  // Where it stands on the screen, for what its paints tell the present.
  int left = x, top = y;
  if (painted) {
    for (const MWin* p = parent; p; p = p->parent) left += p->x, top += p->y;
    // What it paints, for the present: certain when painted for a change.
    // Text and frames reach a few pixels past a window's edges.
    HintDisplayRect(left - kPaintReachSide, top - kPaintReachAbove, left + width + kPaintReachSide,
                    top + height + kPaintReachBelow, certain);
    if (flags & kWinAlwaysPaint) g_repaintWanted = 1;
    if (force & 0x40)
      flags |= kWinForcedPass;
    else
      flags &= ~kWinForcedPass;
    const PaintScope scope(this, left, top, certain);
    if (paint) paint(this);
    flags &= ~kWinForcedPass;
    if (flags & kWinBackgroundDrawn) {
      flags &= ~kWinBackgroundDrawn;
      if (certain)
        childForce = (childForce | 1) & ~2;
      else if (!(childForce & 1))
        childForce |= 3;
    }
  }
  if (redrawFrames && --redrawFrames == 0) flags &= ~kWinRepaint;
  if (childRedrawFrames && --childRedrawFrames == 0) flags &= ~kWinRepaintChildren;
  for (MWin* child = firstChild; child; child = child->nextSibling) child->RedrawTree(childForce);
  if (painted && postPaint) {
    const PaintScope scope(this, left, top, certain);
    postPaint(this);
  }
}

void MWin::PutSpriteHinted(SpriteManager* sprites, i16 x, i16 y, u16 book, u16 sprite) {
  if (!sprites) return;
  sprites->PutSprite(x, y, book, sprite, 0, 0, nullptr);
  u16 w = 0, h = 0;
  i16 hx = 0, hy = 0;
  sprites->QuerySpriteInfo(book, sprite, &w, &h, &hx, &hy);
  // Either way the hot spot moves it.
  const int ax = hx < 0 ? -hx : hx, ay = hy < 0 ? -hy : hy;
  HintPainted(x - ax, y - ay, x + ax + w, y + ay + h);
}

void MWin::HintPainted(int left, int top, int right, int bottom) {
  if (!g_painting) return;
  if (left >= g_paintLeft && top >= g_paintTop && right <= g_paintRight && bottom <= g_paintBottom)
    return;
  HintDisplayRect(left, top, right, bottom, g_paintCertain);
}

// A TGA picture as the painter decodes it at (0, 0): its pixels and, per row,
// the runs of pixels the decode writes (alpha 0 is left out when the painter
// skips it). Rows are as wide as the picture plus the longest run-length
// packet, which the decode lets reach past the picture's width.
struct MWin::DecodedBitmap {
  const BitmapPainter* painter = nullptr;
  const BitmapCodec* codec = nullptr;
  u32 changes = 0;
  u16 width = 0, height = 0;
  u32 skipFlag = 0;
  int bits = 0;
  u16 format = 0;  // a colour packed in the display's RGB format
  int rowWidth = 0;
  std::vector<u8> pixels;
  struct Run {
    u16 row, start, length;
  };
  std::vector<Run> runs;

  bool Matches(const BitmapPainter* p, int targetBits) const {
    return painter == p && codec == p->QueryCodec() && changes == p->QueryChanges() &&
           width == p->width && height == p->height && skipFlag == p->transparentFlag &&
           bits == targetBits && format == PackRgb(0xFF804020);
  }
};

namespace {

constexpr int kLongestPacket = 128;

// Decodes the painter's picture once into memory canvases cleared to all
// zeros and to all ones: a pixel the decode wrote holds the same value in
// both. False when the picture cannot be held this way.
bool DecodeIntoMemory(BitmapPainter* painter, int bits, std::vector<u8>* pixels,
                      std::vector<u8>* written, int* rowWidth) {
  const int w = painter->width + kLongestPacket, h = painter->height;
  const int bytes = bits / 8;
  const u32 depth = bits == 16 ? kCanvasDepth16 : kCanvasDepth32;
  Canvas zeros(static_cast<u16>(w), static_cast<u16>(h), 1, kCanvasMemory | depth);
  Canvas ones(static_cast<u16>(w), static_cast<u16>(h), 1, kCanvasMemory | depth);
  if (zeros.QueryStatus() != 0 || ones.QueryStatus() != 0 || !zeros.QueryRowTable() ||
      !ones.QueryRowTable())
    return false;
  for (int r = 0; r < h; ++r) {
    std::memset(zeros.Row(r), 0x00, static_cast<std::size_t>(w) * bytes);
    std::memset(ones.Row(r), 0xFF, static_cast<std::size_t>(w) * bytes);
  }
  Canvas* const target = painter->target;
  const i16 x = painter->x, y = painter->y;
  painter->x = painter->y = 0;
  painter->target = &zeros;
  const bool ok = painter->Decode(0, 0) == kOk;
  painter->target = &ones;
  // The same picture as the decode just tested.
  (void)painter->Decode(0, 0);
  painter->target = target;
  painter->x = x;
  painter->y = y;
  if (!ok) return false;
  *rowWidth = w;
  pixels->resize(static_cast<std::size_t>(w) * h * bytes);
  written->assign(static_cast<std::size_t>(w) * h, 0);
  for (int r = 0; r < h; ++r) {
    const u8* a = zeros.Row(r);
    const u8* b = ones.Row(r);
    std::memcpy(pixels->data() + static_cast<std::size_t>(r) * w * bytes, a,
                static_cast<std::size_t>(w) * bytes);
    for (int i = 0; i < w; ++i)
      (*written)[static_cast<std::size_t>(r) * w + i] =
          std::memcmp(a + i * bytes, b + i * bytes, bytes) == 0;
  }
  return true;
}

}  // namespace

// The yearly report paints its picture on every pass: decoding it each time
// cost more than all the rest of the game at the fastest speed, so the window
// keeps the decode and copies it. The copy lands where the decode would: row
// by row from max(y, 0) (the decode's own placement), clipped to the target.
bool MWin::PaintDecodedBitmap(MWin* w, i16 x0, i16 y0) {
  BitmapPainter* painter = w->bitmapPainter;
  Canvas* target = w->canvas;
  BitmapCodec* codec = painter->QueryCodec();
  if (!target || !codec || !codec->HasImage() || !dynamic_cast<TgaCodec*>(codec)) return false;
  const int bits = target->QueryBits();
  if ((bits != 16 && bits != 32) || painter->width == 0 || painter->height == 0 ||
      painter->width > 8192 || !target->QueryPixelBase() || !target->QueryRowTable() ||
      !target->QueryWidth() || !target->QueryHeight())
    return false;
  if (!w->decoded_ || !w->decoded_->Matches(painter, bits)) {
    auto d = std::make_unique<DecodedBitmap>();
    std::vector<u8> written;
    if (!DecodeIntoMemory(painter, bits, &d->pixels, &written, &d->rowWidth)) return false;
    d->painter = painter;
    d->codec = codec;
    d->changes = painter->QueryChanges();
    d->width = painter->width;
    d->height = painter->height;
    d->skipFlag = painter->transparentFlag;
    d->bits = bits;
    d->format = PackRgb(0xFF804020);
    for (int r = 0; r < d->height; ++r) {
      const u8* row = written.data() + static_cast<std::size_t>(r) * d->rowWidth;
      for (int i = 0; i < d->rowWidth;) {
        if (!row[i]) {
          ++i;
          continue;
        }
        int end = i;
        while (end < d->rowWidth && row[end]) ++end;
        d->runs.push_back({static_cast<u16>(r), static_cast<u16>(i), static_cast<u16>(end - i)});
        i = end;
      }
    }
    w->decoded_ = std::move(d);
  }
  const DecodedBitmap& d = *w->decoded_;
  const int bytes = bits / 8;
  const int tw = target->QueryWidth(), th = target->QueryHeight();
  const int top = std::max<int>(y0, 0);
  for (const DecodedBitmap::Run& run : d.runs) {
    const int ty = top + run.row;
    if (ty >= th) break;
    int from = x0 + run.start, to = from + run.length;
    from = std::max(from, 0);
    to = std::min(to, tw);
    if (from >= to) continue;
    const u8* src =
        d.pixels.data() + (static_cast<std::size_t>(run.row) * d.rowWidth + (from - x0)) * bytes;
    std::memcpy(target->Row(ty) + static_cast<std::size_t>(from) * bytes, src,
                static_cast<std::size_t>(to - from) * bytes);
  }
  return true;
}

void MWin::DefaultPaint(MWin* w) {
  u16 sx = 0, sy = 0;
  w->LocalToScreen(static_cast<u16>(w->x), static_cast<u16>(w->y), &sx, &sy);
  const i16 x0 = static_cast<i16>(sx), y0 = static_cast<i16>(sy);
  if (w->backgroundMode & kBackFill) {
    w->flags |= kWinBackgroundDrawn;
    if (w->canvas) {
      w->canvas->SetColor(w->backgroundColor & 0xFF);
      // Clipped, so a window reaching past the screen cannot write outside it.
      w->canvas->FillRect(x0, y0, static_cast<i16>(x0 + w->width - 1),
                          static_cast<i16>(y0 + w->height - 1));
    }
  }
  if (w->backgroundMode & kBackTile) {
    w->flags |= kWinBackgroundDrawn;
    if (w->tiledSprite != 0xFFFF && w->spriteManager)
      w->spriteManager->TileSprite(x0, y0, w->width, w->height, w->tiledBook, w->tiledSprite, 0);
  }
  if (w->backgroundMode & kBackBitmap) {
    w->flags |= kWinBackgroundDrawn;
    if (w->bitmapPainter) {
      w->bitmapPainter->target = w->canvas;
      w->bitmapPainter->x = x0;
      w->bitmapPainter->y = y0;
      // A picture that cannot be decoded leaves the window's background.
      if (!PaintDecodedBitmap(w, x0, y0)) (void)w->bitmapPainter->Decode(0, 0);
    }
  }
  if (w->backgroundMode & kBackSprite) {
    w->flags |= kWinBackgroundDrawn;
    if (w->backgroundSprite != 0xFFFF && w->spriteManager)
      PutKeptSprite(w->spriteManager, x0, y0, w->backgroundBook, w->backgroundSprite);
  }
  if (w->flags & kWinAlwaysPaint) w->flags |= kWinBackgroundDrawn;
}

u32 MWin::DispatchMouse(void* windowPtr, u32 message, WinParam spot, WinParam point) {
  MWin* w = static_cast<MWin*>(windowPtr);
  const u16 type = MessageType(message);
  if (!w->parent) ++g_activity;
  if (IsMouseType(type) && !w->parent && g_lockHolder) {
    MWin* holder = g_lockHolder;
    u16 lx = 0, ly = 0;
    ScreenToLocal(holder, static_cast<u16>(PointX(point)), static_cast<u16>(PointY(point)), &lx,
                  &ly);
    point = PackPoint(static_cast<i16>(lx), static_cast<i16>(ly));
    message = MakeMessage(type, holder->hotSpot.id);
    spot = reinterpret_cast<WinParam>(&holder->hotSpot);
    w = holder;
  }
  if (w->flags & kWinHidden) return 0;
  if (w->firstChild) {
    u32 result = 0;
    WatchScope self(w);
    if (IsMouseType(type)) {
      result = w->childList.ProcessMouseInput(PointX(point), PointY(point), type);
    } else if (type == MWM_MOUSE_LEAVE && w->childList.current) {
      _HotSpot* cur = w->childList.current;
      if (w->childList.callback)
        result = w->childList.callback(cur->userData, 0x80020000u | cur->id,
                                       reinterpret_cast<WinParam>(cur), 0);
      if (!self.dead()) w->childList.current = nullptr;
    }
    if (result || self.dead()) return result;
  }
  if (!w->callback) return 0;
  if (type != MWM_LBUTTON_DBLCLK && type != MWM_RBUTTON_DBLCLK)
    return w->callback(w, message, spot, point);
  // The second press of a quick pair: a window with no use for a double
  // click takes it as the press it is, so no click is lost.
  WatchScope self(w);
  const u32 result = w->callback(w, message, spot, point);
  if (result || self.dead()) return result;
  const u32 press =
      w->callback(w,
                  MakeMessage(type == MWM_LBUTTON_DBLCLK ? MWM_LBUTTON_DOWN : MWM_RBUTTON_DOWN,
                              MessageId(message)),
                  spot, point);
  return self.dead() ? 1 : press;
}

void MWin::PointerGone(MWin* w) {
  if (!w) return;
  WatchScope self(w);
  if (_HotSpot* cur = w->childList.current) {
    w->childList.current = nullptr;
    PointerGone(static_cast<MWin*>(cur->userData));
    if (self.dead()) return;
  }
  if (w->callback && w->parent)
    (void)w->callback(w, MakeMessage(MWM_MOUSE_LEAVE, w->hotSpot.id),
                      reinterpret_cast<WinParam>(&w->hotSpot), 0);
}

MWin* MWin::SetKeyboardFocus() {
  if (g_focus == this) return this;
  MWin* old = g_focus;
  WatchScope self(this);
  if (old && old->callback) {
    WatchScope oldWatch(old);
    old->callback(old, MakeMessage(MWM_FOCUS_LOST, old->hotSpot.id), 0, 0);
    if (!oldWatch.dead()) {
      old->flags &= ~kWinFocus;
      old->Invalidate();
    } else {
      old = nullptr;
    }
    if (self.dead()) {
      if (g_focus == old) g_focus = nullptr;
      return old;
    }
  } else if (old) {
    old->flags &= ~kWinFocus;
  }
  g_focus = this;
  if (callback) {
    callback(this, MakeMessage(MWM_FOCUS_GAINED, hotSpot.id), 0, 0);
    if (self.dead()) return old;
    flags |= kWinFocus;
    Invalidate();
  }
  return old;
}

void MWin::ClearKeyboardFocus() {
  MWin* old = g_focus;
  if (old && old->callback) {
    WatchScope oldWatch(old);
    old->callback(old, MakeMessage(MWM_FOCUS_LOST, old->hotSpot.id), 0, 0);
    if (!oldWatch.dead()) {
      old->flags &= ~kWinFocus;
      old->Invalidate();
    }
  } else if (old) {
    old->flags &= ~kWinFocus;
  }
  g_focus = nullptr;
}

MWin* MWin::LockMouseFocus() {
  if (flags & kWinHidden) {
    DebugMessage("Unable to lock focus for hidden windows.");
    return nullptr;
  }
  MWin* previous = g_lockHolder;
  if (previous) previous->UnlockMouseFocus();
  g_lockHolder = this;
  LockFocusChain();
  return previous;
}

void MWin::LockFocusChain() {
  for (MWin* w = this; w && w->parent; w = w->parent) {
    w->parent->childList.current = &w->hotSpot;
    w->parent->childList.LockFocus();
  }
}

void MWin::UnlockMouseFocus() {
  if (g_lockHolder != this) {
    DebugMessage("Cannot unlock mouse focus if you don't have focus.");
    return;
  }
  g_lockHolder = nullptr;
  for (MWin* w = this; w; w = w->parent) w->childList.UnlockFocus();
}

u32 MWin::NotifyOwner(u32 message, WinParam p1, WinParam p2) {
  if (!owner || !owner->callback) return 0;
  return owner->callback(owner, message, p1, p2);
}
