// Named memory systems.
//
// Every engine module and the game allocate through a MemManager of their
// own, so damage and leaks can be told by system name. Each block of n user
// bytes is one heap allocation of n + 16 bytes: 8 guard bytes of 0xCC, the
// user bytes, 8 more guard bytes. New and freed memory is filled with 0xCC,
// so a fresh block reads 0xCC, not 0. The system keeps a list of its blocks,
// newest first; lookups walk it from the front.
//
// Not thread-safe: every system is used on the main thread.
#pragma once

#include "base/types.h"

// One tracked block. Records come from the general heap, not from the system.
struct AllocRecord {
  AllocRecord* next;
  u8* user;  // start of the user bytes
  u32 size;  // user bytes
};

class MemManager {
 public:
  static constexpr StatusCode kOutOfMemory = 1201;
  static constexpr u32 kGuardBytes = 8;
  static constexpr u8 kFill = 0xCC;
  static constexpr int kNameSize = 30;

  // Named "Unknown".
  MemManager();
  // The name is cut to 29 characters; null gives "Unknown".
  explicit MemManager(const char* name);
  // Reports blocks still tracked to the debug log; frees nothing.
  ~MemManager();
  MemManager(const MemManager&) = delete;
  MemManager& operator=(const MemManager&) = delete;

  const char* name() const { return name_; }
  // 0, or kOutOfMemory after a failed allocation (never reset).
  StatusCode last_error() const { return last_error_; }

  // A new tracked block of `size` user bytes (0 allowed) into *out.
  // Returns kFailed with *out unchanged when out is null (last error
  // untouched) or the heap has no memory (last error kOutOfMemory).
  [[nodiscard]] ERRORSTATUS Allocate(void** out, u32 size);
  template <typename T>
  [[nodiscard]] ERRORSTATUS Allocate(T** out, u32 size) {
    void* p = nullptr;
    ERRORSTATUS r = Allocate(out ? &p : nullptr, size);
    if (r == kOk) *out = static_cast<T*>(p);
    return r;
  }

  // Allocate, with the user bytes zero, or a copy of the size bytes at data
  // (not null unless size is 0): for blocks written whole at once, which
  // would only be filled to be overwritten. The guards are as Allocate's.
  [[nodiscard]] ERRORSTATUS AllocateZeroed(void** out, u32 size);
  [[nodiscard]] ERRORSTATUS AllocateCopy(void** out, const void* data, u32 size);

  // Frees the block whose user pointer *p is and sets *p to null. A null *p,
  // an address of no block of this system, or one inside a block that is not
  // its start is ignored. When a guard is damaged the block stays allocated
  // and tracked, *p keeps its value and the damage goes to the debug log.
  void Free(void** p);
  template <typename T>
  void Free(T** p) {
    if (!p) return;
    void* v = *p;
    Free(&v);
    *p = static_cast<T*>(v);
  }

  // Null *p: a new block of `size` zero bytes. A block's user pointer: a new
  // block with min(old, size) bytes copied and the growth zero-filled, the
  // old one freed. Returns kFailed with *p unchanged for any other address or
  // when the heap has no memory.
  [[nodiscard]] ERRORSTATUS Resize(void** p, u32 size);
  template <typename T>
  [[nodiscard]] ERRORSTATUS Resize(T** p, u32 size) {
    if (!p) return kFailed;
    void* v = *p;
    ERRORSTATUS r = Resize(&v, size);
    *p = static_cast<T*>(v);
    return r;
  }

  // A new block holding a copy of the whole block that contains *src (size 0
  // when *src is in no block) into *dst. On failure *dst becomes null, last
  // error kOutOfMemory, result kFailed.
  [[nodiscard]] ERRORSTATUS Duplicate(void** src, void** dst);

  // The newest record whose user bytes contain the address; null when none.
  // A block of size 0 contains no address.
  AllocRecord* FindRecord(const void* address) const;
  // User size of the block containing the address; 0 when none.
  u32 QuerySize(const void* address) const;
  // 1 when p is the user pointer of a block of this system, else 0.
  int ValidPointer(const void* p) const;
  // 1 when every block's guards are intact; at the first damaged guard the
  // guard bytes go to the debug log and the result is 0.
  int CheckMemoryIntegrity() const;

  // The newest record (for reports and tests); null when nothing is tracked.
  const AllocRecord* first_record() const { return list_; }

 private:
  [[nodiscard]] ERRORSTATUS AllocateFilled(void** out, u32 size, const void* data, u8 fill);
  char name_[kNameSize];
  StatusCode last_error_ = 0;
  AllocRecord* list_ = nullptr;
};

// Makes the general heap used by every MemManager refuse requests once
// `successes` more have succeeded; a negative count restores it. For tests of
// the out-of-memory paths.
void SimulateHeapFailure(int successes);
