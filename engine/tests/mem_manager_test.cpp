/*
 * Drives MemManager through real allocations and checks what a caller and the debug log can
 * observe: fill and guard bytes, the tracking list, sizes, reports and the error code. The fixture
 * resets the engine before each test and routes debug text into one shared vector, so tests can
 * count reports as well as read them. Heap failures come from a global switch that must be off
 * again before an allocation is meant to succeed. Managers are locals, so a leak report appears
 * when their scope closes.
 */
#include "memory/mem_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/debug_log.h"
#include "memory/systems.h"
#include "testing/engine_reset.h"

namespace {

// At namespace scope because the observer lambda captures nothing and could not reach a fixture
// member.
std::vector<std::string> g_debug;

// Collects what the debug sinks receive during one test.
class MemManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineForTests();
    g_debug.clear();
    SetDebugObserver([](const char* text) { g_debug.emplace_back(text); });
  }
  // Runs after the managers in the test body are destroyed, so their leak reports still reach the
  // observer. Passing -1 turns simulated failures off even when an ASSERT left the test early.
  void TearDown() override {
    SetDebugObserver(nullptr);
    SimulateHeapFailure(-1);
  }
};

TEST_F(MemManagerTest, FreshBlocksAreFilledAndTracked) {
  MemManager mem("Test");
  u8* a = nullptr;
  u8* b = nullptr;
  ASSERT_EQ(mem.Allocate(&a, 16), kOk);
  ASSERT_EQ(mem.Allocate(&b, 4), kOk);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a[i], 0xCC);
  EXPECT_EQ(mem.first_record()->user, b);  // newest first
  // QuerySize and FindRecord accept an address inside a block, while ValidPointer wants its exact
  // start. With 16 bytes, a + 15 is the last one inside; a + 16 is already a guard byte and yields
  // 0.
  EXPECT_EQ(mem.QuerySize(a + 15), 16u);
  EXPECT_EQ(mem.QuerySize(a + 16), 0u);
  EXPECT_EQ(mem.ValidPointer(a), 1);
  EXPECT_EQ(mem.ValidPointer(a + 1), 0);
  EXPECT_EQ(mem.FindRecord(b + 3)->user, b);
  EXPECT_EQ(mem.CheckMemoryIntegrity(), 1);

  // Another system's blocks are not found, and freeing through it is ignored.
  MemManager other("Other");
  other.Free(&a);
  EXPECT_NE(a, nullptr);
  mem.Free(&a);
  mem.Free(&b);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(mem.first_record(), nullptr);
  EXPECT_TRUE(g_debug.empty());
}

// Blocks written whole at once: zero or a copy, with guards and tracking
// as any block's, so damage beside them is still caught.
TEST_F(MemManagerTest, ZeroedAndCopiedBlocksKeepTheirGuards) {
  MemManager mem("Test");
  const u8 bytes[5] = {1, 2, 3, 4, 5};
  u8* zero = nullptr;
  u8* copy = nullptr;
  u8* none = nullptr;
  ASSERT_EQ(mem.AllocateZeroed(reinterpret_cast<void**>(&zero), 7), kOk);
  ASSERT_EQ(mem.AllocateCopy(reinterpret_cast<void**>(&copy), bytes, 5), kOk);
  // A null source is fine for size 0 and still yields a tracked block; the same source with size 3
  // is refused further down and leaves the pointer as it was.
  ASSERT_EQ(mem.AllocateCopy(reinterpret_cast<void**>(&none), nullptr, 0), kOk);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(zero[i], 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(copy[i], bytes[i]);
  // The guards lie directly before the user pointer, so g = 1 reads p[-1]. The cast comes before
  // the minus because negating an unsigned g would wrap to a huge index.
  for (const u8* p : {zero, copy})
    for (u32 g = 1; g <= MemManager::kGuardBytes; ++g) EXPECT_EQ(p[-static_cast<int>(g)], 0xCC);
  EXPECT_EQ(zero[7], 0xCC);
  EXPECT_EQ(copy[5], 0xCC);
  EXPECT_EQ(mem.QuerySize(copy + 4), 5u);
  EXPECT_EQ(mem.CheckMemoryIntegrity(), 1);
  copy[5] = 0;  // one byte past the copy
  EXPECT_EQ(mem.CheckMemoryIntegrity(), 0);
  // The guard byte is put back because Free keeps a block whose guards are damaged.
  copy[5] = 0xCC;
  u8* refused = nullptr;
  EXPECT_EQ(mem.AllocateCopy(reinterpret_cast<void**>(&refused), nullptr, 3), kFailed);
  EXPECT_EQ(refused, nullptr);
  // Free clears the pointer it is given, here the loop's own p; zero and copy keep their old
  // addresses and must not be used afterwards.
  for (u8* p : {zero, copy}) mem.Free(&p);
  // Only the empty block is left: one of size 0 cannot be freed.
  ASSERT_NE(mem.first_record(), nullptr);
  EXPECT_EQ(mem.first_record()->user, none);
  EXPECT_EQ(mem.first_record()->next, nullptr);
}

TEST_F(MemManagerTest, NamesAreCutAndDefaulted) {
  EXPECT_STREQ(MemManager().name(), "Unknown");
  MemManager longer("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  // The 36 characters are cut to 29: the 26 letters and the digits 0, 1 and 2.
  EXPECT_EQ(std::string(longer.name()), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012");
  EXPECT_STREQ(EngineMemory(EngineSystem::kSpriteManager).name(), "SpriteManager");
  EXPECT_STREQ(EngineMemory(EngineSystem::kBitmap).name(), "Bitmap");
  EXPECT_STREQ(EngineMemory(EngineSystem::kParse).name(), "Parse");
}

// A block of size 0 spans no address, so lookups by pointer miss it and Free leaves both pointer
// and record alone. The inner scope destroys the manager before the log is read, and the single
// entry shows that the failed lookup and Free reported nothing.
TEST_F(MemManagerTest, EmptyBlockCannotBeFoundOrFreed) {
  {
    MemManager mem("Zero");
    void* z = nullptr;
    ASSERT_EQ(mem.Allocate(&z, 0), kOk);
    EXPECT_EQ(mem.ValidPointer(z), 0);
    mem.Free(&z);
    EXPECT_NE(z, nullptr);
    EXPECT_NE(mem.first_record(), nullptr);
  }
  ASSERT_EQ(g_debug.size(), 1u);
  EXPECT_EQ(g_debug[0], "Not all memory has been freed from memory system Zero");
}

// Offsets -8 and -1 are the ends of the 8-byte guard in front, 8 and 15 those of the guard behind
// an 8-byte block. The dump lists guard bytes in address order, so damage at -1 shows as the last
// value and damage at -8 as the first.
TEST_F(MemManagerTest, GuardDamageIsReportedAndTheBlockKept) {
  struct Case {
    int offset;  // from the user pointer of an 8-byte block
    const char* free_report;
    const char* check_report;
  } cases[] = {
      {-1, "Memory underflow detected in memory system G",
       "Memory underflow: cc cc cc cc cc cc cc 0 "},
      {-8, "Memory underflow detected in memory system G",
       "Memory underflow: 0 cc cc cc cc cc cc cc "},
      {8, "Memory overflow detected in memory system G",
       "Memory overflow: 0 cc cc cc cc cc cc cc "},
      {15, "Memory overflow detected in memory system G",
       "Memory overflow: cc cc cc cc cc cc cc 0 "},
  };
  for (const Case& c : cases) {
    g_debug.clear();
    MemManager mem("G");
    u8* p = nullptr;
    ASSERT_EQ(mem.Allocate(&p, 8), kOk);
    p[c.offset] = 0;
    EXPECT_EQ(mem.CheckMemoryIntegrity(), 0) << c.offset;
    u8* kept = p;
    mem.Free(&p);
    EXPECT_EQ(p, kept);
    EXPECT_EQ(mem.ValidPointer(p), 1);
    // One report comes from the integrity check and one from the refused Free, in that call order.
    ASSERT_EQ(g_debug.size(), 2u) << c.offset;
    EXPECT_EQ(g_debug[0], c.check_report);
    EXPECT_EQ(g_debug[1], c.free_report);
    p[c.offset] = 0xCC;  // repaired, the block frees normally
    mem.Free(&p);
    EXPECT_EQ(p, nullptr);
  }
}

TEST_F(MemManagerTest, ResizeKeepsBytesAndZeroFillsGrowth) {
  MemManager mem("R");
  u8* p = nullptr;
  // Resizing a null pointer allocates. The new bytes are 0 here, not the 0xCC that Allocate
  // leaves.
  ASSERT_EQ(mem.Resize(&p, 4), kOk);
  EXPECT_EQ(std::vector<u8>(p, p + 4), std::vector<u8>(4, 0));
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(i + 1);
  ASSERT_EQ(mem.Resize(&p, 6), kOk);
  EXPECT_EQ(std::vector<u8>(p, p + 6), (std::vector<u8>{1, 2, 3, 4, 0, 0}));
  ASSERT_EQ(mem.Resize(&p, 2), kOk);
  EXPECT_EQ(mem.QuerySize(p), 2u);
  EXPECT_EQ(std::vector<u8>(p, p + 2), (std::vector<u8>{1, 2}));
  EXPECT_EQ(mem.first_record()->next, nullptr);  // the old blocks are gone

  // Resize needs the start of a block; an address inside one fails and the pointer stays
  // unchanged.
  u8* inside = p + 1;
  EXPECT_EQ(mem.Resize(&inside, 8), kFailed);
  EXPECT_EQ(inside, p + 1);
  mem.Free(&p);
}

TEST_F(MemManagerTest, DuplicateCopiesTheWholeBlock) {
  MemManager mem("D");
  u8* p = nullptr;
  ASSERT_EQ(mem.Allocate(&p, 3), kOk);
  p[0] = 'a', p[1] = 'b', p[2] = 'c';
  // The source may point inside a block: from p + 1 the copy still begins at p and has all 3
  // bytes.
  void* src = p + 1;
  void* dst = nullptr;
  ASSERT_EQ(mem.Duplicate(&src, &dst), kOk);
  EXPECT_EQ(mem.QuerySize(dst), 3u);
  EXPECT_EQ(std::string(static_cast<char*>(dst), 3), "abc");
  mem.Free(&dst);
  // An address outside the manager's blocks counts as size 0, so Duplicate succeeds with an empty
  // block instead of failing.
  int outside = 0;
  src = &outside;
  ASSERT_EQ(mem.Duplicate(&src, &dst), kOk);
  EXPECT_NE(dst, nullptr);  // a block of size 0
  EXPECT_EQ(mem.QuerySize(dst), 0u);
  mem.Free(&p);
  // The empty block is never freed; a leak report follows at destruction.
}

TEST_F(MemManagerTest, OutOfMemoryLeavesThePointerAndSetsTheError) {
  MemManager mem("M");
  // A non-null start value makes an unwanted write to p visible.
  void* p = &mem;
  EXPECT_EQ(mem.Allocate(static_cast<void**>(nullptr), 4), kFailed);
  EXPECT_EQ(mem.last_error(), 0);

  // The argument is how many allocations still succeed: 0 fails the block, 1 lets the block
  // through and fails its record. Neither may leave a record in the list.
  SimulateHeapFailure(0);  // the block itself
  EXPECT_EQ(mem.Allocate(&p, 4), kFailed);
  EXPECT_EQ(p, &mem);
  EXPECT_EQ(mem.last_error(), MemManager::kOutOfMemory);
  SimulateHeapFailure(1);  // its record
  EXPECT_EQ(mem.Allocate(&p, 4), kFailed);
  EXPECT_EQ(p, &mem);
  EXPECT_EQ(mem.first_record(), nullptr);

  SimulateHeapFailure(-1);
  u8* block = nullptr;
  ASSERT_EQ(mem.Allocate(&block, 4), kOk);
  SimulateHeapFailure(0);
  // A failed Resize must leave the old block valid, as the caller has no other copy of its bytes.
  EXPECT_EQ(mem.Resize(&block, 8), kFailed);
  EXPECT_EQ(mem.ValidPointer(block), 1);
  void* src = block;
  // Unlike Allocate, a failing Duplicate clears its target, which the non-null start value makes
  // visible.
  void* dst = &mem;
  EXPECT_EQ(mem.Duplicate(&src, &dst), kFailed);
  EXPECT_EQ(dst, nullptr);
  SimulateHeapFailure(-1);
  mem.Free(&block);
}

}  // namespace
