// The engine's key codes. Characters travel as their byte (below 0x100);
// keys without a character as the codes below. A key message's first
// parameter is (modifiers << 16) | (modifiers & kKeyCtrl) | code.
#pragma once

#include "base/types.h"

using KeyCode = u16;
constexpr KeyCode KEY_ESCAPE = 0x100;
constexpr KeyCode KEY_BACKSPACE = 0x101;
constexpr KeyCode KEY_TAB = 0x102;
constexpr KeyCode KEY_PAUSE = 0x104;
constexpr KeyCode KEY_PAGEUP = 0x105;
constexpr KeyCode KEY_PAGEDOWN = 0x106;
constexpr KeyCode KEY_END = 0x107;
constexpr KeyCode KEY_HOME = 0x108;
constexpr KeyCode KEY_LEFT = 0x109;
constexpr KeyCode KEY_UP = 0x10A;
constexpr KeyCode KEY_RIGHT = 0x10B;
constexpr KeyCode KEY_DOWN = 0x10C;
constexpr KeyCode KEY_INSERT = 0x10D;
constexpr KeyCode KEY_DELETE = 0x10E;
constexpr KeyCode KEY_ENTER = 0x10F;
constexpr KeyCode KEY_F1 = 0x110;
constexpr KeyCode KEY_F12 = 0x11B;
constexpr KeyCode KEY_NONE = 0x1FF;

constexpr u16 kKeyCtrl = 0x4000;
constexpr u16 kKeyShift = 0x8000;

inline u32 KeyParam(u16 code, u16 modifiers) {
  return (static_cast<u32>(modifiers) << 16) | (modifiers & kKeyCtrl) | code;
}
