/*
 * Tracks heap blocks in a singly linked list per memory system and puts guard bytes around each
 * one. The allocating calls end in AllocateFilled, which takes a block and a separate record from
 * the heap and links the record at the front of the list. Free, Resize, Duplicate and the queries
 * find a block again by walking that list. The failure counter and the list of abandoned records
 * are shared by every system, and reports go through the common DebugText buffer.
 */
#include "memory/mem_manager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "memory/debug_log.h"

namespace {

int g_heap_successes = -1;  // negative: the heap never refuses

// Blocks left in systems that were destroyed: kept reachable, never freed.
AllocRecord* g_abandoned = nullptr;

// Each block and each record uses up one success. After SimulateHeapFailure(3) the first
// allocation completes, while the second gets its block, is refused its record and has to give the
// block back.
bool HeapRefuses() {
  if (g_heap_successes < 0) return false;
  if (g_heap_successes == 0) return true;
  --g_heap_successes;
  return false;
}

u8* HeapAllocate(std::size_t bytes) {
  if (HeapRefuses()) return nullptr;
  return static_cast<u8*>(std::malloc(bytes));
}

AllocRecord* NewRecord() {
  if (HeapRefuses()) return nullptr;
  return new (std::nothrow) AllocRecord;
}

u8* Front(const AllocRecord* r) {
  return r->user - MemManager::kGuardBytes;
}

// Compares unsigned bytes, so a stray write of the value 0xCC itself goes unnoticed.
bool GuardIntact(const u8* guard) {
  for (u32 i = 0; i < MemManager::kGuardBytes; ++i) {
    if (guard[i] != MemManager::kFill) return false;
  }
  return true;
}

}  // namespace

void SimulateHeapFailure(int successes) {
  g_heap_successes = successes < 0 ? -1 : successes;
}

MemManager::MemManager() : MemManager("Unknown") {}

MemManager::MemManager(const char* name) {
  if (!name) name = "Unknown";
  std::size_t n = std::strlen(name);
  // Leaves room for at least one NUL: a name of 35 characters gives n = 29 and the memset below
  // writes one zero byte.
  if (n > kNameSize - 1) n = kNameSize - 1;
  std::memcpy(name_, name, n);
  std::memset(name_ + n, 0, kNameSize - n);
}

MemManager::~MemManager() {
  if (list_) {
    FormatDebugText("Not all memory has been freed from memory system %s", name_);
    DebugMessage(DebugText);
    // Splices the whole list in front of the records abandoned earlier, so blocks of several
    // destroyed systems hang on one chain.
    AllocRecord* last = list_;
    while (last->next) last = last->next;
    last->next = g_abandoned;
    g_abandoned = list_;
    list_ = nullptr;
  }
}

ERRORSTATUS MemManager::Allocate(void** out, u32 size) {
  return AllocateFilled(out, size, nullptr, kFill);
}

ERRORSTATUS MemManager::AllocateZeroed(void** out, u32 size) {
  return AllocateFilled(out, size, nullptr, 0);
}

ERRORSTATUS MemManager::AllocateCopy(void** out, const void* data, u32 size) {
  // Null data with size 0 passes on and gives an empty block.
  if (!data && size) return kFailed;
  return AllocateFilled(out, size, data, kFill);
}

// The user bytes are written once: with the copy, else with the fill.
ERRORSTATUS MemManager::AllocateFilled(void** out, u32 size, const void* data, u8 fill) {
  if (!out) return kFailed;
  // Widened before the addition: in 32 bits a size of 0xFFFFFFF8 plus 16 would wrap to 8, and the
  // fills below would run far past the block.
  const std::size_t total = std::size_t{size} + 2 * kGuardBytes;
  u8* block = HeapAllocate(total);
  if (!block) {
    last_error_ = kOutOfMemory;
    return kFailed;
  }
  AllocRecord* record = NewRecord();
  if (!record) {
    // The block is not in the list yet, so nothing else could free it later.
    std::free(block);
    last_error_ = kOutOfMemory;
    return kFailed;
  }
  std::memset(block, kFill, kGuardBytes);
  if (data)
    std::memcpy(block + kGuardBytes, data, size);
  else
    std::memset(block + kGuardBytes, fill, size);
  // The rear guard follows the last user byte directly, without alignment padding, so a write one
  // byte too far already hits it.
  std::memset(block + kGuardBytes + size, kFill, kGuardBytes);
  record->user = block + kGuardBytes;
  record->size = size;
  record->next = list_;
  list_ = record;
  *out = record->user;
  return kOk;
}

void MemManager::Free(void** p) {
  if (!p || !*p) return;
  AllocRecord* prev = nullptr;
  AllocRecord* r = list_;
  // Stops at the record whose bytes contain the address; prev stays one behind, because unlinking
  // needs the record before it.
  while (r && !(r->user <= *p && static_cast<u8*>(*p) < r->user + r->size)) {
    prev = r;
    r = r->next;
  }
  // Only a block's own start frees it; an address inside it would free the
  // block under the feet of whoever owns it.
  if (!r || r->user != *p) return;
  // Both guards are checked before anything is unlinked, so a damaged block is left exactly as it
  // was found.
  if (!GuardIntact(Front(r))) {
    FormatDebugText("Memory underflow detected in memory system %s", name_);
    DebugMessage(DebugText);
    return;
  }
  if (!GuardIntact(r->user + r->size)) {
    FormatDebugText("Memory overflow detected in memory system %s", name_);
    DebugMessage(DebugText);
    return;
  }
  (prev ? prev->next : list_) = r->next;
  // Taken before the record is overwritten, since Front reads r->user.
  u8* block = Front(r);
  // Covers the guards as well as the user bytes, so the size is read here while the record still
  // holds it.
  std::memset(block, kFill, std::size_t{r->size} + 2 * kGuardBytes);
  std::free(block);
  std::memset(static_cast<void*>(r), kFill, sizeof *r);
  delete r;
  *p = nullptr;
}

ERRORSTATUS MemManager::Resize(void** p, u32 size) {
  if (!p) return kFailed;
  if (!*p) {
    void* fresh = nullptr;
    if (AllocateZeroed(&fresh, size) != kOk) return kFailed;
    *p = fresh;
    return kOk;
  }
  if (!ValidPointer(*p)) return kFailed;
  // ValidPointer has just found this record, so the lookup cannot return null.
  const u32 old_size = FindRecord(*p)->size;
  void* fresh = nullptr;
  // The old block is untouched until the new one exists, which is what lets a failure leave the
  // caller's data usable.
  if (Allocate(&fresh, size) != kOk) return kFailed;
  const u32 keep = old_size < size ? old_size : size;
  std::memcpy(fresh, *p, keep);
  // Allocate filled the block with 0xCC, so the growth needs clearing: from 10 to 16 bytes, 10 are
  // copied and 6 zeroed; from 10 to 4, keep is 4 and nothing is zeroed.
  std::memset(static_cast<u8*>(fresh) + keep, 0, size - keep);
  void* old = *p;
  Free(&old);
  *p = fresh;
  return kOk;
}

ERRORSTATUS MemManager::Duplicate(void** src, void** dst) {
  if (!dst) return kFailed;
  const AllocRecord* from = src ? FindRecord(*src) : nullptr;
  const u32 size = from ? from->size : 0;
  void* fresh = nullptr;
  if (Allocate(&fresh, size) != kOk) {
    *dst = nullptr;
    last_error_ = kOutOfMemory;
    return kFailed;
  }
  // The whole block is copied, also when src points inside it.
  if (from) std::memcpy(fresh, from->user, size);
  *dst = fresh;
  return kOk;
}

AllocRecord* MemManager::FindRecord(const void* address) const {
  const u8* a = static_cast<const u8*>(address);
  for (AllocRecord* r = list_; r; r = r->next) {
    if (r->user <= a && a < r->user + r->size) return r;
  }
  return nullptr;
}

u32 MemManager::QuerySize(const void* address) const {
  const AllocRecord* r = FindRecord(address);
  return r ? r->size : 0;
}

int MemManager::ValidPointer(const void* p) const {
  const AllocRecord* r = FindRecord(p);
  return r && r->user == p ? 1 : 0;
}

int MemManager::CheckMemoryIntegrity() const {
  for (const AllocRecord* r = list_; r; r = r->next) {
    const u8* guard = nullptr;
    const char* what = nullptr;
    if (!GuardIntact(Front(r))) {
      guard = Front(r);
      what = "Memory underflow: ";
    } else if (!GuardIntact(r->user + r->size)) {
      guard = r->user + r->size;
      what = "Memory overflow: ";
    } else {
      continue;
    }
    char text[kDebugTextSize];
    int n = std::snprintf(text, sizeof text, "%s", what);
    // The longer prefix has 18 characters and each guard byte adds at most 3, so the text reaches
    // 42 characters and fits.
    for (u32 i = 0; i < kGuardBytes && n >= 0 && static_cast<u32>(n) < sizeof text; ++i) {
      n += std::snprintf(text + n, sizeof text - static_cast<u32>(n), "%x ", guard[i]);
    }
    std::memcpy(DebugText, text, sizeof text);
    DebugMessage(DebugText);
    return 0;
  }
  return 1;
}
