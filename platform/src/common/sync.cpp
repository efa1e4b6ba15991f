/*
 * Wraps pthread primitives as a recursive lock, a manual-reset event and a joinable thread. The
 * lock and the event allocate their state without throwing and test ok_ before touching the
 * pthread objects, so after a failed setup their calls do nothing or return false. A started
 * thread shares its heap state with the routine it runs, and an atomic count decides which side
 * frees it.
 */
#include "platform/sync.h"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <new>

namespace platform {

struct RecursiveMutex::State {
  pthread_mutex_t mutex;
};

RecursiveMutex::RecursiveMutex() {
  state_ = new (std::nothrow) State;
  if (!state_) return;
  pthread_mutexattr_t attr;
  if (pthread_mutexattr_init(&attr) != 0) return;
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  ok_ = pthread_mutex_init(&state_->mutex, &attr) == 0;
  pthread_mutexattr_destroy(&attr);
}

RecursiveMutex::~RecursiveMutex() {
  if (ok_) pthread_mutex_destroy(&state_->mutex);
  delete state_;
}

void RecursiveMutex::Lock() {
  if (ok_) pthread_mutex_lock(&state_->mutex);
}

bool RecursiveMutex::TryLock() {
  // False means either that another thread holds the lock or that setup failed.
  return ok_ && pthread_mutex_trylock(&state_->mutex) == 0;
}

void RecursiveMutex::Unlock() {
  if (ok_) pthread_mutex_unlock(&state_->mutex);
}

struct ManualEvent::State {
  pthread_mutex_t mutex;
  pthread_cond_t cond;
  bool set = false;
};

ManualEvent::ManualEvent() {
  state_ = new (std::nothrow) State;
  if (!state_) return;
  if (pthread_mutex_init(&state_->mutex, nullptr) != 0) return;
  pthread_condattr_t attr;
  if (pthread_condattr_init(&attr) != 0) {
    pthread_mutex_destroy(&state_->mutex);
    return;
  }
  // Wait builds its deadline from CLOCK_MONOTONIC, so the condition must use the same clock; the
  // default is the wall clock.
  pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  ok_ = pthread_cond_init(&state_->cond, &attr) == 0;
  pthread_condattr_destroy(&attr);
  // The destructor skips both objects when ok_ is false, so the mutex has to go here.
  if (!ok_) pthread_mutex_destroy(&state_->mutex);
}

ManualEvent::~ManualEvent() {
  if (ok_) {
    pthread_cond_destroy(&state_->cond);
    pthread_mutex_destroy(&state_->mutex);
  }
  delete state_;
}

void ManualEvent::Set() {
  if (!ok_) return;
  pthread_mutex_lock(&state_->mutex);
  state_->set = true;
  pthread_cond_broadcast(&state_->cond);
  pthread_mutex_unlock(&state_->mutex);
}

void ManualEvent::Reset() {
  if (!ok_) return;
  pthread_mutex_lock(&state_->mutex);
  state_->set = false;
  pthread_mutex_unlock(&state_->mutex);
}

bool ManualEvent::Wait(std::uint32_t milliseconds) {
  if (!ok_) return false;
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += milliseconds / 1000;
  // 1500 ms adds 1 s and 500000000 ns. On a start of 700000000 ns that makes 1200000000, which the
  // carry below turns into one more second and 200000000, since timedwait rejects a full second of
  // nanoseconds.
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  pthread_mutex_lock(&state_->mutex);
  // A wakeup proves nothing by itself: it may be spurious, or Reset may have run first. Only the
  // flag counts.
  while (!state_->set) {
    if (pthread_cond_timedwait(&state_->cond, &state_->mutex, &deadline) == ETIMEDOUT) break;
  }
  bool set = state_->set;
  pthread_mutex_unlock(&state_->mutex);
  return set;
}

void ManualEvent::Wait() {
  if (!ok_) return;
  pthread_mutex_lock(&state_->mutex);
  while (!state_->set) pthread_cond_wait(&state_->cond, &state_->mutex);
  pthread_mutex_unlock(&state_->mutex);
}

bool ManualEvent::IsSet() {
  return Wait(0);
}

// Owned jointly by the Thread and its routine; the last one to let go frees it.
struct Thread::State {
  Routine routine;
  void* parameter;
  std::uint32_t result = 0;
  pthread_t thread;
  std::atomic<int> owners{2};
};

Thread::~Thread() {
  if (!state_) return;
  // The routine may outlive this object; detaching lets the system reclaim the thread when it
  // ends.
  if (!joined_) pthread_detach(state_->thread);
  DropOwner(state_);
}

bool Thread::Start(Routine routine, void* parameter, std::uint32_t stack_size) {
  if (started_ || !routine) return false;
  State* s = new (std::nothrow) State;
  if (!s) return false;
  s->routine = routine;
  s->parameter = parameter;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    delete s;
    return false;
  }
  if (stack_size != 0) {
    // pthread_attr_setstacksize refuses sizes under the minimum, so small requests are raised to
    // it; zero keeps the default.
    std::size_t size = stack_size < PTHREAD_STACK_MIN ? PTHREAD_STACK_MIN : stack_size;
    pthread_attr_setstacksize(&attr, size);
  }
  int rc = pthread_create(&s->thread, &attr, &Thread::Entry, s);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    // No routine runs, so there is no second owner and the count is bypassed.
    delete s;
    return false;
  }
  state_ = s;
  started_ = true;
  static std::atomic<std::uint64_t> next_id{1};
  id_ = next_id++;
  return true;
}

std::uint32_t Thread::Wait() {
  if (!state_ || joined_) return 0;
  pthread_join(state_->thread, nullptr);
  // Joining twice is undefined, so later calls return 0.
  joined_ = true;
  return state_->result;
}

void Thread::DropOwner(State* s) {
  // fetch_sub gives the count before the subtraction, so 1 means this was the last owner.
  if (s->owners.fetch_sub(1) == 1) delete s;
}

void* Thread::Entry(void* p) {
  auto* s = static_cast<State*>(p);
  s->result = s->routine(s->parameter);
  // The result must be stored before this, as the state may be gone afterwards.
  DropOwner(s);
  return nullptr;
}

}  // namespace platform
