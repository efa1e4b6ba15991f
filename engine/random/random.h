// Random numbers.
//
// The world draws from one shared generator, so a game replays exactly from
// its seed: state = state x 214013 + 2531011 (mod 2^32), each draw
// (state >> 16) & 0x7FFF. The game seeds it only through SeedSharedRandom,
// at game initialisation, at Core initialisation and before the regions'
// preferences are drawn; a loaded game puts back the state it was saved
// with (Restore). Draws that never reach the world (which click
// sound plays) use the cosmetic generator, so they cannot shift the world's
// sequence.
#pragma once

#include <optional>

#include "base/types.h"

class RandomGenerator {
 public:
  static constexpr u32 kMax = 0x7FFF;

  explicit RandomGenerator(u32 seed = 1) : state_(seed) {}

  void Seed(u32 seed) {
    state_ = seed;
    draws_ = 0;
  }
  u32 state() const { return state_; }
  // Where a saved game left the generator: it draws on from there.
  void Restore(u32 state, u64 draws) {
    state_ = state;
    draws_ = draws;
  }
  // Draws since the last seeding; a replay names where two runs parted.
  u64 draws() const { return draws_; }

  // 0 to 32767.
  u32 Next() {
    state_ = state_ * 214013u + 2531011u;
    ++draws_;
    return (state_ >> 16) & kMax;
  }
  // A draw reduced modulo n; 0 when n is 0.
  u32 Below(u32 n) { return n ? Next() % n : 0; }

 private:
  u32 state_;
  u64 draws_ = 0;
};

// The world's generator.
RandomGenerator& SharedRandom();
// The generator of draws that only change what the player sees or hears.
RandomGenerator& CosmeticRandom();

// Seeds the shared generator with the low 16 bits of the wall clock's
// seconds, or with the fixed seed when one is set.
void SeedSharedRandom();
// Makes every later SeedSharedRandom use `seed` (a test replaying a game);
// nullopt returns to the clock.
void FixSharedRandomSeed(std::optional<u32> seed);
