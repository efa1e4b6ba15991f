// Library files from arbitrary bytes, at two levels. The walker reports only
// blocks that lie inside the file, and their compressed data decodes to
// exactly the size its prefix gives, or is refused. Then the registry works
// on the same bytes as a file in a scratch folder: it registers the file's
// blocks, reads each, and runs the operations the input's first bytes choose
// (add, replace, remove, rename, find, scan, unregister). Whatever it wrote
// must read back: a block it added is found with its data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "library/library.h"
#include "memory/mem_manager.h"
#include "platform/path.h"
#include "scratch_dir.h"
#include "seed_corpus.h"

namespace {

class CheckBlocks : public LibBlockVisitor {
 public:
  explicit CheckBlocks(std::span<const u8> file) : file_(file) {}
  bool Visit(const LibBlockInfo& b) override {
    if (b.data_offset + static_cast<u64>(b.header.size) > file_.size()) std::abort();
    if (b.header.compressed) {
      u8* out = nullptr;
      u32 size = 0;
      if (UnpackLibBlock(file_.data() + b.data_offset, b.header.size, &out, &size) == 0) {
        u32 prefix = ByteReader(file_.data() + b.data_offset, 4).U32();
        if (size != prefix) std::abort();
        LibraryMemory().Free(&out);
      }
    }
    return ++blocks_ < 64;  // enough to reach every kind of header
  }

 private:
  std::span<const u8> file_;
  int blocks_ = 0;
};

const std::filesystem::path& Folder() {
  static const ScratchDir scratch("fuzz_library");
  static const bool used = [] {
    platform::SetDataFolder(scratch.path().string());
    return true;
  }();
  (void)used;
  return scratch.path();
}

// The folder as the input finds it: only its own file, nothing an earlier
// input wrote.
void ClearFolder() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec))
    std::filesystem::remove_all(entry.path(), ec);
}

// The name of the k-th record, or a name made from the byte.
std::string NameOf(Library& lib, u8 k) {
  int i = 0;
  for (_LIBDATA* r = lib.head(); r; r = r->next)
    if (i++ == k % 8) return r->name;
  return "Blk" + std::to_string(k);
}

void ReadAll(Library& lib) {
  int n = 0;
  for (_LIBDATA* r = lib.head(); r && n < 32; r = r->next, ++n) {
    u8* data = nullptr;
    u32 size = 0;
    if (lib.RequestLibrary(r->name, &data, &size) == kOk) lib.ReleaseLibrary(&data);
  }
}

void Registry(const u8* ops, std::size_t op_count, std::span<const u8> file) {
  ClearFolder();
  if (!SaveSeed(Folder(), "fz.kvl", file)) std::abort();
  Library lib;
  (void)lib.RegisterBlocks("fz*.kvl", LibraryBlockTypeAll);
  ReadAll(lib);
  // A slice of the file is the data the operations add.
  const u32 slice = static_cast<u32>(file.size() < 300 ? file.size() : 300);
  for (std::size_t i = 0; i + 1 < op_count; i += 2) {
    const u8 op = ops[i];
    const u8 arg = ops[i + 1];
    const char* target = (op & 0x80) ? "fy.kvl" : "fz.kvl";
    switch (op % 7) {
      case 0:
      case 1: {
        const std::string name = "Add" + std::to_string(arg % 5);
        const u32 size = arg % (slice + 1);
        u32 flags = kAddLibraryCreate | ((op & 0x10) ? kAddLibraryReplace : 0) |
                    (op % 7 == 1 ? kAddLibraryCompress : 0);
        u32 stored = 0;
        if (lib.AddLibrary(target, name.c_str(), LibBlockType("TEXT"), file.data(), size, &stored,
                           flags) == kOk) {
          u8* back = nullptr;
          u32 back_size = 0;
          if (lib.RequestLibrary(name.c_str(), &back, &back_size) != kOk) std::abort();
          if (back_size != size || (size && std::memcmp(back, file.data(), size) != 0))
            std::abort();
          lib.ReleaseLibrary(&back);
        }
        break;
      }
      case 2:
        (void)lib.RemoveLibrary(target, NameOf(lib, arg).c_str());
        break;
      case 3:
        (void)lib.RenameLibrary(NameOf(lib, arg).c_str(),
                                ("Ren" + std::to_string(arg % 3)).c_str());
        break;
      case 4: {
        u32 offset = 0;
        int found = 0;
        _LIBBLOCKHDR header{};
        (void)lib.FindBlockInFile(target, NameOf(lib, arg).c_str(), &offset, &found, &header);
        break;
      }
      case 5: {
        _LIBDATA* list = nullptr;
        (void)lib.RequestSpecificContents(
            "f*.kvl", (arg & 1) ? LibraryBlockTypeAll : LibBlockType("SPR1"), &list);
        lib.ReleaseContents(&list);
        break;
      }
      default:
        (void)lib.UnregisterBlocks(target, LibraryBlockTypeAll);
        (void)lib.RegisterBlocks("f*.kvl", LibraryBlockTypeAll);
        break;
    }
  }
  ReadAll(lib);
}

}  // namespace

// Input: a byte n, n operation bytes (pairs of an operation and its
// argument), then the library file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t op_count = data[0] % 17 < size - 1 ? data[0] % 17 : size - 1;
  std::span<const u8> bytes(data + 1 + op_count, size - 1 - op_count);
  MemoryLibrarySource src(bytes);
  CheckBlocks visitor(bytes);
  WalkLibrary(src, visitor);
  Registry(data + 1, op_count, bytes);
  return 0;
}
