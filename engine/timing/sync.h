// The engine's wrappers over the operating system's synchronisation objects.
//
// MutexSem and EventSem keep a status: 0, or kCreateFailed when the object
// could not be created (it is then unusable: requests return at once, tests
// answer 0). The program runs on one thread; the mixer guards its lists with
// a MutexSem and the game uses EventSems as flags it posts, tests and resets.
#pragma once

#include "base/types.h"
#include "platform/sync.h"

constexpr StatusCode kSemCreateFailed = 1008;

// A recursive mutex, not owned when created.
class MutexSem {
 public:
  MutexSem();
  StatusCode status() const { return status_; }
  // Waits without a time limit.
  void Request();
  // 1 when the mutex was taken at once (also by its owner); 0 when another
  // thread holds it or the object is unusable.
  int RequestIfFree();
  void Release();
  // 1 when the mutex cannot be taken at once; otherwise takes and releases
  // it and returns 0 (so the owning thread gets 0).
  int IsOwned();

 private:
  platform::RecursiveMutex mutex_;
  StatusCode status_ = 0;
};

// A manual-reset event, not posted when created: a post stays until Reset.
class EventSem {
 public:
  EventSem();
  StatusCode status() const { return status_; }
  void Post();
  void Reset();
  // 1 when the event is (or becomes) posted within the time, 0 on time-out.
  int WaitOn(u32 milliseconds);
  // Waits without a time limit.
  void WaitOn();
  // 1 when a wait of 0 ms succeeds, else 0.
  int IsPosted();

 private:
  platform::ManualEvent event_;
  StatusCode status_ = 0;
};

// A thread started at construction. It is never stopped from outside;
// destroying the object lets a running routine go on alone.
class Thread {
 public:
  using Routine = u32 (*)(void* parameter);
  // The stack size 0 takes the system's default. id() is 0 when the thread
  // could not be started.
  Thread(Routine routine, void* parameter, u32 stackSize);
  u64 id() const { return thread_.id(); }
  // Waits for the routine to end, without a time limit.
  void Wait();

 private:
  platform::Thread thread_;
};

// Gives up the rest of the time slice.
void GiveupThreadTime();
