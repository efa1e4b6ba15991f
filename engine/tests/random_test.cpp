#include "random/random.h"

#include <gtest/gtest.h>

#include "platform/time.h"
#include "testing/engine_reset.h"

namespace {

TEST(Random, KnownSequence) {
  // The first draws from seed 1 and seed 0 of this generator.
  RandomGenerator r;
  EXPECT_EQ(r.Next(), 41u);
  EXPECT_EQ(r.Next(), 18467u);
  EXPECT_EQ(r.Next(), 6334u);
  r.Seed(0);
  EXPECT_EQ(r.Next(), 38u);
  EXPECT_EQ(r.state(), 2531011u);
  // The state wraps modulo 2^32 and draws stay 15 bits.
  r.Seed(0xFFFFFFFFu);
  for (int i = 0; i < 1000; ++i) EXPECT_LE(r.Next(), RandomGenerator::kMax);
  EXPECT_EQ(r.Below(0), 0u);
  r.Seed(1);
  EXPECT_EQ(r.Below(10), 1u);  // 41 % 10
}

TEST(Random, SeedingFromTheClockOrAFixedSeed) {
  ResetEngineForTests();
  platform::UseDrivenClock(true);
  platform::SetDrivenWallClock(0x12345678);
  FixSharedRandomSeed(std::nullopt);
  SeedSharedRandom();
  EXPECT_EQ(SharedRandom().state(), 0x5678u);

  FixSharedRandomSeed(7);
  SeedSharedRandom();
  u32 a = SharedRandom().Next();
  CosmeticRandom().Next();  // cosmetic draws leave the world's sequence alone
  u32 b = SharedRandom().Next();
  SeedSharedRandom();
  EXPECT_EQ(SharedRandom().Next(), a);
  EXPECT_EQ(SharedRandom().Next(), b);
  FixSharedRandomSeed(std::nullopt);
}

}  // namespace
