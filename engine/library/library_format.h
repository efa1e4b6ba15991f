// The resource-library file format (".kvl") and a bounded walker over it.
//
// File (little-endian, packed):
//   0   6  magic "KVLLIB"
//   6   2  u16 version (259 written; greater versions are refused)
//   8   2  u16 block count
//   10  .. the blocks, back to back
// Block:
//   0   6  magic "LIBBLK"
//   6   4  u32 data size (bytes after this 35-byte header)
//   10  4  u32 block type (four characters in file order, e.g. "SPR1")
//   14  1  u8 compressed (1: the data is a u32 raw size and a codec stream)
//   15  20 char name[20], at most 19 characters, NUL-padded
//   35  .. the data
//
// Library files are outside input: the walker checks every header and size
// against the bytes the file really has before anything is read from it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "base/bytes.h"
#include "base/types.h"

constexpr std::size_t kLibraryFileHeaderSize = 10;
constexpr std::size_t kLibBlockHeaderSize = 35;
constexpr u16 kLibraryVersion = 259;
constexpr std::size_t kLibNameSize = 20;
constexpr std::size_t kLibNameMax = 19;
// A compressed block's data starts with the u32 raw size.
constexpr std::size_t kCompressedPrefixSize = 4;

// A block type from its four characters in file order.
constexpr u32 LibBlockType(const char (&s)[5]) {
  return static_cast<u32>(static_cast<u8>(s[0])) | static_cast<u32>(static_cast<u8>(s[1])) << 8 |
         static_cast<u32>(static_cast<u8>(s[2])) << 16 |
         static_cast<u32>(static_cast<u8>(s[3])) << 24;
}
// Stands for every type where an operation takes a type ("2ALL" in memory order).
constexpr u32 LibraryBlockTypeAll = 0x4C4C4132;
static_assert(LibBlockType("2ALL") == LibraryBlockTypeAll);

struct LibraryFileHeader {
  char magic[6];
  u16 version;
  u16 count;
};

struct _LIBBLOCKHDR {
  char magic[6];
  u32 size;
  u32 type;
  u8 compressed;
  char name[kLibNameSize];
};

// Status codes of the library module.
namespace libstatus {
constexpr StatusCode kNoMemoryBuffer = 1001;
constexpr StatusCode kNoMemoryRecord = 1221;
constexpr StatusCode kIllegalName = 1222;
constexpr StatusCode kNoFiles = 1223;
constexpr StatusCode kBadFileHeader = 1224;
constexpr StatusCode kBadBlockHeader = 1225;
constexpr StatusCode kNoSuchFile = 1226;
constexpr StatusCode kDiskFailed = 1227;
constexpr StatusCode kNotFound = 1228;
constexpr StatusCode kShortHeader = 1229;
constexpr StatusCode kWriteFailed = 1230;
constexpr StatusCode kExists = 1231;
constexpr StatusCode kBadCount = 1232;
constexpr StatusCode kDecompressFailed = 1233;
constexpr StatusCode kCompressFailed = 1234;
}  // namespace libstatus

// What a failed status says of the library file, in words for the player.
const char* LibraryStatusText(StatusCode status);

// Each returns false when the bytes run out (the reader is then failed).
[[nodiscard]] bool ReadLibraryFileHeader(ByteReader& r, LibraryFileHeader* out);
[[nodiscard]] bool ReadLibBlockHeader(ByteReader& r, _LIBBLOCKHDR* out);
void WriteLibraryFileHeader(ByteWriter& w, u16 count);
// The name is cut to 19 characters and NUL-padded.
void WriteLibBlockHeader(ByteWriter& w, const char* name, u32 type, u8 compressed, u32 size);

bool LibraryMagicOk(const LibraryFileHeader& h);
bool LibBlockMagicOk(const _LIBBLOCKHDR& h);
// The header's name as a NUL-terminated string of at most 19 characters.
void LibBlockName(const _LIBBLOCKHDR& h, char out[kLibNameSize]);

// Random access to the bytes of one library file.
class LibrarySource {
 public:
  virtual ~LibrarySource() = default;
  virtual u64 Size() = 0;
  // Reads exactly n bytes at offset; false when they are not all there.
  [[nodiscard]] virtual bool ReadAt(u64 offset, void* out, std::size_t n) = 0;
};

class MemoryLibrarySource : public LibrarySource {
 public:
  explicit MemoryLibrarySource(std::span<const u8> bytes) : bytes_(bytes) {}
  u64 Size() override { return bytes_.size(); }
  [[nodiscard]] bool ReadAt(u64 offset, void* out, std::size_t n) override;

 private:
  std::span<const u8> bytes_;
};

// One block found by the walker.
struct LibBlockInfo {
  _LIBBLOCKHDR header;
  u32 header_offset;
  u32 data_offset;  // header_offset + 35
};

// Reports each block in file order; returning false stops the walk (result 0).
class LibBlockVisitor {
 public:
  virtual ~LibBlockVisitor() = default;
  virtual bool Visit(const LibBlockInfo& block) = 0;
};

// Walks the headers of one library file. Result 0, or the status naming why
// the file is refused: 1229 `short_header` when a header cannot be read (the
// scan of the registry reports 1227 there), 1224 bad magic or version, 1225
// bad block magic, or a block whose data runs past the end of the file or a
// compressed block too short for its size prefix. Blocks reported before a
// failure stay reported.
StatusCode WalkLibrary(LibrarySource& src, LibBlockVisitor& visitor,
                       StatusCode short_header = libstatus::kShortHeader);

// Builds a whole library image in memory, for tools, tests and seed corpora.
// Stored blocks are kept as given; `compressed` data must already carry its
// size prefix and stream.
class LibraryImageWriter {
 public:
  void Add(const char* name, u32 type, std::span<const u8> data, bool compressed = false);
  // Overrides the count field written (to build damaged files).
  void SetCount(u16 count) {
    count_override_ = count;
    has_override_ = true;
  }
  std::vector<u8> Finish() const;

 private:
  struct Block {
    char name[kLibNameSize];
    u32 type;
    bool compressed;
    std::vector<u8> data;
  };
  std::vector<Block> blocks_;
  u16 count_override_ = 0;
  bool has_override_ = false;
};

// The name hash of the registry: h = (h * 32 + signed byte) mod 33554393,
// formed in unsigned 32-bit arithmetic.
u32 HashLibName(const char* text, u32 length);
