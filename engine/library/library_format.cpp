/*
 * Defines how a resource library is laid out and walks one block by block. A library is a file
 * header holding the block count, followed by blocks that each have a header and their data
 * directly after it. WalkLibrary checks each header it reads before passing the block to a
 * visitor. The write functions put out the same fields in the same order as the read functions, so
 * both sides must change together.
 */
#include "library/library_format.h"

#include <cstring>

namespace {
constexpr char kLibMagic[6] = {'K', 'V', 'L', 'L', 'I', 'B'};
constexpr char kBlockMagic[6] = {'L', 'I', 'B', 'B', 'L', 'K'};
}  // namespace

// The order of the reads is the layout: 6 + 2 + 2 bytes. Judging the mark and version is left to
// LibraryMagicOk.
bool ReadLibraryFileHeader(ByteReader& r, LibraryFileHeader* out) {
  r.Bytes(out->magic, sizeof out->magic);
  out->version = r.U16();
  out->count = r.U16();
  return r.ok();
}

bool ReadLibBlockHeader(ByteReader& r, _LIBBLOCKHDR* out) {
  r.Bytes(out->magic, sizeof out->magic);
  out->size = r.U32();
  out->type = r.U32();
  out->compressed = r.U8();
  r.Bytes(out->name, sizeof out->name);
  return r.ok();
}

void WriteLibraryFileHeader(ByteWriter& w, u16 count) {
  w.Bytes(kLibMagic, sizeof kLibMagic);
  w.U16(kLibraryVersion);
  w.U16(count);
}

void WriteLibBlockHeader(ByteWriter& w, const char* name, u32 type, u8 compressed, u32 size) {
  w.Bytes(kBlockMagic, sizeof kBlockMagic);
  w.U32(size);
  w.U32(type);
  w.U8(compressed);
  char field[kLibNameSize] = {};
  std::size_t n = name ? strnlen(name, kLibNameMax) : 0;
  if (n) std::memcpy(field, name, n);
  w.Bytes(field, sizeof field);
}

bool LibraryMagicOk(const LibraryFileHeader& h) {
  // Older versions are accepted, newer ones are refused.
  return std::memcmp(h.magic, kLibMagic, sizeof kLibMagic) == 0 && h.version <= kLibraryVersion;
}

bool LibBlockMagicOk(const _LIBBLOCKHDR& h) {
  return std::memcmp(h.magic, kBlockMagic, sizeof kBlockMagic) == 0;
}

void LibBlockName(const _LIBBLOCKHDR& h, char out[kLibNameSize]) {
  // A name in a file may fill the field without an end mark, so the last byte is forced to NUL.
  std::memcpy(out, h.name, kLibNameMax);
  out[kLibNameMax] = '\0';
}

bool MemoryLibrarySource::ReadAt(u64 offset, void* out, std::size_t n) {
  if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
  if (n) std::memcpy(out, bytes_.data() + offset, n);
  return true;
}

const char* LibraryStatusText(StatusCode status) {
  using namespace libstatus;
  switch (status) {
    case kNoFiles:
    case kNoSuchFile:
      return "not found";
    case kDiskFailed:
      return "cannot be read";
    case kBadFileHeader:
      return "damaged (not a resource library)";
    case kBadBlockHeader:
      return "damaged (cut short or a broken block)";
    case kShortHeader:
      return "damaged (cut short)";
    case kNoMemoryRecord:
    case kNoMemoryBuffer:
      return "out of memory";
    default:
      return "refused";
  }
}

// short_header is the caller's code for a header cut short. A visitor that returns false ends the
// walk with 0, just like reaching the last block.
StatusCode WalkLibrary(LibrarySource& src, LibBlockVisitor& visitor, StatusCode short_header) {
  const u64 size = src.Size();
  u8 raw[kLibBlockHeaderSize];
  if (!src.ReadAt(0, raw, kLibraryFileHeaderSize)) return short_header;
  ByteReader fr(raw, kLibraryFileHeaderSize);
  LibraryFileHeader fh;
  // The reader's failure is sticky: its ok() is checked after the record.
  (void)ReadLibraryFileHeader(fr, &fh);
  if (!LibraryMagicOk(fh)) return libstatus::kBadFileHeader;

  u64 offset = kLibraryFileHeaderSize;
  for (u32 i = 0; i < fh.count; ++i) {
    if (!src.ReadAt(offset, raw, kLibBlockHeaderSize)) return short_header;
    ByteReader br(raw, kLibBlockHeaderSize);
    LibBlockInfo info;
    // The reader's failure is sticky: its ok() is checked after the record.
    (void)ReadLibBlockHeader(br, &info.header);
    if (!LibBlockMagicOk(info.header)) return libstatus::kBadBlockHeader;
    // The header read succeeded, so data_offset is at most size and the subtraction below cannot
    // wrap.
    const u64 data_offset = offset + kLibBlockHeaderSize;
    // The data must lie inside the file, and a compressed block must hold its prefix.
    if (info.header.size > size - data_offset) return libstatus::kBadBlockHeader;
    if (data_offset + info.header.size > 0xFFFFFFFFu) return libstatus::kBadBlockHeader;
    if (info.header.compressed && info.header.size < kCompressedPrefixSize) {
      return libstatus::kBadBlockHeader;
    }
    info.header_offset = static_cast<u32>(offset);
    info.data_offset = static_cast<u32>(data_offset);
    if (!visitor.Visit(info)) return 0;
    // The next header follows the data directly: a header at 10 with 100 bytes of data puts it at
    // 145.
    offset = data_offset + info.header.size;
  }
  return 0;
}

void LibraryImageWriter::Add(const char* name, u32 type, std::span<const u8> data,
                             bool compressed) {
  Block b{};
  std::size_t n = name ? strnlen(name, kLibNameMax) : 0;
  if (n) std::memcpy(b.name, name, n);
  b.type = type;
  b.compressed = compressed;
  // The bytes are copied, so the caller's span may go away after Add.
  b.data.assign(data.begin(), data.end());
  blocks_.push_back(std::move(b));
}

std::vector<u8> LibraryImageWriter::Finish() const {
  ByteWriter w;
  // With has_override_ set, the header states count_override_ whatever number of blocks follows.
  WriteLibraryFileHeader(w, has_override_ ? count_override_ : static_cast<u16>(blocks_.size()));
  for (const Block& b : blocks_) {
    WriteLibBlockHeader(w, b.name, b.type, b.compressed ? 1 : 0, static_cast<u32>(b.data.size()));
    w.Bytes(b.data.data(), b.data.size());
  }
  return w.Take();
}

u32 HashLibName(const char* text, u32 length) {
  u32 h = 0;
  for (u32 i = 0; i < length; ++i) {
    // The sign extension makes bytes of 0x80 and up count as negative. h stays below 2^25, so h *
    // 32 fits in 32 bits. The text AB gives 65, then 65 * 32 + 66 = 2146.
    u32 b = static_cast<u32>(static_cast<i32>(static_cast<i8>(text[i])));
    h = (h * 32 + b) % 33554393u;
  }
  return h;
}
