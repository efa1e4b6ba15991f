/*
 * Exercises the reference-counted book table of DataMan through a small subclass whose books are
 * plain copies of library blocks. The fixture writes a library file with five books into a scratch
 * folder and registers it; requests then read blocks through the subclass, and releases unload
 * them or keep them for reuse. Counters for reads and loaded bytes let the tests tell a cached
 * book from one read again. The remaining tests cover resizing the table, palettes and the packing
 * of a name list.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dataman/dataman.h"
#include "library/library.h"
#include "memory/mem_manager.h"
#include "palette/palette.h"
#include "platform/path.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr u32 kBookType = LibBlockType("TBK1");

// A book is a copy of its block; the copy's size counts as loaded bytes
// unless `weightless` (so released books survive Purge).
class TestBooks : public DataMan {
 public:
  explicit TestBooks(Library* lib) : DataMan(lib) {
    // The block type has to be set before books are registered or requested. Four slots are one
    // fewer than the library's five books, so the table can be filled.
    set_block_type(kBookType);
    SetCapacity(4);
  }
  // The books must go here: once the base destructor runs, virtual calls no longer reach this
  // class's UnloadBook, and the copies would leak.
  ~TestBooks() override { ReleaseAll(); }

  // Runs when a requested book has to be read from the library. The slot is found before anything
  // is allocated, so a full table fails with nothing to undo, and *index is written only on
  // success.
  ERRORSTATUS ProcessBookBlock(const char* name, const u8* data, u32 size, u16* index) override {
    u16 slot = 0;
    if (FindFreeSlot(&slot) != kOk) return kFailed;
    auto* copy = new std::vector<u8>(data, data + size);
    FillSlot(slot, name, static_cast<u16>(size));
    set_book_list(slot, copy);
    if (!weightless) AddLoadedBytes(size);
    ++reads;
    *index = slot;
    return kOk;
  }
  // Undoes ProcessBookBlock. The size is taken from the copy, so the bytes are subtracted before
  // the delete; the base call comes last because it gives up the slot the earlier steps still use.
  void UnloadBook(u16 index) override {
    auto* copy = static_cast<std::vector<u8>*>(book_list(index));
    if (!weightless && copy) SubLoadedBytes(static_cast<u32>(copy->size()));
    delete copy;
    FreeBookPalette(index);
    DataMan::UnloadBook(index);
  }

  // Set this before the first request: loading and unloading both look at it, and a change in
  // between would leave the byte count wrong.
  bool weightless = false;
  int reads = 0;
};

class DataManTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeScratchDir("dataman");
    platform::SetDataFolder(dir_.string());
    LibraryImageWriter w;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"}) {
      std::string s = std::string("book ") + name;
      w.Add(name, kBookType, std::span(reinterpret_cast<const u8*>(s.data()), s.size()));
    }
    // Has a different block type, so that a request for it as a book must fail.
    w.Add("Other", LibBlockType("PAL_"), std::vector<u8>{1, 2});
    std::vector<u8> image = w.Finish();
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // on disk before it is registered.
    std::ofstream(dir_ / "books.kvl", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    ASSERT_EQ(books_.RegisterBooks("books.kvl"), kOk);
  }
  void TearDown() override {
    platform::SetDataFolder("");
    fs::remove_all(dir_);
  }

  fs::path dir_;
  // Declared before books_, which holds a pointer to it, so it is destroyed after books_.
  Library lib_;
  TestBooks books_{&lib_};
};

}  // namespace

TEST_F(DataManTest, ReferencesCountUpAndTheLastReleaseUnloads) {
  u16 a = 0xFFFF, again = 0xFFFF;
  ASSERT_EQ(books_.RequestBook("Alpha", &a), kOk);
  ASSERT_EQ(books_.RequestBook("Alpha", &again), kOk);
  EXPECT_EQ(a, again);
  EXPECT_EQ(books_.book_references(a), 2u);
  EXPECT_EQ(books_.reads, 1);
  // "book Alpha" is 10 bytes, counted once although two references exist.
  EXPECT_EQ(books_.loaded_bytes(), 10u);

  EXPECT_EQ(books_.ReleaseBook("Alpha"), kOk);
  EXPECT_EQ(books_.book_state(a), kBookLoaded);
  EXPECT_EQ(books_.ReleaseBook("Alpha"), kOk);
  EXPECT_EQ(books_.book_state(a), kBookFree);  // threshold 0: unloaded at once
  EXPECT_EQ(books_.loaded_bytes(), 0u);
  // With no reference left, a further release fails by name and by index instead of counting below
  // zero.
  EXPECT_EQ(books_.ReleaseBook("Alpha"), kFailed);
  EXPECT_EQ(books_.ReleaseBookIndex(a), kFailed);

  ASSERT_EQ(books_.RequestBook("Alpha", &a), kOk);
  EXPECT_EQ(books_.reads, 2);  // read from the library again
  auto* copy = static_cast<std::vector<u8>*>(books_.book_list(a));
  EXPECT_EQ(std::string(copy->begin(), copy->end()), "book Alpha");
}

TEST_F(DataManTest, MissingBooksAndBadIndexesFail) {
  u16 i = 0;
  EXPECT_EQ(books_.RequestBook("Other", &i), kFailed);  // registered for another type only
  EXPECT_EQ(books_.status(), libstatus::kNotFound);
  EXPECT_EQ(books_.ReleaseBook("Nobody"), kFailed);

  u16 a = 0, b = 0;
  ASSERT_EQ(books_.RequestBook("Alpha", &a), kOk);
  ASSERT_EQ(books_.RequestBook("Beta", &b), kOk);
  EXPECT_EQ(books_.ReleaseBook("Alpha"), kOk);  // slot 0 free again, below the high-water mark
  char name[kBookNameSize];
  // Slot 0 is within the used range but free, and 7 is beyond the capacity of 4; both are bad
  // indexes.
  EXPECT_EQ(books_.QueryBookName(a, name), kFailed);
  EXPECT_EQ(books_.status(), DataMan::kBadBookIndex);
  EXPECT_EQ(books_.QueryBookName(7, name), kFailed);
  ASSERT_EQ(books_.QueryBookName(b, name), kOk);
  EXPECT_EQ(std::string(name, 4), "Beta");

  EXPECT_EQ(books_.QueryBookTag(b), nullptr);
  ASSERT_EQ(books_.SetBookTag(b, "ABCDEFGHIJKLMNOPQRSTUVWXY"), kOk);
  // Of the 25 letters given, the tag keeps 19, A to S.
  EXPECT_STREQ(books_.QueryBookTag(b), "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(books_.SetBookTag(a, "x"), kFailed);
}

TEST_F(DataManTest, AFullTableGivesUpAReleasedBook) {
  books_.weightless = true;  // released books stay until a slot is needed
  u16 slots[4];
  const char* names[] = {"Alpha", "Beta", "Gamma", "Delta"};
  for (int k = 0; k < 4; ++k) ASSERT_EQ(books_.RequestBook(names[k], &slots[k]), kOk);
  u16 extra = 0;
  // All four books are still referenced, so there is none to give up and the request fails.
  EXPECT_EQ(books_.RequestBook("Epsilon", &extra), kFailed);
  EXPECT_EQ(books_.status(), DataMan::kNoFreeSlot);

  EXPECT_EQ(books_.ReleaseBook("Gamma"), kOk);
  // Weightless books keep the loaded bytes at 0, which is not above the threshold of 0, so the
  // book stays in its slot.
  EXPECT_EQ(books_.book_state(slots[2]), kBookReleased);
  // A released book asked for again is revived without a read.
  int reads = books_.reads;
  ASSERT_EQ(books_.RequestBook("Gamma", &extra), kOk);
  EXPECT_EQ(extra, slots[2]);
  EXPECT_EQ(books_.reads, reads);
  EXPECT_EQ(books_.ReleaseBook("Gamma"), kOk);

  // Gamma is the only released book, so it is evicted and Epsilon takes over slot 2.
  ASSERT_EQ(books_.RequestBook("Epsilon", &extra), kOk);
  EXPECT_EQ(extra, slots[2]);
}

TEST_F(DataManTest, CapacityChangesKeepTheSlots) {
  u16 a = 0, b = 0;
  ASSERT_EQ(books_.RequestBook("Alpha", &a), kOk);
  ASSERT_EQ(books_.RequestBook("Beta", &b), kOk);
  books_.SetCapacity(8);
  EXPECT_EQ(books_.capacity(), 8u);
  char name[kBookNameSize];
  ASSERT_EQ(books_.QueryBookName(b, name), kOk);
  EXPECT_EQ(std::string(name, 4), "Beta");
  books_.SetCapacity(1);  // Beta's slot is cut: released and unloaded
  EXPECT_EQ(books_.high_water(), 1);
  // Alpha's 10 bytes remain; the 9 of "book Beta" went with its slot.
  EXPECT_EQ(books_.loaded_bytes(), 10u);
  EXPECT_EQ(books_.ReleaseBook("Beta"), kFailed);
  EXPECT_EQ(books_.ReleaseBook("Alpha"), kOk);
}

TEST_F(DataManTest, AFailedGrowthKeepsTheOldTables) {
  u16 a = 0;
  ASSERT_EQ(books_.RequestBook("Alpha", &a), kOk);
  // SetCapacity returns no status, so the failure shows only in the unchanged capacity. The heap
  // must work again before the checks and the release.
  SimulateHeapFailure(3);  // four of the eight tables fail
  books_.SetCapacity(16);
  SimulateHeapFailure(-1);
  EXPECT_EQ(books_.capacity(), 4u);
  char name[kBookNameSize];
  ASSERT_EQ(books_.QueryBookName(a, name), kOk);
  EXPECT_EQ(std::string(name, 5), "Alpha");
  EXPECT_EQ(books_.ReleaseBook("Alpha"), kOk);
}

TEST_F(DataManTest, PalettesAreCopiedOrTakenAndConverted) {
  u16 a = 0;
  ASSERT_EQ(books_.RequestBook("Alpha", &a), kOk);
  Palette source;
  source.SetName("DefPal");
  source.SetRGB(1, 255, 0, 0, 0);
  // With 0 as the third argument the book gets its own copy, converted to display format, while
  // the source stays as it was. A null name keeps the source's name.
  books_.SetBookPalette(a, &source, 0, nullptr);
  ASSERT_NE(books_.book_palette(a), nullptr);
  EXPECT_NE(books_.book_palette(a), &source);
  EXPECT_STREQ(books_.book_palette(a)->QueryName(), "DefPal");
  EXPECT_EQ(books_.book_palette(a)->QueryFormat(), kPaletteDisplay);
  EXPECT_EQ(source.QueryFormat(), kPaletteRgb8);

  books_.SetBookPalette(a, &source, 0, "Named");
  EXPECT_STREQ(books_.book_palette(a)->QueryName(), "Named");

  // With 1 the book takes over the palette itself, so it has to come from new and must not be
  // deleted here.
  auto* owned = new Palette();
  books_.SetBookPalette(a, owned, 1, nullptr);
  EXPECT_EQ(books_.book_palette(a), owned);  // deleted with the book

  books_.SetDefaultPalette(&source);
  ASSERT_NE(books_.default_palette(), nullptr);
  EXPECT_STREQ(books_.default_palette()->QueryName(), "DefPal");
  books_.SetDefaultPalette(books_.default_palette());  // replacing it by itself is safe
  EXPECT_STREQ(books_.default_palette()->QueryName(), "DefPal");
}

TEST(PackNameList, FlattensIdsAndNames) {
  BookNameNode second{nullptr, 0x0102, "bc"};
  BookNameNode first{&second, 7, "a"};
  u8* block = nullptr;
  u32 size = 0;
  PackNameList(&first, &block, &size);
  ASSERT_NE(block, nullptr);
  // A 16-bit count, then a 16-bit id and a zero-terminated name per node, low byte first: 0x0102
  // becomes 2, 1. The size is 2 + 4 + 5 = 11 bytes.
  const std::vector<u8> want = {2, 0, 7, 0, 'a', 0, 2, 1, 'b', 'c', 0};
  ASSERT_EQ(size, want.size());
  EXPECT_EQ(std::vector<u8>(block, block + size), want);
  // The block belongs to the caller and goes back to the DataMan memory manager.
  DataManMemory().Free(&block);
}
