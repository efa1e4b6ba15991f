// The running world the card fuzzer plays in: four companies on a chain of
// six regions, each with an office, a sales executive and a campaign, full
// resources, and links that swallow what the Core sends.
//
// Input: records of 12 bytes: u8 op (low two bits: 0 play, 1 discard, 2 a
// week of effects, 3 the card as a world event), u8 slot, u8 hand slot,
// u8 card id (taken modulo 84), u32 target a, u32 target b.
#pragma once

#include <cstring>

#include "base/bytes.h"

constexpr std::size_t kCardRecordSize = 12;

inline void WriteCardRecord(ByteWriter& w, u8 op, u8 slot, u8 hand, u8 card, u32 a, u32 b) {
  w.U8(op);
  w.U8(slot);
  w.U8(hand);
  w.U8(card);
  w.U32(a);
  w.U32(b);
}
