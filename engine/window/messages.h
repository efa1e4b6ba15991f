// Window message types (the high word of a message; the low word is a window
// id) and the scroll codes carried by MWM_SCROLL.
#pragma once

#include "base/types.h"

// Packs a notification into the single u32 that window callbacks receive: MakeMessage joins type
// and id, MessageType and MessageId split them again. Numeric order matters, since DispatchMouse
// picks out mouse input by a range check on the type.
enum MWinMessageType : u16 {
  MWM_MOUSE_ENTER = 0x8001,
  MWM_MOUSE_LEAVE = 0x8002,
  MWM_MOUSE_MOVE = 0x8004,
  MWM_MOUSE_MOVE_OUTSIDE = 0x8005,
  MWM_LBUTTON_CLICK = 0x8006,
  MWM_LBUTTON_DBLCLK = 0x8008,
  MWM_RBUTTON_CLICK = 0x800A,
  MWM_RBUTTON_DBLCLK = 0x800C,
  MWM_LBUTTON_UP = 0x800E,
  MWM_LBUTTON_UP_OUTSIDE = 0x800F,
  MWM_RBUTTON_UP = 0x8010,
  MWM_LBUTTON_DOWN = 0x8012,
  MWM_RBUTTON_DOWN = 0x8014,
  MWM_BUTTON_CLICKED = 0x8020,
  MWM_CHAR = 0x8022,
  MWM_SCROLL = 0x8023,
  MWM_EDIT_ENTER = 0x802C,
  MWM_EDIT_CHANGED = 0x802D,
  MWM_LIST_SELECT = 0x802E,
  MWM_LIST_DBLCLK = 0x802F,
  MWM_FOCUS_GAINED = 0x8030,
  MWM_FOCUS_LOST = 0x8031,
  MWM_KEY_UP = 0x8032,
  MWM_KEY_DOWN = 0x8033,
  MWM_LABEL_CLICKED = 0x8036,
  MWM_SCROLL_TICK = 0x8037,
  MWM_TEXT_SELECTED = 0x8100,
  MWM_FILE_ACCEPTED = 0x8201,
  MWM_NAME_ACCEPTED = 0x8202,
  MWM_FILE_DIALOG_CLOSED = 0x8204,
  MWM_NAME_DIALOG_CLOSED = 0x8205,
};

// Both ends are inclusive. Enter and leave (0x8001, 0x8002) lie below, so DispatchMouse neither
// hit-tests them nor redirects them to the lock holder.
constexpr u16 kFirstMouseType = 0x8004;
constexpr u16 kLastMouseType = 0x8015;

inline u16 MessageType(u32 message) {
  return static_cast<u16>(message >> 16);
}
inline u16 MessageId(u32 message) {
  return static_cast<u16>(message & 0xFFFF);
}
// Widening before the shift avoids signed overflow; MWM_MOUSE_LEAVE with id 5 gives 0x80020005.
inline u32 MakeMessage(u16 type, u16 id) {
  return (static_cast<u32>(type) << 16) | id;
}

// These values sit in gaps of MWinMessageType, so no scroll code equals a message type.
enum ScrollCode : u32 {
  SCROLL_LINE_UP = 0x8024,
  SCROLL_LINE_DOWN = 0x8025,
  SCROLL_PAGE_UP = 0x8026,
  SCROLL_PAGE_DOWN = 0x8027,
  SCROLL_LINE_LEFT = 0x8028,
  SCROLL_LINE_RIGHT = 0x8029,
  SCROLL_PAGE_LEFT = 0x802A,
  SCROLL_PAGE_RIGHT = 0x802B,
  SCROLL_THUMB_MOVED = 0x8034,
  SCROLL_THUMB_RELEASED = 0x8035,
};
