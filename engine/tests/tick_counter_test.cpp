/*
 * Checks the tick counter, and then the event, mutex and thread wrappers, against numbers that can
 * be worked out by hand. The fixture switches the platform to a driven clock, so tick time moves
 * by the amounts a test passes to AdvanceClock. The usual order is Start, choose a rate, advance
 * the clock, Update, then read the result: ticks appear in Update, not when the clock moves. The
 * expected counts fit a first tick due at the moment of starting and each later one a period on,
 * given once the clock is past its due time.
 */
#include "timing/tick_counter.h"

#include <gtest/gtest.h>

#include "platform/time.h"
#include "timing/sync.h"

namespace {

// Every test runs on the driven clock: 1,000,000 counts per second.
class TickCounterTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::UseDrivenClock(true); }
};

TEST_F(TickCounterTest, StallGivesEveryMissedTickAtOnce) {
  TickCounter t(1);
  t.Start();
  t.SetTickEvent(0);
  t.SetTickRate(18);
  // The period is a whole number of counts: 1000000 / 18 gives 55555, the fraction dropped.
  EXPECT_EQ(t.period(), 1000000u / 18);
  EXPECT_EQ(t.IsTickPending(), 0);
  // A stall of a second's worth of periods gives them all in one Update.
  platform::AdvanceClock(18 * t.period());
  t.Update();
  EXPECT_EQ(t.pending_ticks(), 18u);
  EXPECT_EQ(t.IsTickPending(), 1);
  // Asking does not use the ticks up; they stay pending until ClearPendingTicks.
  EXPECT_EQ(t.IsTickPending(), 1);
  t.ClearPendingTicks();
  EXPECT_EQ(t.IsTickPending(), 0);

  // Within one period the second call gives nothing.
  platform::AdvanceClock(10);
  // The stall ended at count 999990, exactly where the next tick was due. Ten counts more put the
  // clock past it, so this Update gives one tick and the next gives none.
  t.Update();
  EXPECT_EQ(t.pending_ticks(), 1u);
  platform::AdvanceClock(10);
  t.Update();
  EXPECT_EQ(t.pending_ticks(), 1u);
}

TEST_F(TickCounterTest, TimeToTheNextTickEndsWhereUpdateGivesIt) {
  TickCounter t(0);
  t.Start();
  EXPECT_EQ(t.MillisecondsToNextTick(), 0u);  // no rate: every Update gives one
  t.SetTickRate(18);
  platform::AdvanceClock(1);
  t.Update();
  t.ClearPendingTicks();
  // One count has passed of 55555, leaving 55554, or 55.554 ms. The answer is rounded up, so a
  // caller sleeping that long does not wake before the tick.
  const u32 ms = t.MillisecondsToNextTick();
  EXPECT_EQ(ms, 56u);
  platform::AdvanceClock((ms - 1) * 1000);
  t.Update();
  EXPECT_EQ(t.pending_ticks(), 0u);
  platform::AdvanceClock(1000);
  t.Update();
  EXPECT_EQ(t.pending_ticks(), 1u);
  platform::AdvanceClock(200000);  // behind: nothing to wait for
  EXPECT_EQ(t.MillisecondsToNextTick(), 0u);
}

TEST_F(TickCounterTest, PeriodZeroGivesOneTickPerUpdate) {
  TickCounter t(0);
  EXPECT_EQ(t.rate(), 30u);
  t.Start();
  for (int i = 0; i < 3; ++i) t.Update();  // the clock does not move at all
  EXPECT_EQ(t.pending_ticks(), 3u);
  // Setting a rate drops what was pending: the three ticks above are gone, and the count after the
  // next Update is 1, not 4.
  t.SetTickRate(0);  // refused rate: one tick per Update as well
  t.Update();
  EXPECT_EQ(t.pending_ticks(), 1u);
  t.SetSecondsPerTick(0.25f);
  EXPECT_EQ(t.period(), 250000u);
  EXPECT_EQ(t.rate(), 0u);
  platform::AdvanceClock(500001);
  t.Update();
  EXPECT_EQ(t.pending_ticks(), 3u);
}

TEST_F(TickCounterTest, EventModePostsOnceAndSwitchingKeepsState) {
  TickCounter t(1);
  t.Start();
  t.SetTickRate(10);
  ASSERT_NE(t.tick_event(), nullptr);
  EXPECT_FALSE(t.count_mode());
  platform::AdvanceClock(350000);
  t.Update();
  EXPECT_EQ(t.IsTickPending(), 1);
  EXPECT_EQ(t.tick_event()->WaitOn(0), 1);
  t.ClearPendingTicks();
  EXPECT_EQ(t.IsTickPending(), 0);

  t.SetTickEvent(0);
  EXPECT_EQ(t.tick_event(), nullptr);
  EXPECT_EQ(t.period(), 100000u);
  platform::AdvanceClock(100000);
  t.Update();
  EXPECT_EQ(t.pending_ticks(), 1u);
  t.SetTickEvent(1);
  EXPECT_EQ(t.IsTickPending(), 0);  // a fresh event, not posted
  t.SetTickEvent(1);
  EXPECT_EQ(t.pending_ticks(), 1u);
}

TEST_F(TickCounterTest, SystemTickCountsFromStart) {
  TickCounter t(0);
  platform::AdvanceClock(5000000);
  t.Start();
  platform::AdvanceClock(1234000);
  EXPECT_EQ(t.QuerySystemTick(), 1234u);
}

TEST_F(TickCounterTest, CalibrationTakesStartThenHundredFiftyCalls) {
  TickCounter t(0);
  t.Start();
  t.CheckTickCountdown(0);  // no calibration running: nothing
  EXPECT_EQ(t.rate(), 30u);

  platform::AdvanceClock(2000);
  t.StartTickRateSetCountdown();
  t.CheckTickCountdown(0);  // takes the start: 2 ms since Start
  // The last of the 150 calls sets the rate from the time they span: (6002 - 2) / 150 = 40.
  for (int i = 0; i < 149; ++i) t.CheckTickCountdown(2 + 150 * 40);
  EXPECT_EQ(t.calibration_countdown(), 1u);
  t.CheckTickCountdown(2 + 150 * 40);
  EXPECT_EQ(t.rate(), 40u);
  EXPECT_EQ(t.period(), 1000000u / 40);

  t.StartTickRateSetCountdown();
  for (int i = 0; i < 151; ++i) t.CheckTickCountdown(2 + 150 * 5);
  EXPECT_EQ(t.rate(), 30u);  // below 30 is raised to 30

  t.StartTickRateSetCountdown();
  t.CheckTickCountdown(0);
  t.CancelTickRateSetCountdown();
  // Had the calibration still been running, these times would have given a rate far above 30.
  for (int i = 0; i < 200; ++i) t.CheckTickCountdown(100000);
  EXPECT_EQ(t.rate(), 30u);
}

TEST(Semaphores, EventAndMutexWrappers) {
  EventSem e;
  EXPECT_EQ(e.status(), 0);
  EXPECT_EQ(e.WaitOn(0), 0);
  EXPECT_EQ(e.IsPosted(), 0);
  e.Post();
  EXPECT_EQ(e.WaitOn(0), 1);
  EXPECT_EQ(e.IsPosted(), 1);  // manual reset: still posted
  e.WaitOn();
  e.Reset();
  EXPECT_EQ(e.IsPosted(), 0);

  MutexSem m;
  EXPECT_EQ(m.status(), 0);
  EXPECT_EQ(m.IsOwned(), 0);
  m.Request();
  EXPECT_EQ(m.RequestIfFree(), 1);  // recursive for its owner
  EXPECT_EQ(m.IsOwned(), 0);
  struct Ctx {
    MutexSem* m;
    // Neither field starts at a value the thread can store, so a thread that never ran would show.
    int free, owned;
  } ctx{&m, -1, -1};
  Thread t(
      [](void* p) -> u32 {
        auto* c = static_cast<Ctx*>(p);
        c->free = c->m->RequestIfFree();
        c->owned = c->m->IsOwned();
        return 0;
      },
      &ctx, 0);
  ASSERT_NE(t.id(), 0u);
  t.Wait();
  EXPECT_EQ(ctx.free, 0);
  EXPECT_EQ(ctx.owned, 1);
  // The mutex was taken twice by this thread, so it needs two releases.
  m.Release();
  m.Release();
  GiveupThreadTime();
}

}  // namespace
