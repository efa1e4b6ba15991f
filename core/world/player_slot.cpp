/*
 * Writes and reads a player's setup record in one shared field order, and resets a slot to its
 * unset state while keeping its lead byte.
 */
#include "world/player_slot.h"

void PlayerSlot::Write(ByteWriter& w) const {
  w.U8(lead);
  w.Bytes(companyName, kNameSize);
  w.U8(specialisation);
  w.U8(colour);
  w.U8(flags);
}

bool PlayerSlot::Read(ByteReader& r) {
  lead = r.U8();
  ReadFixedString(r, companyName, kNameSize);
  specialisation = r.U8();
  colour = r.U8();
  flags = r.U8();
  return r.ok();
}

void ClearPlayerSlot(PlayerSlot* slot) {
  for (char& c : slot->companyName) c = '\0';
  slot->specialisation = kSpecialisationUnset;
  slot->colour = kColourUnset;
  slot->flags = 0;
}
