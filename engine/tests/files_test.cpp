/*
 * Tests DiskData on real files: block reads, wildcard lists, open-file tracking and cutting a
 * range out of a file, then the two DOS name helpers on tables of cases. The fixture makes a
 * scratch folder the data folder, so names given to DiskData resolve there, while Write and Read
 * go to the disk directly and check it from outside. DiskData allocates through memory_, so a null
 * first_record() shows that nothing is still held.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/disk_data.h"
#include "memory/mem_manager.h"
#include "platform/path.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class DiskDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeScratchDir("files");
    platform::SetDataFolder(dir_.string());
  }
  void TearDown() override {
    disk_.CloseAllFiles();
    platform::SetDataFolder("");
    fs::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& bytes) {
    fs::create_directories((dir_ / name).parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are on file before
    // DiskData opens it.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  // Declared before disk_, which keeps a pointer to it: members are built in this order and
  // destroyed in reverse.
  MemManager memory_{"FilesTest"};
  DiskData disk_{&memory_};
};

}  // namespace

TEST_F(DiskDataTest, RequestBlockReadsRangesAndRefusesOffsetsPastTheEnd) {
  Write("empty.bin", "");
  Write("abc.bin", "abc");
  u8* data = nullptr;
  u32 size = 0;
  // A size of 0 asks for the rest of the file. An offset equal to the length is already past the
  // end, so an empty file refuses even offset 0.
  EXPECT_EQ(disk_.RequestBlock("empty.bin", 0, &size, &data), kFailed);
  EXPECT_EQ(disk_.status(), DiskData::kOffsetPastEnd);
  size = 0;
  EXPECT_EQ(disk_.RequestBlock("abc.bin", 3, &size, &data), kFailed);
  EXPECT_EQ(disk_.status(), DiskData::kOffsetPastEnd);
  EXPECT_EQ(size, 3u);  // the file's length

  // size is also an output and holds 3 from the refused call; without the reset, the next call
  // would ask for three bytes.
  size = 0;
  ASSERT_EQ(disk_.RequestBlock("ABC.BIN", 2, &size, &data), kOk);  // names ignore case
  ASSERT_EQ(size, 1u);
  EXPECT_EQ(data[0], 'c');
  disk_.ReleaseBlock(&data);
  EXPECT_EQ(data, nullptr);

  // Only two bytes follow offset 1. An explicit size is not trimmed to fit; the call fails.
  size = 5;
  EXPECT_EQ(disk_.RequestBlock("abc.bin", 1, &size, &data), kFailed);
  EXPECT_EQ(disk_.status(), DiskData::kShortRead);
  EXPECT_EQ(memory_.first_record(), nullptr);  // the block was freed
  size = 0;
  EXPECT_EQ(disk_.RequestBlock("missing.bin", 0, &size, &data), kFailed);
  EXPECT_EQ(disk_.status(), DiskData::kCannotOpen);
}

TEST_F(DiskDataTest, StatListPrefixesTheFolderPartInReverseSearchOrder) {
  Write("a.qmp", "1");
  Write("b.qmp", "22");
  Write("c.qmr", "3");
  Write("maps/x.qmp", "");
  Write("maps/y.qmp", "4444");
  _FILESTATS* list = nullptr;
  ASSERT_EQ(disk_.QueryStatList("*.qmp", &list), kOk);
  ASSERT_NE(list, nullptr);
  // The list starts with the file found last, and maps/ is not searched for a pattern without a
  // folder.
  EXPECT_STREQ(list->path, "b.qmp");
  EXPECT_EQ(list->size, 2u);
  ASSERT_NE(list->next, nullptr);
  EXPECT_STREQ(list->next->path, "a.qmp");
  EXPECT_EQ(list->next->next, nullptr);
  disk_.ReleaseStatList(&list);
  EXPECT_EQ(list, nullptr);

  ASSERT_EQ(disk_.QueryStatList("MAPS\\*.qmp", &list), kOk);
  ASSERT_NE(list, nullptr);
  // The folder is found whatever its case, but the path keeps it as the caller spelled it.
  EXPECT_STREQ(list->path, "MAPS\\y.qmp");
  EXPECT_EQ(list->size, 4u);
  disk_.ReleaseStatList(&list);

  // No match is a success with a null list, not an error.
  EXPECT_EQ(disk_.QueryStatList("*.none", &list), kOk);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(memory_.first_record(), nullptr);
}

TEST_F(DiskDataTest, OpenFilesAreTrackedUntilClosed) {
  Write("one.txt", "1");
  platform::File* a = nullptr;
  platform::File* b = nullptr;
  ASSERT_EQ(disk_.OpenFileR("one.txt", &a), kOk);
  ASSERT_EQ(disk_.CreateFileW("two.txt", &b), kOk);
  // The file opened last comes first; once it is closed, the earlier one heads the list again.
  EXPECT_EQ(disk_.QueryOpenFileFirst()->file, b);
  EXPECT_EQ(b->Write("xy", 2), 2u);
  EXPECT_EQ(disk_.CloseFile(&b), kOk);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(disk_.QueryOpenFileFirst()->file, a);
  EXPECT_EQ(Read("two.txt"), "xy");
  EXPECT_EQ(disk_.OpenFileRW("missing.txt", &b), kFailed);
  EXPECT_EQ(disk_.status(), DiskData::kCannotOpen);
  disk_.CloseAllFiles();
  EXPECT_EQ(disk_.QueryOpenFileFirst(), nullptr);
  EXPECT_EQ(memory_.first_record(), nullptr);
  EXPECT_EQ(DiskData::FileExist("one.txt"), 1);
  EXPECT_EQ(DiskData::FileExist("none.txt"), 0);
}

TEST_F(DiskDataTest, RemoveDataBlockCutsARangeAndNeverLosesTheFile) {
  std::string big(20000, 'a');
  // The letters repeat every 26 bytes and 9000 is no multiple of 26, so misplaced bytes show:
  // position 100 held 'w' and must now hold the 'a' from 9100.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  Write("big.kvl", big);
  ASSERT_EQ(disk_.RemoveDataBlock("big.kvl", 100, 9000), kOk);
  EXPECT_EQ(Read("big.kvl"), big.substr(0, 100) + big.substr(9100));

  Write("sub/whole.kvl", "abcdef");
  ASSERT_EQ(disk_.RemoveDataBlock("sub\\whole.kvl", 0, 6), kOk);
  EXPECT_EQ(Read("sub/whole.kvl"), "");

  // A range past the end is refused and the file stays as it was.
  Write("short.kvl", "abcdef");
  // 4 + 3 = 7 runs past the six bytes.
  EXPECT_EQ(disk_.RemoveDataBlock("short.kvl", 4, 3), kFailed);
  EXPECT_EQ(disk_.status(), DiskData::kSeekFailed);
  EXPECT_EQ(Read("short.kvl"), "abcdef");
  // The iterator does not enter sub/, so the two files are big.kvl and short.kvl.
  std::size_t files = 0;
  for (auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 2u);  // no temporary file left behind
  EXPECT_EQ(memory_.first_record(), nullptr);
}

TEST_F(DiskDataTest, OutOfMemoryLeavesNothingBehind) {
  Write("a.kvl", "1");
  Write("b.kvl", "2");
  Write("c.kvl", "3");
  _FILESTATS* list = nullptr;
  // The argument is how many allocations still succeed; -1 turns the failure off. The two records
  // already made must be freed again.
  SimulateHeapFailure(2);  // the third record fails
  EXPECT_EQ(disk_.QueryStatList("*.kvl", &list), kFailed);
  SimulateHeapFailure(-1);
  EXPECT_EQ(disk_.status(), DiskData::kNoMemory);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(memory_.first_record(), nullptr);

  SimulateHeapFailure(0);
  // The first allocation fails here, and the file must still be whole.
  EXPECT_EQ(disk_.RemoveDataBlock("a.kvl", 0, 1), kFailed);
  SimulateHeapFailure(-1);
  EXPECT_EQ(disk_.status(), DiskData::kNoMemory);
  EXPECT_EQ(Read("a.kvl"), "1");
}

// Wildcards are legal in the file name but not in a folder, and the name returned starts after the
// last backslash or the drive colon.
TEST(DosNames, LegalPaths) {
  struct Case {
    const char* path;
    int legal;
    const char* name;
  } cases[] = {
      {"qor2.kvl", 1, "qor2.kvl"},
      {"*.qmp", 1, "*.qmp"},
      {"music\\mainmus.wav", 1, "mainmus.wav"},
      {"C:maps\\w?.qmp", 1, "w?.qmp"},
      {"ma*s\\x.qmp", 0, nullptr},
      {"a.b.c", 0, nullptr},
      {"a/b.kvl", 0, nullptr},
      {"my file.kvl", 0, nullptr},
      {"maps\\", 0, nullptr},
      {".hidden", 0, nullptr},
      {"", 0, nullptr},
      {"x.k\\l", 0, nullptr},
      {"\xE4rger.txt", 1, "\xE4rger.txt"},
  };
  for (const Case& c : cases) {
    const char* name = nullptr;
    EXPECT_EQ(IsLegalDOSFn(c.path, &name), c.legal) << c.path;
    // For a refused path the name is left unchecked.
    if (c.legal) {
      EXPECT_STREQ(name, c.name) << c.path;
    }
  }
}

// A star skips to the first place where the text after it fits. For "abcab" against "*ab" that is
// position 0, which leaves "cab" over, so there is no match. A question mark may also stand for no
// character.
TEST(DosNames, WildcardMatch) {
  struct Case {
    const char* name;
    const char* pattern;
    int match;
  } cases[] = {
      {"a.b", "*.*", 1},
      {"ab", "*.*", 0},
      {"world1.qmp", "*.qmp", 1},
      {"WORLD1.QMP", "*.qmp", 0},  // the run after a star is case-sensitive
      {"world1.qmr", "*.qmp", 0},
      {"QOR2.KVL", "qor2.kvl", 1},  // plain characters ignore case
      {"", "?", 1},
      {"a", "?", 1},
      {"ab", "?", 0},
      {"", "", 1},
      {"a", "", 0},
      {"maps\\x.kvl", "maps\\*", 1},
      {"anything", "*", 1},
      {"abcab", "*ab", 0},  // no backtracking: the first "ab" is taken
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TestFilename(c.name, c.pattern), c.match) << c.name << " / " << c.pattern;
  }
}
