// The setup record of each player slot, kept by the Core (its table,
// PlayerSlots, is the host's: server/core_links.h) and copied to every
// client. Wire and saved form: kPlayerSlotSize bytes in field order.
#pragma once

#include "base/bytes.h"
#include "world/world.h"

// PlayerSlotFlags
namespace PlayerSlotFlag {
constexpr u8 kActive = 0x01;
constexpr u8 kReady = 0x02;
constexpr u8 kComputer = 0x20;
constexpr u8 kClosed = 0x40;
}  // namespace PlayerSlotFlag

constexpr u8 kSpecialisationUnset = 4;
constexpr u8 kColourUnset = 255;

struct PlayerSlot {
  u8 lead = 0;  // copied as received, not interpreted by the Core
  char companyName[kNameSize] = {};
  u8 specialisation = kSpecialisationUnset;  // 0 production, 1 marketing, 2 engineering
  u8 colour = kColourUnset;                  // 0..7
  u8 flags = 0;                              // PlayerSlotFlags

  void Write(ByteWriter& w) const;
  bool Read(ByteReader& r);
  bool operator==(const PlayerSlot&) const = default;
};
constexpr std::size_t kPlayerSlotSize = 1 + kNameSize + 3;
static_assert(kPlayerSlotSize == 36);

// Empties the name, specialisation unset, colour unset, flags 0 (the first
// byte is left as it is).
void ClearPlayerSlot(PlayerSlot* slot);
