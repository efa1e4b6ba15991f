/*
 * Converts an announcement to and from its fixed 40-byte datagram; writer and reader must keep the
 * same field order.
 */
#include "ipx/lan_announce.h"

#include <cstring>

#include "base/bytes.h"

namespace lan {
namespace {
constexpr u8 kMagic[4] = {'V', 'L', 'A', 'N'};
}

static_assert(kAnnounceSize == 4 + 2 + 2 + kGameNameSize);

void WriteAnnouncement(const Announcement& a, u8 (&out)[kAnnounceSize]) {
  ByteWriter w(out, sizeof out);
  w.Bytes(kMagic, 4);
  w.U16(kAnnounceVersion);
  w.U16(a.port);
  // Stops at 31 characters at most, which leaves room for the closing NUL.
  std::size_t n = 0;
  while (n + 1 < kGameNameSize && a.name[n]) ++n;
  w.FixedString(std::string_view(a.name, n), kGameNameSize);
}

bool ReadAnnouncement(const u8* data, u32 size, Announcement* out) {
  if (size != kAnnounceSize) return false;
  ByteReader r(data, size);
  u8 magic[4];
  r.Bytes(magic, 4);
  u16 version = r.U16();
  u16 port = r.U16();
  char name[kGameNameSize];
  ReadFixedString(r, name, sizeof name);
  // Checked before out is touched, so a refused datagram leaves the caller's announcement as it
  // was.
  if (!r.ok() || std::memcmp(magic, kMagic, 4) != 0 || version != kAnnounceVersion || port == 0)
    return false;
  out->port = port;
  std::memcpy(out->name, name, sizeof name);
  return true;
}

}  // namespace lan
