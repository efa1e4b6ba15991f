/*
 * Keeps a linked list of block records in step with the library files on disk. A scan lists the
 * files matching a pattern, walks each with WalkLibrary and lets a visitor turn blocks into
 * records; lookups then go by name hash and name, and a read uses the path and offset of the
 * record found. Edits work on the file first, then drop, shift or add records so that later reads
 * still land on the right bytes. Records and data blocks come from LibraryMemory(), and Fail()
 * leaves the reason in status_.
 */
#include "library/library.h"

#include <cstring>

#include "compress/lz_codec.h"
#include "memory/mem_manager.h"
#include "memory/systems.h"
#include "platform/file.h"

MemManager& LibraryMemory() {
  return EngineMemory(EngineSystem::kLibrary);
}

namespace {

// Library paths resolve without regard to case, so two spellings of one
// file name the same records.
bool SamePath(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char ca = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 'a' + 'A') : *a;
    char cb = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 'a' + 'A') : *b;
    if (ca != cb) return false;
    if (ca == '\0') return true;
  }
}

void CopyName(char out[kLibNameSize], const char* name) {
  std::memset(out, 0, kLibNameSize);
  std::size_t n = name ? strnlen(name, kLibNameMax) : 0;
  if (n) std::memcpy(out, name, n);
}

// Writes a file header back with a new count, keeping its version.
void WriteCountedHeader(ByteWriter& w, const LibraryFileHeader& fh, u16 count) {
  w.Bytes(fh.magic, sizeof fh.magic);
  w.U16(fh.version);
  w.U16(count);
}

// Lets WalkLibrary read an open file. The file is borrowed and must outlive this object, and its
// length is taken once, so bytes appended later are out of reach.
class FileLibrarySource : public LibrarySource {
 public:
  explicit FileLibrarySource(platform::File& f) : f_(f) {
    std::int64_t n = f_.Length();
    size_ = n < 0 ? 0 : static_cast<u64>(n);
  }
  u64 Size() override { return size_; }
  bool ReadAt(u64 offset, void* out, std::size_t n) override {
    // Comparing with the room left avoids a sum that could wrap: with 100 bytes, offset 90 and n
    // 20, 20 exceeds 10 and the read is refused.
    if (offset > size_ || n > size_ - offset) return false;
    return f_.Seek(static_cast<std::int64_t>(offset)) && f_.Read(out, n) == n;
  }

 private:
  platform::File& f_;
  u64 size_ = 0;
};

// Collects the blocks of one file into a registry list.
class RegisterVisitor : public LibBlockVisitor {
 public:
  RegisterVisitor(Library& lib, _LIBDATA** list, const char* path, u32 type)
      : lib_(lib), list_(list), path_(path), type_(type) {}
  bool Visit(const LibBlockInfo& b) override {
    if (type_ != LibraryBlockTypeAll && b.header.type != type_) return true;
    _LIBDATA rec{};
    LibBlockName(b.header, rec.name);
    std::strncpy(rec.path, path_, kStatPathSize - 1);
    rec.hash = HashLibName(rec.name, static_cast<u32>(std::strlen(rec.name)));
    rec.offset = b.data_offset;
    rec.size = b.header.size;
    rec.type = b.header.type;
    rec.compressed = b.header.compressed;
    if (lib_.AddLibDataNoDup(list_, &rec) != kOk) {
      // WalkLibrary returns 0 when a visitor stops it, so the failure has to be kept here for the
      // scan to see.
      failed_ = true;
      return false;
    }
    return true;
  }
  bool failed() const { return failed_; }

 private:
  Library& lib_;
  _LIBDATA** list_;
  const char* path_;
  u32 type_;
  bool failed_ = false;
};

// Stops at the first block whose name matches exactly, case included. info_ means something only
// when found_ is true.
class FindVisitor : public LibBlockVisitor {
 public:
  explicit FindVisitor(const char* name) : name_(name) {}
  bool Visit(const LibBlockInfo& b) override {
    char n[kLibNameSize];
    LibBlockName(b.header, n);
    if (std::strcmp(n, name_) != 0) return true;
    found_ = true;
    info_ = b;
    return false;
  }
  bool found_ = false;
  LibBlockInfo info_{};

 private:
  const char* name_;
};

}  // namespace

// Takes the raw size from the prefix and decodes the rest into a buffer of that size. The outputs
// are set only on success; the stored block stays the caller's.
StatusCode UnpackLibBlock(const u8* stored, u32 size, u8** out, u32* out_size) {
  if (!stored || size < kCompressedPrefixSize) return libstatus::kDecompressFailed;
  ByteReader prefix(stored, size);
  u32 raw = prefix.U32();
  // No stream of this length can decode to more; refuse before allocating.
  if (raw > LzMaxDecodedSize(size - kCompressedPrefixSize)) return libstatus::kDecompressFailed;
  LzCodec codec(&LibraryMemory());
  if (codec.status() != 0) return codec.status();
  u8* buffer = nullptr;
  // One byte more than asked keeps an empty result a real block.
  if (LibraryMemory().Allocate(&buffer, raw ? raw : 1) != kOk) return libstatus::kNoMemoryBuffer;
  codec.SetInput(stored + kCompressedPrefixSize, size - static_cast<u32>(kCompressedPrefixSize));
  codec.SetOutput(buffer, raw);
  u32 produced = 0;
  // A decode that succeeds with another length is refused too: a prefix of 100 with 60 bytes
  // produced fails, so the caller never gets a partly filled block.
  if (codec.Decompress(&produced) != kOk || produced != raw) {
    LibraryMemory().Free(&buffer);
    return libstatus::kDecompressFailed;
  }
  *out = buffer;
  *out_size = raw;
  return 0;
}

// disk_ shares the memory system used for decoded and empty blocks, which lets ReleaseLibrary hand
// them to disk_.ReleaseBlock as well.
Library::Library() : disk_(&LibraryMemory()) {}

Library::~Library() {
  ReleaseContents(&list_);
}

ERRORSTATUS Library::RegisterBlocks(const char* file_pattern, u32 type) {
  return ScanLibraryFiles(file_pattern, type, &list_);
}

ERRORSTATUS Library::UnregisterBlocks(const char* file_pattern, u32 type) {
  return UnregisterFromList(file_pattern, type, &list_);
}

ERRORSTATUS Library::RequestContents(const char* pattern, _LIBDATA** list) {
  return ScanLibraryFiles(pattern, LibraryBlockTypeAll, list);
}

ERRORSTATUS Library::RequestSpecificContents(const char* pattern, u32 type, _LIBDATA** list) {
  return ScanLibraryFiles(pattern, type, list);
}

void Library::ReleaseContents(_LIBDATA** list) {
  if (!list) return;
  while (*list) {
    _LIBDATA* rec = *list;
    // With no previous record the head is removed and *list moves on, so the loop ends with a null
    // list.
    RemoveLibData(list, &rec, nullptr);
  }
}

ERRORSTATUS Library::ScanLibraryFiles(const char* pattern, u32 type, _LIBDATA** list) {
  if (!IsLegalDOSFn(pattern)) return Fail(libstatus::kIllegalName);
  _FILESTATS* files = nullptr;
  if (disk_.QueryStatList(pattern, &files) != kOk) return Fail(libstatus::kDiskFailed);
  if (!files) return Fail(libstatus::kNoFiles);
  StatusCode failure = 0;
  for (_FILESTATS* f = files; f && !failure; f = f->next) {
    platform::File file;
    if (!file.Open(f->path, platform::FileMode::kRead)) {
      failure = libstatus::kDiskFailed;
      break;
    }
    FileLibrarySource src(file);
    RegisterVisitor visitor(*this, list, f->path, type);
    failure = WalkLibrary(src, visitor, libstatus::kShortHeader);
    if (!failure && visitor.failed()) failure = libstatus::kNoMemoryRecord;
  }
  disk_.ReleaseStatList(&files);
  return failure ? Fail(failure) : kOk;
}

ERRORSTATUS Library::UnregisterFromList(const char* pattern, u32 type, _LIBDATA** list) {
  if (!IsLegalDOSFn(pattern)) return Fail(libstatus::kIllegalName);
  bool removed = false;
  _LIBDATA* prev = nullptr;
  _LIBDATA* rec = list ? *list : nullptr;
  // prev moves only past records that stay, because RemoveLibData itself advances rec. Removing B
  // from A, B, C leaves prev at A and rec at C.
  while (rec) {
    if (TestFilename(rec->path, pattern) && (type == LibraryBlockTypeAll || rec->type == type)) {
      RemoveLibData(list, &rec, prev);
      removed = true;
    } else {
      prev = rec;
      rec = rec->next;
    }
  }
  return removed ? kOk : kFailed;
}

ERRORSTATUS Library::RequestLibrary(const char* name, u8** data, u32* size) {
  _LIBDATA* rec = FindLibrary(name);
  if (!rec) return Fail(libstatus::kNotFound);
  u8* block = nullptr;
  u32 stored = rec->size;
  if (stored == 0) {
    // A size of 0 would ask the disk for the rest of the file.
    if (LibraryMemory().Allocate(reinterpret_cast<void**>(&block), 1) != kOk) {
      return Fail(libstatus::kNoMemoryBuffer);
    }
  } else if (disk_.RequestBlock(rec->path, rec->offset, &stored, &block) != kOk) {
    return Fail(libstatus::kDiskFailed);
  }
  if (rec->compressed) {
    u8* out = nullptr;
    u32 raw = 0;
    StatusCode code = UnpackLibBlock(block, stored, &out, &raw);
    // The packed block is released before the code is checked, so it does not leak when decoding
    // fails.
    disk_.ReleaseBlock(&block);
    if (code) return Fail(code);
    block = out;
    stored = raw;
  }
  *data = block;
  *size = stored;
  return kOk;
}

void Library::ReleaseLibrary(u8** data) {
  disk_.ReleaseBlock(data);
}

// The pointer returned belongs to list_ and dies when the record is removed, or replaced by a
// later block of the same name.
_LIBDATA* Library::FindLibrary(const char* name) {
  if (!name) return nullptr;
  _LIBDATA key{};
  std::size_t len = std::strlen(name);
  if (len > kLibNameMax) return nullptr;  // stored names hold at most 19 characters
  std::memcpy(key.name, name, len);
  key.hash = HashLibName(name, static_cast<u32>(len));
  _LIBDATA* found = nullptr;
  _LIBDATA* prev = nullptr;
  // Not found leaves found null, which is the answer.
  (void)FindLibData(list_, &key, &found, &prev);
  return found;
}

_LIBDATA* Library::RequestLibData(const char* name) {
  _LIBDATA* rec = FindLibrary(name);
  if (!rec) status_ = libstatus::kNotFound;
  return rec;
}

ERRORSTATUS Library::RequestLibData(const char* name, _LIBDATA* out) {
  _LIBDATA* rec = FindLibrary(name);
  if (!rec) return Fail(libstatus::kNotFound);
  *out = *rec;
  out->next = nullptr;
  return kOk;
}

ERRORSTATUS Library::FindLibData(_LIBDATA* list, const _LIBDATA* key, _LIBDATA** found,
                                 _LIBDATA** previous) {
  _LIBDATA* prev = nullptr;
  for (_LIBDATA* rec = list; rec; prev = rec, rec = rec->next) {
    // The hash is a cheap filter; the name decides, since two names may share a hash. A match at
    // the head leaves prev null, which tells RemoveLibData to move the head.
    if (rec->hash == key->hash && std::strncmp(rec->name, key->name, kLibNameSize) == 0) {
      *found = rec;
      *previous = prev;
      return kOk;
    }
  }
  *found = nullptr;
  *previous = nullptr;
  return kFailed;
}

// Links a copy in at the head, so the newest record comes first and the caller keeps its own.
ERRORSTATUS Library::AddLibData(_LIBDATA** list, const _LIBDATA* record) {
  _LIBDATA* rec = nullptr;
  if (LibraryMemory().Allocate(reinterpret_cast<void**>(&rec), sizeof *rec) != kOk) {
    return Fail(libstatus::kNoMemoryRecord);
  }
  *rec = *record;
  rec->next = *list;
  *list = rec;
  return kOk;
}

// The old record is freed before the new one is copied, so record must not point at the list's own
// entry of that name.
ERRORSTATUS Library::AddLibDataNoDup(_LIBDATA** list, const _LIBDATA* record) {
  _LIBDATA* found = nullptr;
  _LIBDATA* prev = nullptr;
  if (FindLibData(*list, record, &found, &prev) == kOk) RemoveLibData(list, &found, prev);
  return AddLibData(list, record);
}

// previous must be the record directly before *record, or null for the head. next is saved early
// because the fill below overwrites the link.
void Library::RemoveLibData(_LIBDATA** list, _LIBDATA** record, _LIBDATA* previous) {
  _LIBDATA* rec = *record;
  if (!rec) return;
  _LIBDATA* next = rec->next;
  if (previous) {
    previous->next = next;
  } else {
    *list = next;
  }
  std::memset(rec, 0xCC, sizeof *rec);
  LibraryMemory().Free(reinterpret_cast<void**>(&rec));
  *record = next;
}

// Compares data offsets with the removed block's header offset, so that block's own record would
// shift too; callers drop it first. Cutting a header at 10 with 100 data bytes removes 135, and
// the next block's data moves from 180 to 45.
void Library::ShiftOffsetsAfter(_LIBDATA* list, const char* file, u32 offset, u32 removed) {
  for (_LIBDATA* rec = list; rec; rec = rec->next) {
    if (SamePath(rec->path, file) && rec->offset > offset) rec->offset -= removed;
  }
}

void Library::DropRecord(const char* file, const char* name) {
  _LIBDATA* rec = FindLibrary(name);
  // The name may be registered from another file, and that record must stay.
  if (!rec || !SamePath(rec->path, file)) return;
  _LIBDATA* found = nullptr;
  _LIBDATA* prev = nullptr;
  // Not found leaves found null, which RemoveLibData takes as nothing to do.
  (void)FindLibData(list_, rec, &found, &prev);
  RemoveLibData(&list_, &found, prev);
}

// Walks the file itself rather than the registry, so it also finds blocks that were never
// registered. *offset is that of the block header, not of the data as in _LIBDATA; it and *header
// stay untouched when nothing is found.
ERRORSTATUS Library::FindBlockInFile(const char* file, const char* name, u32* offset, int* found,
                                     _LIBBLOCKHDR* header) {
  if (!IsLegalDOSFn(file)) return Fail(libstatus::kIllegalName);
  if (!DiskData::FileExist(file)) return Fail(libstatus::kNoSuchFile);
  platform::File f;
  if (!f.Open(file, platform::FileMode::kReadWrite)) return Fail(libstatus::kDiskFailed);
  FileLibrarySource src(f);
  FindVisitor visitor(name ? name : "");
  StatusCode code = WalkLibrary(src, visitor, libstatus::kShortHeader);
  if (code) return Fail(code);
  *found = visitor.found_ ? 1 : 0;
  if (visitor.found_) {
    *offset = visitor.info_.header_offset;
    if (header) *header = visitor.info_.header;
  }
  return kOk;
}

// Packs the data before touching the file, so a failed compression changes nothing on disk. Then
// it creates the file if asked, cuts out an old block of the name, raises the count for a new one,
// appends header and data, and registers the result.
ERRORSTATUS Library::AddLibrary(const char* file, const char* block_name, u32 type, const u8* data,
                                u32 size, u32* stored_size, u32 flags) {
  // The name as it will be stored, so a longer one still finds its block.
  char name[kLibNameSize];
  CopyName(name, block_name);
  MemManager& memory = LibraryMemory();
  u8* packed = nullptr;
  auto fail = [&](StatusCode code) {
    memory.Free(reinterpret_cast<void**>(&packed));
    return Fail(code);
  };
  const u8* payload = data;
  u32 payload_size = size;
  if (flags & kAddLibraryCompress) {
    LzCodec codec(&memory);
    if (codec.status() != 0) return Fail(codec.status());
    if (memory.Allocate(reinterpret_cast<void**>(&packed), size + 10000) != kOk) {
      return Fail(libstatus::kNoMemoryBuffer);
    }
    codec.SetInput(data, size);
    // The stream starts after room for the prefix, which is filled in once compression succeeds.
    // With 1200 stream bytes, payload_size is 1204.
    codec.SetOutput(packed + kCompressedPrefixSize, size + 10000 - kCompressedPrefixSize);
    u32 count = 0;
    if (codec.Compress(&count) != kOk) return fail(libstatus::kCompressFailed);
    ByteWriter prefix(packed, kCompressedPrefixSize);
    prefix.U32(size);
    payload = packed;
    payload_size = count + kCompressedPrefixSize;
  }
  if (!IsLegalDOSFn(file)) return fail(libstatus::kIllegalName);

  if (!DiskData::FileExist(file)) {
    if (!(flags & kAddLibraryCreate)) return fail(libstatus::kNoSuchFile);
    platform::File created;
    ByteWriter h;
    // A count of 0 makes an empty but valid library, so the search below can walk it and the new
    // block raises the count to 1.
    WriteLibraryFileHeader(h, 0);
    if (!created.Open(file, platform::FileMode::kWrite) ||
        created.Write(h.data(), h.size()) != h.size() || !created.Close()) {
      return fail(libstatus::kWriteFailed);
    }
  }

  u32 old_offset = 0;
  int found = 0;
  _LIBBLOCKHDR old{};
  // FindBlockInFile has set status_ already; passing it on here serves to free packed.
  if (FindBlockInFile(file, name, &old_offset, &found, &old) != kOk) return fail(status_);
  if (found) {
    if (!(flags & kAddLibraryReplace)) return fail(libstatus::kExists);
    u32 removed = static_cast<u32>(kLibBlockHeaderSize) + old.size;
    if (disk_.RemoveDataBlock(file, old_offset, removed) != kOk) {
      return fail(libstatus::kDiskFailed);
    }
    DropRecord(file, name);
    ShiftOffsetsAfter(list_, file, old_offset, removed);
  }

  platform::File f;
  if (!f.Open(file, platform::FileMode::kReadWrite)) return fail(libstatus::kDiskFailed);
  // A replacement takes one block out and puts one in, so the count changes only for a new name.
  if (!found) {
    u8 raw[kLibraryFileHeaderSize];
    if (f.Read(raw, sizeof raw) != sizeof raw) return fail(libstatus::kShortHeader);
    ByteReader r(raw, sizeof raw);
    LibraryFileHeader fh;
    // The reader's failure is sticky: its ok() is checked after the record.
    (void)ReadLibraryFileHeader(r, &fh);
    // One more would wrap the 16-bit count to 0.
    if (fh.count == 0xFFFF) return fail(libstatus::kBadCount);
    ByteWriter w;
    WriteCountedHeader(w, fh, static_cast<u16>(fh.count + 1));
    if (!f.Seek(0) || f.Write(w.data(), w.size()) != w.size()) {
      return fail(libstatus::kWriteFailed);
    }
  }
  if (!f.Seek(0, platform::SeekFrom::kEnd)) return fail(libstatus::kWriteFailed);
  std::int64_t end = f.Tell();
  // Offsets are 32-bit, and WalkLibrary refuses a block that ends past 0xFFFFFFFF.
  if (end < 0 || static_cast<u64>(end) + kLibBlockHeaderSize + payload_size > 0xFFFFFFFFu) {
    return fail(libstatus::kWriteFailed);
  }
  ByteWriter bh;
  u8 compressed = (flags & kAddLibraryCompress) ? 1 : 0;
  WriteLibBlockHeader(bh, name, type, compressed, payload_size);
  if (f.Write(bh.data(), bh.size()) != bh.size() ||
      f.Write(payload, payload_size) != payload_size || !f.Close()) {
    return fail(libstatus::kWriteFailed);
  }

  _LIBDATA rec{};
  CopyName(rec.name, name);
  std::strncpy(rec.path, file, kStatPathSize - 1);
  rec.hash = HashLibName(rec.name, static_cast<u32>(std::strlen(rec.name)));
  // Points past the header just written: a file that ended at 145 gives 180.
  rec.offset = static_cast<u32>(end) + static_cast<u32>(kLibBlockHeaderSize);
  rec.size = payload_size;
  rec.type = type;
  rec.compressed = compressed;
  memory.Free(reinterpret_cast<void**>(&packed));
  // This also replaces a record of the same name that came from another file.
  if (AddLibDataNoDup(&list_, &rec) != kOk) return kFailed;
  if (stored_size) *stored_size = payload_size;
  return kOk;
}

// Cuts header and data out of the file, lowers the count in the file header, then brings the
// registry in line.
ERRORSTATUS Library::RemoveLibrary(const char* file, const char* name) {
  u32 offset = 0;
  int found = 0;
  _LIBBLOCKHDR header{};
  if (FindBlockInFile(file, name, &offset, &found, &header) != kOk) return kFailed;
  if (!found) return Fail(libstatus::kNotFound);
  u32 removed = static_cast<u32>(kLibBlockHeaderSize) + header.size;
  if (disk_.RemoveDataBlock(file, offset, removed) != kOk) return Fail(libstatus::kDiskFailed);
  platform::File f;
  if (!f.Open(file, platform::FileMode::kReadWrite)) return Fail(libstatus::kDiskFailed);
  u8 raw[kLibraryFileHeaderSize];
  if (f.Read(raw, sizeof raw) != sizeof raw) return Fail(libstatus::kShortHeader);
  ByteReader r(raw, sizeof raw);
  LibraryFileHeader fh;
  // The reader's failure is sticky: its ok() is checked after the record.
  (void)ReadLibraryFileHeader(r, &fh);
  // Taking one from 0 would wrap the count to 65535.
  if (fh.count == 0) return Fail(libstatus::kBadCount);
  ByteWriter w;
  WriteCountedHeader(w, fh, static_cast<u16>(fh.count - 1));
  if (!f.Seek(0) || f.Write(w.data(), w.size()) != w.size() || !f.Close()) {
    return Fail(libstatus::kWriteFailed);
  }
  DropRecord(file, name);
  ShiftOffsetsAfter(list_, file, offset, removed);
  return kOk;
}

// Rewrites only the block header, in place. Its length is fixed, so the data does not move and no
// offset changes. The block must be registered, since the record tells where it lies.
ERRORSTATUS Library::RenameLibrary(const char* old_name, const char* new_name) {
  _LIBDATA* rec = FindLibrary(old_name);
  if (!rec) return Fail(libstatus::kNotFound);
  char cut[kLibNameSize];
  CopyName(cut, new_name);
  // The check uses the name as it will be stored; other equals rec when the name does not change,
  // and that is allowed.
  _LIBDATA* other = FindLibrary(cut);
  if (other && other != rec) return Fail(libstatus::kExists);
  platform::File f;
  if (!f.Open(rec->path, platform::FileMode::kReadWrite)) return Fail(libstatus::kDiskFailed);
  // An offset smaller than the header wraps here, but the test below refuses it before the result
  // is used. Data at 45 gives 10.
  const u32 at = rec->offset - static_cast<u32>(kLibBlockHeaderSize);
  u8 raw[kLibBlockHeaderSize];
  if (rec->offset < kLibBlockHeaderSize || !f.Seek(at) || f.Read(raw, sizeof raw) != sizeof raw) {
    return Fail(libstatus::kDiskFailed);
  }
  ByteReader r(raw, sizeof raw);
  _LIBBLOCKHDR h;
  // The reader's failure is sticky: its ok() is checked after the record.
  (void)ReadLibBlockHeader(r, &h);
  // Confirms that a block header is still at this place before it is overwritten.
  if (!LibBlockMagicOk(h)) return Fail(libstatus::kBadBlockHeader);
  CopyName(h.name, new_name);
  ByteWriter w;
  WriteLibBlockHeader(w, h.name, h.type, h.compressed, h.size);
  if (!f.Seek(at) || f.Write(w.data(), w.size()) != w.size() || !f.Close()) {
    return Fail(libstatus::kWriteFailed);
  }
  // The record follows only after the file is written and closed. The hash must change with the
  // name, or FindLibData would miss the record.
  CopyName(rec->name, new_name);
  rec->hash = HashLibName(rec->name, static_cast<u32>(std::strlen(rec->name)));
  return kOk;
}
