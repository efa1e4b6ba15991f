// Threads and the two synchronisation objects the engine wraps.
//
// Each object reports whether the operating system could create it with
// ok(); an object that is not ok() does nothing, and its waits and tries fail.
#pragma once

#include <cstdint>

namespace platform {

// A mutex the owning thread may take again (each Lock needs an Unlock).
class RecursiveMutex {
 public:
  RecursiveMutex();
  ~RecursiveMutex();
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;

  bool ok() const { return ok_; }
  // Waits without a time limit.
  void Lock();
  // True when the mutex was taken at once (also by the thread that holds
  // it); false when another thread holds it or the object is not ok().
  bool TryLock();
  void Unlock();

 private:
  struct State;
  State* state_ = nullptr;
  bool ok_ = false;
};

// An event that stays set until Reset; not set when created.
class ManualEvent {
 public:
  ManualEvent();
  ~ManualEvent();
  ManualEvent(const ManualEvent&) = delete;
  ManualEvent& operator=(const ManualEvent&) = delete;

  bool ok() const { return ok_; }
  void Set();
  void Reset();
  // Waits up to `milliseconds` of real time (not the driven clock) for the
  // event to be set; true when it is set, false on a time-out or when not
  // ok(). A wait of 0 only tests it.
  bool Wait(std::uint32_t milliseconds);
  // Waits without a time limit; returns at once when not ok().
  void Wait();
  bool IsSet();

 private:
  struct State;
  State* state_ = nullptr;
  bool ok_ = false;
};

// A thread running one routine. It can be waited for but not stopped; a
// Thread destroyed while its routine runs lets the routine go on alone.
class Thread {
 public:
  using Routine = std::uint32_t (*)(void* parameter);

  Thread() = default;
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts the routine at once. A stack size of 0 takes the default; smaller
  // sizes are raised to the system minimum. Returns false when a thread is
  // already started on this object or none could be created.
  bool Start(Routine routine, void* parameter, std::uint32_t stack_size);
  bool started() const { return started_; }
  // Waits for the routine to end and returns its result; 0 at once when no
  // thread was started or it was already waited for.
  std::uint32_t Wait();
  // An identifier of the thread, 0 when none was started.
  std::uint64_t id() const { return id_; }

 private:
  struct State;
  static void* Entry(void* state);
  static void DropOwner(State* state);
  State* state_ = nullptr;  // shared with the running routine
  std::uint64_t id_ = 0;
  bool started_ = false;
  bool joined_ = false;
};

}  // namespace platform
