/*
 * Covers the driven and system clocks, then the recursive mutex, the manual event and threads. The
 * clock tests switch a process-wide mode and leave it driven. The sync tests pass a context or
 * event to a second thread and use Wait to order what each side sees.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/sync.h"
#include "platform/time.h"

namespace {

TEST(Time, DrivenClockMovesOnlyWhenAdvanced) {
  platform::UseDrivenClock(true);
  platform::UseDrivenClock(false);
  // Switching off and on again restarts the counter at zero, whatever an earlier test left.
  platform::UseDrivenClock(true);
  EXPECT_EQ(platform::PerformanceCounter(), 0u);
  EXPECT_EQ(platform::PerformanceFrequency(), 1000000u);
  EXPECT_EQ(platform::TickCountMs(), 0u);
  std::int64_t wall = platform::WallClockSeconds();
  platform::YieldThread();
  EXPECT_EQ(platform::PerformanceCounter(), 0u);

  platform::AdvanceClock(1500000);
  EXPECT_EQ(platform::PerformanceCounter(), 1500000u);
  EXPECT_EQ(platform::TickCountMs(), 1500u);
  // The wall clock reports whole seconds, so 1.5 s shows as one.
  EXPECT_EQ(platform::WallClockSeconds(), wall + 1);
  platform::SetDrivenWallClock(12345);
  EXPECT_EQ(platform::WallClockSeconds(), 12345);
  platform::AdvanceClock(1000000);
  EXPECT_EQ(platform::WallClockSeconds(), 12346);

  // The millisecond tick wraps at 2^32.
  platform::AdvanceClock((std::uint64_t{1} << 32) * 1000 - 2500000);
  EXPECT_EQ(platform::TickCountMs(), 0u);
}

TEST(Time, SystemClockIsMonotonic) {
  platform::UseDrivenClock(false);
  EXPECT_FALSE(platform::IsClockDriven());
  EXPECT_GT(platform::PerformanceFrequency(), 0u);
  std::uint64_t a = platform::PerformanceCounter();
  platform::YieldThread();
  EXPECT_GE(platform::PerformanceCounter(), a);
  EXPECT_GT(platform::WallClockSeconds(), 1600000000);
  platform::UseDrivenClock(true);
}

TEST(Sync, RecursiveMutexTryLockAcrossThreads) {
  platform::RecursiveMutex m;
  ASSERT_TRUE(m.ok());
  m.Lock();
  EXPECT_TRUE(m.TryLock());  // again by the owner
  struct Ctx {
    platform::RecursiveMutex* m;
    bool got;
  } ctx{&m, true};
  platform::Thread t;
  ASSERT_TRUE(t.Start(
      [](void* p) -> std::uint32_t {
        auto* c = static_cast<Ctx*>(p);
        c->got = c->m->TryLock();
        if (c->got) c->m->Unlock();
        return 7;
      },
      &ctx, 0));
  // An object that already holds a thread refuses to start another.
  EXPECT_FALSE(t.Start([](void*) -> std::uint32_t { return 0; }, nullptr, 0));
  EXPECT_EQ(t.Wait(), 7u);
  // The first Wait took the result; with no thread left to wait for, the second returns 0.
  EXPECT_EQ(t.Wait(), 0u);
  EXPECT_FALSE(ctx.got);
  m.Unlock();
  // Two unlocks match Lock and the owner's TryLock. After only one, the mutex would still be held
  // and the second thread would fail as well.
  m.Unlock();

  platform::Thread t2;
  ASSERT_TRUE(t2.Start(
      [](void* p) -> std::uint32_t {
        auto* c = static_cast<Ctx*>(p);
        c->got = c->m->TryLock();
        if (c->got) c->m->Unlock();
        return 0;
      },
      &ctx, 64 * 1024));
  t2.Wait();
  EXPECT_TRUE(ctx.got);
}

TEST(Sync, ManualEventStaysSetUntilReset) {
  platform::ManualEvent e;
  ASSERT_TRUE(e.ok());
  EXPECT_FALSE(e.IsSet());
  EXPECT_FALSE(e.Wait(0));
  EXPECT_FALSE(e.Wait(5));
  e.Set();
  EXPECT_TRUE(e.Wait(0));
  EXPECT_TRUE(e.Wait(1000));
  EXPECT_TRUE(e.IsSet());
  e.Wait();
  e.Reset();
  EXPECT_FALSE(e.IsSet());

  // A wait without limit returns once another thread sets the event.
  platform::Thread t;
  ASSERT_TRUE(t.Start(
      [](void* p) -> std::uint32_t {
        static_cast<platform::ManualEvent*>(p)->Set();
        return 0;
      },
      &e, 0));
  e.Wait();
  EXPECT_TRUE(e.IsSet());
  t.Wait();
}

TEST(Sync, ThreadOutlivingItsObjectRunsToTheEnd) {
  // Static, because the thread may still use both after the block that started it has ended.
  static std::atomic<int> done{0};
  static platform::ManualEvent go;
  {
    platform::Thread t;
    ASSERT_TRUE(t.Start(
        [](void*) -> std::uint32_t {
          go.Wait();
          done = 1;
          return 0;
        },
        nullptr, 0));
  }
  // Set only after the Thread object is gone, so the thread is sure to outlive it.
  go.Set();
  // Waiting 1 ms on a fresh event that nobody sets is a plain sleep, here for about ten seconds at
  // most.
  for (int i = 0; i < 10000 && done == 0; ++i) platform::ManualEvent().Wait(1);
  EXPECT_EQ(done, 1);
}

}  // namespace
