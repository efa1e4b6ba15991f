// The scroll bar: two arrow buttons and a track with a thumb, laid out by the
// bar's shape (wider than high: horizontal). Neither scrolls anything: the bar
// turns arrow clicks and the track's page and drag events into MWM_SCROLL
// messages for its listeners and then its owner; a listener moves its content
// and sets the bar's position back.
#pragma once

#include "controls/button.h"
#include "options/list_node.h"

constexpr u32 kScrollHorizontal = 0x40000;
constexpr u32 kScrollVertical = 0x80000;
constexpr u32 kTrackThumbSprite = 0x200000;
constexpr u32 kTrackDragging = 0x400000;
constexpr u32 kTrackDisabled = 0x800000;

class ScrollTrack : public MWin {
 public:
  ScrollTrack(MWin* parent, SpriteManager* sprites, u16 id);

  void SetSize(i16 w, i16 h) override;
  void SetThumbLength(u16 n);
  void SetThumbSprite(u8 book, u16 sprite);
  void SetThumbColors(u8 face, u8 light, u8 shadow);
  void SetTrackColors(u8 light, u8 shadow, u8 track);
  void SetOutlineColor(u32 colour) { outlineColor = colour; }
  void SetFrameColors(i32 p1, u8 c1, i32 p2, u8 c2, i32 p3, u8 c3, i32 p4, u8 c4);
  void SetCount(u32 n);
  void SetPos(u32 p);
  // The position a drag at coordinate c along the track stands for.
  u32 DragPosition(i32 c) const;

  u32 count() const { return count_; }
  u32 position() const { return position_; }
  u32 thumbOffset() const { return thumbOffset_; }
  u16 trackLength() const { return trackLength_; }
  u16 thumbLength() const { return thumbLength_; }

  static void Paint(MWin* window);
  static u32 Callback(void* window, u32 message, WinParam p1, WinParam p2);

  u8 trackColor = 0;
  u32 outlineColor = 0;
  u8 thumbFace = 10, thumbLight = 0, thumbShadow = 0;
  i32 segmentEnd[4] = {-1, -1, -1, -1};
  u16 segmentColor[4] = {0, 0, 0, 0};
  u8 thumbBook = 0;
  u16 thumbSprite = 0;
  MWin* previousHolder = nullptr;

 protected:
  void Forget(MWin* gone) override {
    if (previousHolder == gone) previousHolder = nullptr;
  }

 private:
  void UpdateOffset();
  void Send(u32 code, u32 position);

  u16 trackId_ = 0;
  u16 trackLength_ = 0;
  u16 thumbLength_ = 20;
  u32 count_ = 0;
  u32 position_ = 0;
  u32 thumbOffset_ = 0;
};

class ScrollListener : public ListNode {
 public:
  explicit ScrollListener(MWin* w) : window(w) {}
  void Broadcast(u32 message, WinParam p1, WinParam p2);
  MWin* window;
};

class ScrollBar : public MWin {
 public:
  ScrollBar(MWin* parent, SpriteManager* sprites, u16 id);
  ~ScrollBar() override;

  void SetSize(i16 w, i16 h) override;
  void SetSprites(u8 book, u16 arrow0Up, u16 arrow0Down, u16 arrow1Up, u16 arrow1Down, u16 thumb);
  void SetColors(u8 light, u8 shadow, u8 face, u8 track);
  void SetTextColors(u8 normal, u8 hover, u8 frame, u32 shadow);
  void SetCount(u32 n) { track->SetCount(n); }
  void SetPos(u32 p) { track->SetPos(p); }
  void SetFrameColors(i32 p1, u8 c1, i32 p2, u8 c2, i32 p3, u8 c3, i32 p4, u8 c4);
  void AddListener(MWin* window);
  void ClearListeners();

  static void Paint(MWin* window);
  static u32 Callback(void* window, u32 message, WinParam p1, WinParam p2);

  Button* arrow0 = nullptr;
  Button* arrow1 = nullptr;
  ScrollTrack* track = nullptr;
  u16 arrowLength = 10;
  ListNode* listeners = nullptr;

 protected:
  void Forget(MWin* gone) override;

 private:
  void Send(WinParam code, WinParam position);
};
