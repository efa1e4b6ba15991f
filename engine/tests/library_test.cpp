/*
 * Tests Library on .kvl files in a scratch directory that serves as the data folder. Files come
 * either from AddLibrary or from LibraryImageWriter, whose bytes a test may damage before
 * WriteFile stores them; RegisterBlocks then scans them and Get fetches a block by name. The
 * offsets used here follow one layout: a 10-byte file header with the version at 6 and the block
 * count at 8, then for each block a 35-byte header and its data. A failing call returns kFailed or
 * null, and status() gives the reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compress/lz_codec.h"
#include "library/library.h"
#include "memory/mem_manager.h"
#include "platform/path.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr u32 kSpr = LibBlockType("SPR1");
constexpr u32 kPal = LibBlockType("PAL_");

std::vector<u8> Bytes(std::size_t n, u32 seed) {
  std::vector<u8> v(n);
  // Values climb by seed every 7 bytes with a small ripple on top: with seed 3, byte 8 is 1 * 3 +
  // 2 = 5. Different seeds keep blocks distinguishable, and the regular pattern compresses.
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<u8>((i / 7) * seed + (i % 3));
  return v;
}

// A compressed block's data: the raw size and the stream.
std::vector<u8> Packed(const std::vector<u8>& raw, u32 claimed) {
  // The first 4 bytes hold the claimed raw size and the stream follows. claimed is separate from
  // raw.size() so that a test can store a size that does not match its stream.
  MemManager memory("LibraryTestCodec");
  LzCodec codec(&memory);
  std::vector<u8> out(raw.size() * 2 + 16);
  codec.SetInput(raw.data(), static_cast<u32>(raw.size()));
  codec.SetOutput(out.data() + 4, static_cast<u32>(out.size() - 4));
  u32 n = 0;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile in a
  // function that returns a vector.
  EXPECT_EQ(codec.Compress(&n), kOk);
  out.resize(n + 4);
  ByteWriter w(out.data(), 4);
  w.U32(claimed);
  return out;
}

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeScratchDir("library");
    platform::SetDataFolder(dir_.string());
  }
  void TearDown() override {
    // The data folder setting outlives the fixture, so it is reset before the directory it points
    // to is deleted.
    platform::SetDataFolder("");
    fs::remove_all(dir_);
  }
  void WriteFile(const std::string& name, const std::vector<u8>& bytes) {
    // An existing file of that name is overwritten, which lets a test reuse one name for several
    // images.
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<u8> ReadFile(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error.
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
  }
  // Reads a block, or returns the library's status as the only byte... of an
  // empty vector: `ok` tells which.
  std::vector<u8> Get(Library& lib, const char* name, bool* ok = nullptr) {
    u8* data = nullptr;
    u32 size = 0;
    bool got = lib.RequestLibrary(name, &data, &size) == kOk;
    if (ok) *ok = got;
    if (!got) return {};
    // The bytes are copied before ReleaseLibrary gives the buffer back, so callers have nothing to
    // release.
    std::vector<u8> v(data, data + size);
    lib.ReleaseLibrary(&data);
    return v;
  }
  u16 Count(const std::string& file) {
    std::vector<u8> b = ReadFile(file);
    // The count is little-endian at offset 8; the file must hold at least the 10-byte header.
    return static_cast<u16>(b[8] | b[9] << 8);
  }

  fs::path dir_;
};

}  // namespace

TEST_F(LibraryTest, WrittenBlocksReadBackStoredAndCompressed) {
  const auto sprites = Bytes(30000, 3);
  const auto palette = Bytes(770, 11);
  const std::vector<u8> empty;
  {
    Library writer;
    u32 stored = 0;
    // The create flag is needed for the first block alone; the later calls find the file in place.
    ASSERT_EQ(writer.AddLibrary("qor2.kvl", "Buttons20", kSpr, sprites.data(),
                                static_cast<u32>(sprites.size()), &stored,
                                kAddLibraryCreate | kAddLibraryCompress),
              kOk);
    EXPECT_LT(stored, sprites.size());
    ASSERT_EQ(writer.AddLibrary("qor2.kvl", "DefPal", kPal, palette.data(),
                                static_cast<u32>(palette.size()), &stored, 0),
              kOk);
    EXPECT_EQ(stored, palette.size());
    // Empty blocks must work both stored and compressed. Get returns an empty vector for failure
    // too, so the reads below also check ok.
    ASSERT_EQ(writer.AddLibrary("qor2.kvl", "Nothing", kSpr, empty.data(), 0, &stored, 0), kOk);
    ASSERT_EQ(writer.AddLibrary("qor2.kvl", "NothingZ", kSpr, empty.data(), 0, &stored,
                                kAddLibraryCompress),
              kOk);
    // The writer's own registry already knows them.
    EXPECT_EQ(Get(writer, "Buttons20"), sprites);
  }
  EXPECT_EQ(Count("qor2.kvl"), 4);

  Library all;
  // The file was written as qor2.kvl: names match without regard to case.
  ASSERT_EQ(all.RegisterBlocks("QOR2.KVL", LibraryBlockTypeAll), kOk);
  EXPECT_EQ(Get(all, "Buttons20"), sprites);
  EXPECT_EQ(Get(all, "DefPal"), palette);
  bool ok = false;
  EXPECT_EQ(Get(all, "Nothing", &ok), empty);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Get(all, "NothingZ", &ok), empty);
  EXPECT_TRUE(ok);
  _LIBDATA rec;
  ASSERT_EQ(all.RequestLibData("Buttons20", &rec), kOk);
  EXPECT_EQ(rec.compressed, 1);
  EXPECT_EQ(rec.type, kSpr);
  EXPECT_EQ(rec.next, nullptr);

  Library palettes;
  // A type filter keeps other blocks out of the registry altogether, so Buttons20 is unknown here
  // although the file holds it.
  ASSERT_EQ(palettes.RegisterBlocks("*.kvl", kPal), kOk);
  EXPECT_EQ(palettes.FindLibrary("Buttons20"), nullptr);
  EXPECT_EQ(Get(palettes, "DefPal"), palette);
  EXPECT_EQ(palettes.RequestLibData("Buttons20"), nullptr);
  EXPECT_EQ(palettes.status(), libstatus::kNotFound);
}

TEST_F(LibraryTest, DamagedFilesAreRefused) {
  const auto data = Bytes(100, 5);
  // Builds a library of two blocks and lets edit damage it. Each block is 35 + 100 = 135 bytes, so
  // the headers start at 10 and 145 and the file ends at 280. In the edits below, 10 + 9 is the
  // top byte of the first block's size, 10 + 14 its compressed flag, and 10 + 135 + 1 the second
  // byte of the second block's magic. Version 259 is stored as 3, 1, so a 4 at offset 6 makes it
  // 260.
  auto image = [&](auto edit) {
    LibraryImageWriter w;
    w.Add("First", kSpr, data);
    w.Add("Second", kSpr, data);
    std::vector<u8> b = w.Finish();
    edit(b);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<u8> bytes;
    StatusCode status;
  } cases[] = {
      {"count larger than the blocks", image([](std::vector<u8>& b) { b[8] = 3; }),
       libstatus::kShortHeader},
      {"last block runs past the end", image([](std::vector<u8>& b) { b.pop_back(); }),
       libstatus::kBadBlockHeader},
      {"block size field too large", image([](std::vector<u8>& b) { b[10 + 9] = 0x7F; }),
       libstatus::kBadBlockHeader},
      {"version 260", image([](std::vector<u8>& b) { b[6] = 4; }), libstatus::kBadFileHeader},
      {"file magic", image([](std::vector<u8>& b) { b[0] = 'k'; }), libstatus::kBadFileHeader},
      {"block magic", image([](std::vector<u8>& b) { b[10 + 135 + 1] = 'X'; }),
       libstatus::kBadBlockHeader},
      {"file header cut", {'K', 'V', 'L', 'L', 'I', 'B', 3, 1}, libstatus::kShortHeader},
      {"compressed block shorter than its prefix",
       image([](std::vector<u8>& b) { b[10 + 14] = 1, b[10 + 6] = 2; }),
       libstatus::kBadBlockHeader},
  };
  for (const Case& c : cases) {
    WriteFile("bad.kvl", c.bytes);
    // A new Library for each case, so that neither blocks nor a status carry over from the one
    // before.
    Library lib;
    EXPECT_EQ(lib.RegisterBlocks("bad.kvl", LibraryBlockTypeAll), kFailed) << c.what;
    EXPECT_EQ(lib.status(), c.status) << c.what;
    // The player reads what is wrong with the file.
    EXPECT_EQ(std::string(LibraryStatusText(lib.status())).rfind("damaged (", 0), 0u) << c.what;
  }

  // Blocks before the damage stay registered; version 259 and below and an
  // empty library are fine.
  WriteFile("bad.kvl", cases[0].bytes);
  // This image claims three blocks but has two. Both are registered before the scan misses the
  // third and fails.
  Library lib;
  EXPECT_NE(lib.RegisterBlocks("bad.kvl", LibraryBlockTypeAll), kOk);
  EXPECT_EQ(Get(lib, "Second"), data);
  // Stored as 2, 0, the version is 2, well below 259.
  WriteFile("old.kvl", image([](std::vector<u8>& b) { b[6] = 2, b[7] = 0; }));
  WriteFile("none.kvl", LibraryImageWriter().Finish());
  Library good;
  EXPECT_EQ(good.RegisterBlocks("old.kvl", LibraryBlockTypeAll), kOk);
  EXPECT_EQ(good.RegisterBlocks("none.kvl", LibraryBlockTypeAll), kOk);
  // A pattern that matches nothing is a failure with a status of its own, unlike a library that
  // holds no blocks. A name with a folder in it is refused as illegal.
  EXPECT_EQ(good.RegisterBlocks("nofile*.kvl", LibraryBlockTypeAll), kFailed);
  EXPECT_EQ(good.status(), libstatus::kNoFiles);
  EXPECT_EQ(good.RegisterBlocks("a/b.kvl", LibraryBlockTypeAll), kFailed);
  EXPECT_EQ(good.status(), libstatus::kIllegalName);
}

TEST_F(LibraryTest, DamagedCompressedBlocksFailToRead) {
  const auto raw = Bytes(5000, 7);
  std::vector<u8> truncated = Packed(raw, static_cast<u32>(raw.size()));
  // Half of the stream is gone while the size prefix still claims 5000 bytes.
  truncated.resize(truncated.size() / 2);
  LibraryImageWriter w;
  w.Add("Good", kSpr, Packed(raw, static_cast<u32>(raw.size())), true);
  // The stream yields 5000 bytes; Short claims 4999, Long 5001 and Huge almost 4 GB. A mismatch in
  // either direction must fail the read.
  w.Add("Short", kSpr, Packed(raw, static_cast<u32>(raw.size() - 1)), true);
  w.Add("Long", kSpr, Packed(raw, static_cast<u32>(raw.size() + 1)), true);
  w.Add("Huge", kSpr, Packed(raw, 0xFFFFFFF0u), true);
  w.Add("Truncated", kSpr, truncated, true);
  WriteFile("z.kvl", w.Finish());
  Library lib;
  // Registration succeeds with the damaged blocks in the file, since their headers are in order;
  // the damage shows when a block is requested.
  ASSERT_EQ(lib.RegisterBlocks("z.kvl", kSpr), kOk);
  EXPECT_EQ(Get(lib, "Good"), raw);
  for (const char* name : {"Short", "Long", "Huge", "Truncated"}) {
    bool ok = true;
    Get(lib, name, &ok);
    EXPECT_FALSE(ok) << name;
    EXPECT_EQ(lib.status(), libstatus::kDecompressFailed) << name;
  }
}

TEST_F(LibraryTest, NamesAreUniqueAcrossFilesAndTypes) {
  // Both files hold a DefPal, of different types and contents, to show that a name is unique
  // whatever its file or type.
  LibraryImageWriter a, b;
  a.Add("DefPal", kPal, std::vector<u8>{1});
  b.Add("DefPal", kSpr, std::vector<u8>{2});
  b.Add("ABCDEFGHIJKLMNOPQRSTUVWXYZ", kSpr, std::vector<u8>{3});
  WriteFile("a.kvl", a.Finish());
  WriteFile("b.kvl", b.Finish());
  Library lib;
  ASSERT_EQ(lib.RegisterBlocks("*.kvl", LibraryBlockTypeAll), kOk);
  // The list is the reverse of the search order, so a.kvl is processed last.
  EXPECT_EQ(Get(lib, "DefPal"), std::vector<u8>{1});
  // Walks the whole list: the losing DefPal must be gone, not merely hidden behind the winner.
  int records = 0;
  for (_LIBDATA* r = lib.head(); r; r = r->next) records += std::string(r->name) == "DefPal";
  EXPECT_EQ(records, 1);
  // Stored names hold 19 characters; a longer name is never found.
  EXPECT_EQ(Get(lib, "ABCDEFGHIJKLMNOPQRS"), std::vector<u8>{3});
  bool ok = true;
  Get(lib, "ABCDEFGHIJKLMNOPQRST", &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(lib.status(), libstatus::kNotFound);

  // Unregistering by file and type.
  EXPECT_EQ(lib.UnregisterBlocks("b.kvl", kPal), kFailed);
  EXPECT_EQ(lib.status(), libstatus::kNotFound);  // no status of its own
  // The DefPal of b.kvl lost its record when a.kvl was registered and does not come back when
  // a.kvl leaves.
  EXPECT_EQ(lib.UnregisterBlocks("A.KVL", LibraryBlockTypeAll), kOk);
  EXPECT_EQ(lib.FindLibrary("DefPal"), nullptr);
}

TEST_F(LibraryTest, ReplaceRemoveAndRenameKeepFileAndRegistryInLine) {
  const auto one = Bytes(300, 1), two = Bytes(200, 2), three = Bytes(100, 3);
  Library lib;
  u32 stored = 0;
  ASSERT_EQ(lib.AddLibrary("m.kvl", "One", kSpr, one.data(), 300, &stored, kAddLibraryCreate), kOk);
  ASSERT_EQ(lib.AddLibrary("m.kvl", "Two", kSpr, two.data(), 200, &stored, 0), kOk);
  ASSERT_EQ(lib.AddLibrary("m.kvl", "Three", kSpr, three.data(), 100, &stored, 0), kOk);
  // Without the create flag a missing file is an error and is not made.
  EXPECT_EQ(lib.AddLibrary("n.kvl", "One", kSpr, one.data(), 300, &stored, 0), kFailed);
  EXPECT_EQ(lib.status(), libstatus::kNoSuchFile);
  // A name longer than its field is stored cut, and found again under the cut name.
  const char* longer = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  ASSERT_EQ(lib.AddLibrary("m.kvl", longer, kSpr, one.data(), 1, &stored, 0), kOk);
  EXPECT_EQ(lib.AddLibrary("m.kvl", longer, kSpr, one.data(), 1, &stored, 0), kFailed);
  EXPECT_EQ(lib.status(), libstatus::kExists);
  // The cut name has 19 characters, A to S. Removing this block leaves One, Two and Three for the
  // steps below.
  ASSERT_EQ(lib.RemoveLibrary("m.kvl", "ABCDEFGHIJKLMNOPQRS"), kOk);

  // The file's bytes are kept to show that a refused add changes nothing on disk.
  const std::vector<u8> before = ReadFile("m.kvl");
  EXPECT_EQ(lib.AddLibrary("m.kvl", "One", kSpr, two.data(), 200, &stored, 0), kFailed);
  EXPECT_EQ(lib.status(), libstatus::kExists);
  EXPECT_EQ(ReadFile("m.kvl"), before);

  // Replacing keeps the count, puts the block last and moves the others down.
  const auto four = Bytes(50, 4);
  ASSERT_EQ(lib.AddLibrary("m.kvl", "One", kSpr, four.data(), 50, &stored,
                           kAddLibraryReplace | kAddLibraryCompress),
            kOk);
  EXPECT_EQ(Count("m.kvl"), 3);
  // Two and Three have moved in the file, so reading them back proves that their registered
  // offsets moved as well.
  EXPECT_EQ(Get(lib, "One"), four);
  EXPECT_EQ(Get(lib, "Two"), two);
  EXPECT_EQ(Get(lib, "Three"), three);
  u32 offset = 0;
  int found = 0;
  _LIBBLOCKHDR h;
  ASSERT_EQ(lib.FindBlockInFile("m.kvl", "One", &offset, &found, &h), kOk);
  EXPECT_EQ(found, 1);
  // One now follows Two and Three: 10 for the file header, 35 + 200 for Two and 35 + 100 for Three
  // put its header at 380.
  EXPECT_EQ(offset, 10u + 35 + 200 + 35 + 100);

  ASSERT_EQ(lib.RemoveLibrary("m.kvl", "Two"), kOk);
  EXPECT_EQ(Count("m.kvl"), 2);
  EXPECT_EQ(lib.FindLibrary("Two"), nullptr);
  EXPECT_EQ(Get(lib, "Three"), three);
  EXPECT_EQ(Get(lib, "One"), four);
  EXPECT_EQ(lib.RemoveLibrary("m.kvl", "Two"), kFailed);
  EXPECT_EQ(lib.status(), libstatus::kNotFound);

  ASSERT_EQ(lib.RenameLibrary("Three", "Drei"), kOk);
  EXPECT_EQ(lib.FindLibrary("Three"), nullptr);
  EXPECT_EQ(Get(lib, "Drei"), three);
  // A rename onto a name in use is refused; One still has its own data in the check below.
  EXPECT_EQ(lib.RenameLibrary("Drei", "One"), kFailed);
  EXPECT_EQ(lib.status(), libstatus::kExists);

  // A fresh scan sees exactly what the registry saw.
  Library fresh;
  ASSERT_EQ(fresh.RegisterBlocks("m.kvl", LibraryBlockTypeAll), kOk);
  EXPECT_EQ(Get(fresh, "Drei"), three);
  EXPECT_EQ(Get(fresh, "One"), four);
  EXPECT_EQ(fresh.FindLibrary("Three"), nullptr);
  EXPECT_EQ(fresh.FindLibrary("Two"), nullptr);
}

TEST(LibraryFormat, HashLibNameTakesBytesAsSigned) {
  EXPECT_EQ(HashLibName("", 0), 0u);
  EXPECT_EQ(HashLibName("A", 1), 65u);
  // Each step multiplies the hash by 32 and adds the next byte, here 2080 + 66 = 2146.
  EXPECT_EQ(HashLibName("AB", 2), 65u * 32 + 66);
  // As a signed byte 0xFF is -1, which wraps to 4294967295; less 128 * 33554393 = 4294962304 that
  // leaves 4991. Taken as unsigned it would give 255, and names with such bytes would hash
  // differently.
  EXPECT_EQ(HashLibName("\xFF", 1), 4991u);  // (2^32 - 1) mod 33554393
}
