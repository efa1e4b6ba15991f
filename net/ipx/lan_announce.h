// The LAN transport's announcement: a host sends it as a UDP datagram to the
// broadcast address now and then while it accepts players; joiners gather
// them into the game list.
//
//   0  u8[4]  "VLAN"
//   4  u16    version (1)
//   6  u16    TCP port of the game
//   8  char[32] game name, NUL-padded
#pragma once

#include "base/types.h"
#include "net/net_link.h"

namespace lan {

constexpr u32 kAnnounceSize = 40;
constexpr u16 kAnnounceVersion = 1;

struct Announcement {
  u16 port = 0;
  char name[kGameNameSize] = {};  // always NUL-terminated
};

// Writes the 40-byte datagram (the name cut to 31 characters).
void WriteAnnouncement(const Announcement& a, u8 (&out)[kAnnounceSize]);
// False for anything but a whole announcement of this version with a port.
bool ReadAnnouncement(const u8* data, u32 size, Announcement* out);

}  // namespace lan
