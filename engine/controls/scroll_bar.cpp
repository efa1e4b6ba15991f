/*
 * Turns mouse input on a track and two arrow buttons into MWM_SCROLL messages and draws the track
 * with its thumb. ScrollTrack reports pages and drags to the bar, which passes them on, with its
 * own arrow clicks, to its listeners and then to its owner. The thumb stays where it is until
 * someone answers with SetPos. The track keeps its position below the count and recomputes the
 * thumb's pixel offset whenever count, position, thumb length or size changes. Size the bar before
 * giving it sprites, because its direction decides which sprite dimension is used.
 */
#include "controls/scroll_bar.h"

#include "canvas/canvas.h"
#include "content/sprite_names.h"
#include "sprite/sprite_manager.h"

ScrollTrack::ScrollTrack(MWin* parentWindow, SpriteManager* sprites, u16 id)
    : MWin(parentWindow), trackId_(id) {
  hotSpot.id = id;
  spriteManager = sprites;
  backgroundMode = kBackFill;
  backgroundColor = palette::kSystemLightBlue;
  foregroundColor = palette::kSystemRed;
  paint = &ScrollTrack::Paint;
  callback = &ScrollTrack::Callback;
  SetTrackColors(0, 0, 0);
  SetOutlineColor(0);
}

// Maps the position to pixels over the room the thumb can move in: a track of 100, a thumb of 20
// and a count of 5 put position 2 at 80 * 2 / 4 = 40. Position 4 gives 80, where the thumb ends
// flush with the track.
void ScrollTrack::UpdateOffset() {
  if (count_ <= 1) {
    thumbOffset_ = 0;
    return;
  }
  const u32 room = static_cast<u32>(trackLength_) - thumbLength_;  // unsigned, as the layout wraps
  thumbOffset_ = room * position_ / (count_ - 1);
}

void ScrollTrack::SetSize(i16 w, i16 h) {
  MWin::SetSize(w, h);
  // A square counts as vertical. One direction bit is cleared as the other is set, so the two are
  // not both on.
  if (w > h) {
    flags = (flags | kScrollHorizontal) & ~kScrollVertical;
    trackLength_ = static_cast<u16>(w);
  } else {
    flags = (flags | kScrollVertical) & ~kScrollHorizontal;
    trackLength_ = static_cast<u16>(h);
  }
  UpdateOffset();
}

void ScrollTrack::SetThumbLength(u16 n) {
  thumbLength_ = n;
  UpdateOffset();
  Invalidate();
}

void ScrollTrack::SetThumbSprite(u8 book, u16 sprite) {
  thumbBook = book;
  thumbSprite = sprite;
  flags |= kTrackThumbSprite;
  // 0xFFFF marks a size the query did not fill in; the thumb then keeps its former length.
  u16 w = 0xFFFF, h = 0xFFFF;
  if (spriteManager) spriteManager->QuerySpriteInfo(book, sprite, &w, &h, nullptr, nullptr);
  if (w != 0xFFFF) SetThumbLength((flags & kScrollHorizontal) ? w : h);
}

void ScrollTrack::SetThumbColors(u8 face, u8 light, u8 shadow) {
  thumbFace = face;
  thumbLight = light;
  thumbShadow = shadow;
  // Goes back to the bevelled thumb, so a thumb sprite must be set after the colours. The length
  // taken from a sprite stays.
  flags &= ~kTrackThumbSprite;
}

void ScrollTrack::SetTrackColors(u8 light, u8 shadow, u8 track) {
  thumbLight = light;
  thumbShadow = shadow;
  trackColor = track;
  // Resets the segments to one that covers the whole track, so SetFrameColors has to be called
  // after this.
  SetFrameColors(-1, track, -1, 0, -1, 0, -1, 0);
}

// Splits the track into up to four coloured segments whose ends are scroll positions, not pixels.
// A colour of 0xFF stands for the track colour, and so does the first colour, whatever it is, when
// p1 is -1.
void ScrollTrack::SetFrameColors(i32 p1, u8 c1, i32 p2, u8 c2, i32 p3, u8 c3, i32 p4, u8 c4) {
  const i32 p[4] = {p1, p2, p3, p4};
  const u8 c[4] = {c1, c2, c3, c4};
  for (int k = 0; k < 4; ++k) {
    segmentEnd[k] = p[k];
    u8 colour = c[k];
    if ((k == 0 && p1 == -1) || colour == 0xFF) colour = trackColor;
    segmentColor[k] = colour;
  }
  Invalidate();
}

void ScrollTrack::SetCount(u32 n) {
  count_ = n;
  if (n <= 1) {
    position_ = 0;
    thumbOffset_ = 0;
  } else {
    // A shrinking count pulls the position along: position 9 with a count of 5 becomes 4.
    if (position_ >= n) position_ = n - 1;
    UpdateOffset();
  }
  Invalidate();
}

void ScrollTrack::SetPos(u32 p) {
  if (count_ <= 1) {
    position_ = 0;
    thumbOffset_ = 0;
  } else {
    position_ = p > count_ - 1 ? count_ - 1 : p;
    UpdateOffset();
  }
  Invalidate();
}

// Accepts coordinates outside the track, since a drag goes on there: they give the first or the
// last position.
u32 ScrollTrack::DragPosition(i32 c) const {
  const u32 n = count_;
  const i32 t = thumbLength_, l = trackLength_;
  if (n == 0) return 0;
  if (c < t / 2) return 0;
  if (c > l - t / 2) return n - 1;
  if (l <= t) return 0;  // no room to move: avoid dividing by zero
  // For a track of 100, a thumb of 20 and a count of 5, coordinate 50 gives (50 - 5) * 4 / 80 = 2.
  // The difference cannot be negative, as smaller coordinates have returned above.
  const u32 pos = static_cast<u32>(c - t / 4) * (n - 1) / static_cast<u32>(l - t);
  // Needed near the end: with a count of 101, coordinate 90 gives 85 * 100 / 80 = 106, which is
  // cut to 100.
  return pos > n - 1 ? n - 1 : pos;
}

void ScrollTrack::Send(u32 code, u32 position) {
  NotifyOwner(MakeMessage(MWM_SCROLL, trackId_), code, position);
}

void ScrollTrack::Paint(MWin* window) {
  auto* t = static_cast<ScrollTrack*>(window);
  Canvas* c = t->canvas;
  if (!c) return;
  u16 ux = 0, uy = 0;
  t->LocalToScreen(static_cast<u16>(t->x), static_cast<u16>(t->y), &ux, &uy);
  const i32 sx = static_cast<i16>(ux), sy = static_cast<i16>(uy);
  const bool horizontal = t->flags & kScrollHorizontal;
  const i32 w = t->width, h = t->height;
  const i32 last = t->trackLength_ - 1;
  // Fills from a to b along the track, both included, over its full width across.
  auto fillAlong = [&](i32 a, i32 b, u8 colour) {
    c->SetColor(colour);
    if (horizontal)
      c->FillRect(static_cast<i16>(sx + a), static_cast<i16>(sy), static_cast<i16>(sx + b),
                  static_cast<i16>(sy + h - 1));
    else
      c->FillRect(static_cast<i16>(sx), static_cast<i16>(sy + a), static_cast<i16>(sx + w - 1),
                  static_cast<i16>(sy + b));
  };
  const u32 n = t->count_;
  const i32 tl = t->thumbLength_, len = t->trackLength_;
  if (t->backgroundMode & (kBackFill | kBackSprite)) {
    i32 start = 0;
    for (int k = 0; k < 4; ++k) {
      i32 end;
      // An end of -1 runs to the end of the track and finishes the loop, so the last segment in
      // use should have it.
      if (n <= 1 || t->segmentEnd[k] == -1) {
        end = last;
      } else {
        // Ends the segment at the middle of the thumb for that position: a length of 100, a thumb
        // of 20, a count of 5 and an end of 2 give 80 * 2 / 4 + 10 = 50. The product is taken in
        // 64 bits so that large positions do not overflow.
        end = static_cast<i32>(static_cast<i64>(len - tl) * t->segmentEnd[k] /
                               static_cast<i64>(n - 1)) +
              tl / 2;
        if (end > last) end = last;
      }
      // Ends should ascend. One that lies before the start draws nothing but moves the start back,
      // and the next segment then paints over an earlier one.
      if (end >= start) fillAlong(start, end, static_cast<u8>(t->segmentColor[k]));
      start = end + 1;
      if (end >= last) break;
    }
  }
  if (t->backgroundMode & kBackFill) {
    c->SetColor(t->outlineColor & 0xFF);
    c->Rectangle(static_cast<i16>(sx), static_cast<i16>(sy), static_cast<i16>(sx + w - 1),
                 static_cast<i16>(sy + h - 1));
  }
  // A disabled track shows its background without a thumb.
  if (t->flags & kTrackDisabled) return;
  const i32 off = static_cast<i32>(t->thumbOffset_);
  i32 x1 = sx, y1 = sy, x2 = sx + w - 1, y2 = sy + h - 1;
  if (horizontal)
    x1 = sx + off, x2 = sx + off + tl - 1;
  else
    y1 = sy + off, y2 = sy + off + tl - 1;
  if (t->flags & kTrackThumbSprite) {
    if (t->spriteManager)
      t->spriteManager->PutSprite(static_cast<i16>((x1 + x2) / 2), static_cast<i16>((y1 + y2) / 2),
                                  t->thumbBook, t->thumbSprite, 1, 0, nullptr);
    return;
  }
  c->SetColor(t->thumbFace);
  c->FillRect(static_cast<i16>(x1 + 1), static_cast<i16>(y1 + 1), static_cast<i16>(x2 - 1),
              static_cast<i16>(y2 - 1));
  // Two nested rings form the bevel, the inner one over the edge of the face. The shadow lines
  // start one pixel late, which leaves the bottom left and top right corners light.
  for (int i = 0; i < 2; ++i) {
    c->SetColor(t->thumbLight);
    c->HLine(static_cast<i16>(x1 + i), static_cast<i16>(x2 - i), static_cast<i16>(y1 + i));
    c->VLine(static_cast<i16>(x1 + i), static_cast<i16>(y1 + i), static_cast<i16>(y2 - i));
    c->SetColor(t->thumbShadow);
    c->HLine(static_cast<i16>(x1 + i + 1), static_cast<i16>(x2 - i), static_cast<i16>(y2 - i));
    c->VLine(static_cast<i16>(x2 - i), static_cast<i16>(y1 + i + 1), static_cast<i16>(y2 - i));
  }
}

u32 ScrollTrack::Callback(void* window, u32 message, WinParam, WinParam p2) {
  auto* t = static_cast<ScrollTrack*>(window);
  const u16 type = MessageType(message);
  if (t->flags & kTrackDisabled) return 0;
  const bool horizontal = t->flags & kScrollHorizontal;
  const i32 c = horizontal ? PointX(p2) : PointY(p2);
  switch (type) {
    case MWM_LBUTTON_DOWN: {
      // Taking the focus may run code that deletes the track.
      WatchScope self(t);
      t->SetKeyboardFocus();
      if (self.dead()) return 1;
      const i32 off = static_cast<i32>(t->thumbOffset_);
      if (c < off) {
        t->Send(horizontal ? SCROLL_PAGE_LEFT : SCROLL_PAGE_UP, 0);
      } else if (c >= off + t->thumbLength_) {
        // The thumb's end is exclusive: with offset 40 and length 20, presses at 40 to 59 start a
        // drag and 60 pages on.
        t->Send(horizontal ? SCROLL_PAGE_RIGHT : SCROLL_PAGE_DOWN, 0);
      } else {
        // The lock keeps moves and the release coming here when the mouse leaves the track; the
        // former holder is kept for the release.
        t->previousHolder = t->LockMouseFocus();
        t->flags |= kTrackDragging;
        t->Invalidate();
      }
      return 1;
    }
    case MWM_MOUSE_MOVE:
    case MWM_MOUSE_MOVE_OUTSIDE:
      // Reports where the drag stands without moving the thumb; that happens when SetPos is called
      // in answer.
      if (t->flags & kTrackDragging) t->Send(SCROLL_THUMB_MOVED, t->DragPosition(c));
      return 1;
    case MWM_LBUTTON_UP:
    case MWM_LBUTTON_UP_OUTSIDE:
      if (t->flags & kTrackDragging) {
        // Gives up the lock only if it is still held here, then returns it to the former holder.
        // Forget clears that pointer if the holder has gone.
        if (QueryMouseLockHolder() == t) t->UnlockMouseFocus();
        if (t->previousHolder) {
          MWin* prev = t->previousHolder;
          t->previousHolder = nullptr;
          prev->LockMouseFocus();
        }
        t->flags &= ~kTrackDragging;
        t->Invalidate();
        // Comes last, when the drag state is already cleared, because the receiver may delete the
        // track.
        t->Send(SCROLL_THUMB_RELEASED, t->DragPosition(c));
      }
      return 1;
    default:
      return 0;
  }
}

// Starts at the node it is called on, so it must be called on the head to reach the whole list.
void ScrollListener::Broadcast(u32 message, WinParam p1, WinParam p2) {
  for (ListNode* n = this; n;) {
    ListNode* next = n->next;  // the listener may be deleted by its callback
    MWin* w = static_cast<ScrollListener*>(n)->window;
    if (w && w->callback) w->callback(w, message, p1, p2);
    n = next;
  }
}

ScrollBar::ScrollBar(MWin* parentWindow, SpriteManager* sprites, u16 id) : MWin(parentWindow) {
  hotSpot.id = id;
  spriteManager = sprites;
  backgroundMode = kBackFill;
  backgroundColor = palette::kSystemLightBlue;
  foregroundColor = palette::kSystemRed;
  paint = &ScrollBar::Paint;
  callback = &ScrollBar::Callback;
  // Callback tells the arrows apart by these ids, 0 being the one that scrolls back. The children
  // must exist before the colour setters below, which use them unchecked.
  arrow0 = new Button(this, sprites, 0);
  arrow1 = new Button(this, sprites, 1);
  track = new ScrollTrack(this, sprites, 2);
  SetColors(0, 0, 0, 0);
  SetTextColors(0, 0, 0, 0);
}

ScrollBar::~ScrollBar() {
  // Forget has nulled a child that went earlier, and deleting null does nothing.
  delete arrow0;
  delete arrow1;
  delete track;
  ClearListeners();
}

void ScrollBar::ClearListeners() {
  DeleteList(listeners);
  listeners = nullptr;
}

void ScrollBar::Forget(MWin* gone) {
  if (gone == arrow0) arrow0 = nullptr;
  if (gone == arrow1) arrow1 = nullptr;
  if (gone == track) track = nullptr;
  ListNode* n = listeners;
  while (n) {
    ListNode* next = n->next;
    if (static_cast<ScrollListener*>(n)->window == gone) {
      // The head is passed by address so that it can change when the first node goes. The loop
      // carries on because a window may be listed more than once.
      n->UnlinkFrom(&listeners);
      delete n;
    }
    n = next;
  }
}

// Puts an arrow at each end and gives the track the rest: 200 by 16 with an arrow length of 16
// puts the second arrow at 184 and a track of 168 at 16.
void ScrollBar::SetSize(i16 w, i16 h) {
  MWin::SetSize(w, h);
  const i16 l = static_cast<i16>(arrowLength);
  if (w > h) {
    flags = (flags | kScrollHorizontal) & ~kScrollVertical;
    arrow0->SetPosition(0, 0);
    arrow0->SetSize(l, h);
    arrow1->SetPosition(static_cast<i16>(w - l), 0);
    arrow1->SetSize(l, h);
    track->SetSize(static_cast<i16>(w - 2 * l), h);
    track->SetPosition(l, 0);
  } else {
    flags = (flags | kScrollVertical) & ~kScrollHorizontal;
    arrow0->SetPosition(0, 0);
    arrow0->SetSize(w, l);
    arrow1->SetPosition(0, static_cast<i16>(h - l));
    arrow1->SetSize(w, l);
    track->SetSize(w, static_cast<i16>(h - 2 * l));
    track->SetPosition(0, l);
  }
}

void ScrollBar::SetSprites(u8 book, u16 a0Up, u16 a0Down, u16 a1Up, u16 a1Down, u16 thumb) {
  arrow0->SetSprites(book, a0Up, a0Down);
  arrow1->SetSprites(book, a1Up, a1Down);
  // A thumb of 0 leaves the present thumb as it is.
  if (thumb != 0) track->SetThumbSprite(book, thumb);
  u16 w = 0xFFFF, h = 0xFFFF;
  if (spriteManager) spriteManager->QuerySpriteInfo(book, a0Up, &w, &h, nullptr, nullptr);
  if (w != 0xFFFF) arrowLength = (flags & kScrollHorizontal) ? w : h;
  // Lays the parts out again, since the arrow length may have changed.
  SetSize(width, height);
  Invalidate();
}

// Clears the track's segments and its thumb sprite, so call SetFrameColors and SetSprites
// afterwards.
void ScrollBar::SetColors(u8 light, u8 shadow, u8 face, u8 trackColour) {
  track->SetTrackColors(light, shadow, trackColour);
  track->SetThumbColors(face, light, shadow);
  arrow0->SetBevelColors(light, shadow, face);
  arrow1->SetBevelColors(light, shadow, face);
}

void ScrollBar::SetTextColors(u8 normal, u8 hover, u8 frame, u32 shadow) {
  track->SetOutlineColor(frame);
  for (Button* b : {arrow0, arrow1}) {
    b->SetTextColors(normal, hover, shadow);
    b->SetFrame(frame, 1);
  }
}

void ScrollBar::SetFrameColors(i32 p1, u8 c1, i32 p2, u8 c2, i32 p3, u8 c3, i32 p4, u8 c4) {
  track->SetFrameColors(p1, c1, p2, c2, p3, c3, p4, c4);
  Invalidate();
}

// The bar owns the node, not the window; ClearListeners and Forget delete it.
void ScrollBar::AddListener(MWin* window) {
  auto* node = new ScrollListener(window);
  node->AppendTo(&listeners);
}

void ScrollBar::Paint(MWin*) {}

void ScrollBar::Send(WinParam code, WinParam position) {
  const u32 message = MakeMessage(MWM_SCROLL, hotSpot.id);
  // A listener may delete the bar, so the owner is told only if the bar is still there.
  WatchScope self(this);
  if (listeners) static_cast<ScrollListener*>(listeners)->Broadcast(message, code, position);
  if (self.dead()) return;
  NotifyOwner(message, code, position);
}

u32 ScrollBar::Callback(void* window, u32 message, WinParam p1, WinParam p2) {
  auto* b = static_cast<ScrollBar*>(window);
  switch (MessageType(message)) {
    case MWM_BUTTON_CLICKED: {
      u32 code = MessageId(message) == 0 ? SCROLL_LINE_UP : SCROLL_LINE_DOWN;
      // The horizontal line codes lie four above the vertical ones, so the order of the scroll
      // constants matters here.
      if (b->flags & kScrollHorizontal) code += 4;
      b->Send(code, 0);
      return 1;
    }
    case MWM_SCROLL:
      b->Send(p1, p2);
      return 1;
    default:
      return 0;
  }
}
