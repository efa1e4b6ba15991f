// Library files from arbitrary bytes: the walker reports only blocks that lie
// inside the file, and their compressed data decodes to exactly the size its
// prefix gives, or is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "library/library.h"
#include "memory/mem_manager.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const u8> bytes(data, size);
  MemoryLibrarySource src(bytes);
  CheckBlocks visitor(bytes);
  WalkLibrary(src, visitor);
  return 0;
}
