/*
 * Forwards to the platform's mutex, event and thread objects; each semaphore's status is set once,
 * at construction, and the platform's yes/no results become 1 or 0.
 */
#include "timing/sync.h"

#include "platform/time.h"

MutexSem::MutexSem() : status_(mutex_.ok() ? 0 : kSemCreateFailed) {}

void MutexSem::Request() {
  mutex_.Lock();
}

int MutexSem::RequestIfFree() {
  return mutex_.TryLock() ? 1 : 0;
}

void MutexSem::Release() {
  mutex_.Unlock();
}

int MutexSem::IsOwned() {
  // A failed TryLock below is read as owned, so an unusable mutex has to be caught first to answer
  // 0.
  if (!mutex_.ok()) return 0;
  if (!mutex_.TryLock()) return 1;
  mutex_.Unlock();
  return 0;
}

EventSem::EventSem() : status_(event_.ok() ? 0 : kSemCreateFailed) {}

void EventSem::Post() {
  event_.Set();
}

void EventSem::Reset() {
  event_.Reset();
}

int EventSem::WaitOn(u32 milliseconds) {
  return event_.Wait(milliseconds) ? 1 : 0;
}

void EventSem::WaitOn() {
  event_.Wait();
}

int EventSem::IsPosted() {
  return event_.Wait(0) ? 1 : 0;
}

Thread::Thread(Routine routine, void* parameter, u32 stackSize) {
  thread_.Start(routine, parameter, stackSize);
}

void Thread::Wait() {
  thread_.Wait();
}

void GiveupThreadTime() {
  platform::YieldThread();
}
