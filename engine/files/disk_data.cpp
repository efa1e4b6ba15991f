/*
 * Reads, lists, opens and cuts files for the engine, taking its buffers and records from one
 * memory system, without which the calls that need memory fail. The three public open calls meet
 * in Open, which links a record into a list that CloseFile searches and unlinks from. Failures
 * pass through Fail, which stores a code in status_ and returns kFailed; a success leaves the
 * older code standing, so status_ means something only after a failure. RemoveDataBlock builds on
 * CopyFileBlocks and a temporary file. The name rules at the end are free functions that touch no
 * files.
 */
#include "files/disk_data.h"

#include <cstring>
#include <new>
#include <string>

#include "memory/mem_manager.h"
#include "platform/path.h"

namespace {

// An open-file record and its stream share one block of the memory system.
struct OpenFileBlock {
  // The record must stay the first member: CloseFile turns a pointer to it back into a pointer to
  // the whole block.
  _OPENFILES record;
  platform::File file;
};

}  // namespace

ERRORSTATUS DiskData::RequestBlock(const char* path, u32 offset, u32* size, u8** data) {
  platform::File f;
  if (!path || !f.Open(path, platform::FileMode::kRead)) return Fail(kCannotOpen);
  // For a file of 100 bytes, offset 30 gives a size of 70, while offset 100 fails and leaves 100
  // in *size.
  if (*size == 0) {
    std::int64_t length = f.Length();
    if (length < 0) return Fail(kCannotOpen);
    u32 len32 = static_cast<u32>(length);
    *size = len32;
    if (offset >= len32) return Fail(kOffsetPastEnd);
    *size = len32 - offset;
  }
  if (!f.Seek(offset)) return Fail(kSeekFailed);
  u8* block = nullptr;
  if (!memory_ || memory_->Allocate(reinterpret_cast<void**>(&block), *size) != kOk) {
    return Fail(kNoMemory);
  }
  if (f.Read(block, *size) != *size) {
    // The block has not been handed out yet, so it must be freed here; *data keeps its old value
    // on every failure.
    memory_->Free(reinterpret_cast<void**>(&block));
    return Fail(kShortRead);
  }
  *data = block;
  return kOk;
}

void DiskData::ReleaseBlock(u8** data) {
  if (!data) return;
  if (memory_) memory_->Free(reinterpret_cast<void**>(data));
  *data = nullptr;
}

ERRORSTATUS DiskData::QueryStatList(const char* pattern, _FILESTATS** list) {
  std::string_view pat = pattern ? pattern : "";
  // The search yields bare names, so the pattern's folder part is put back in front of them. It
  // keeps its backslash: a\b\*.x gives a\b\.
  std::size_t cut = pat.rfind('\\');
  std::string_view folder =
      cut == std::string_view::npos ? std::string_view() : pat.substr(0, cut + 1);
  for (const platform::FoundFile& found : platform::FindFiles(pat)) {
    // A path that does not fit its field could not be opened again by it.
    if (folder.size() + found.name.size() >= kStatPathSize) continue;
    _FILESTATS* rec = nullptr;
    if (!memory_ || memory_->Allocate(reinterpret_cast<void**>(&rec), sizeof *rec) != kOk) {
      // This also frees records that were in the list before the call, so the caller must not hold
      // pointers into it after a failure.
      ReleaseStatList(list);
      return Fail(kNoMemory);
    }
    // Zeroing supplies the path's terminator. The length test above lets through at most 256
    // characters for a field of 257, so the last byte stays zero.
    std::memset(rec, 0, sizeof *rec);
    if (!folder.empty()) std::memcpy(rec->path, folder.data(), folder.size());
    std::memcpy(rec->path + folder.size(), found.name.data(), found.name.size());
    rec->size = static_cast<u32>(found.size);
    rec->next = *list;
    *list = rec;
  }
  return kOk;
}

void DiskData::ReleaseStatList(_FILESTATS** list) {
  if (!list) return;
  _FILESTATS* rec = *list;
  while (rec) {
    // The link is read first because the record is gone once it is freed.
    _FILESTATS* next = rec->next;
    if (memory_) memory_->Free(reinterpret_cast<void**>(&rec));
    rec = next;
  }
  *list = nullptr;
}

ERRORSTATUS DiskData::GetCurrDirectory(char* buffer, u32 size) {
  std::string dir = platform::DataFolder();
  if (dir.empty()) dir = platform::CurrentFolder();
  // The extra 1 is the terminator: a path of 20 characters needs a size of 21.
  if (dir.empty() || !buffer || dir.size() + 1 > size) return kFailed;
  std::memcpy(buffer, dir.c_str(), dir.size() + 1);
  return kOk;
}

ERRORSTATUS DiskData::Open(const char* path, platform::FileMode mode, platform::File** file) {
  platform::File f;
  if (!path || !f.Open(path, mode)) return Fail(kCannotOpen);
  void* raw = nullptr;
  if (!memory_ || memory_->Allocate(&raw, sizeof(OpenFileBlock)) != kOk) return Fail(kNoMemory);
  // The stream is moved into raw memory by placement new, so CloseFile has to run the destructor
  // by hand before freeing. The record's file pointer is filled in afterwards, when the stream has
  // its final address. Callers receive that address, which lies inside the block, so they must
  // give it back through CloseFile and not free it themselves.
  OpenFileBlock* block = new (raw) OpenFileBlock{{open_files_, nullptr}, std::move(f)};
  block->record.file = &block->file;
  open_files_ = &block->record;
  *file = &block->file;
  return kOk;
}

ERRORSTATUS DiskData::OpenFileR(const char* path, platform::File** file) {
  return Open(path, platform::FileMode::kRead, file);
}
ERRORSTATUS DiskData::CreateFileW(const char* path, platform::File** file) {
  return Open(path, platform::FileMode::kWrite, file);
}
ERRORSTATUS DiskData::OpenFileRW(const char* path, platform::File** file) {
  return Open(path, platform::FileMode::kReadWrite, file);
}

ERRORSTATUS DiskData::CloseFile(platform::File** file) {
  if (!file || !*file) return kOk;
  bool written = true;
  _OPENFILES* prev = nullptr;
  // The handle is matched by address. One that is not in the list is merely set to null and
  // reported as success.
  for (_OPENFILES* rec = open_files_; rec; prev = rec, rec = rec->next) {
    if (rec->file != *file) continue;
    if (prev) {
      prev->next = rec->next;
    } else {
      open_files_ = rec->next;
    }
    OpenFileBlock* block = reinterpret_cast<OpenFileBlock*>(rec);
    // The result is saved before the block is destroyed, so a failed write is still reported after
    // the clean-up.
    written = block->file.Close();
    block->~OpenFileBlock();
    void* raw = block;
    memory_->Free(&raw);
    break;
  }
  *file = nullptr;
  return written ? kOk : Fail(kShortWrite);
}

void DiskData::CloseAllFiles() {
  while (open_files_) {
    // CloseFile unlinks the head it is given, which is what moves this loop forward.
    platform::File* f = open_files_->file;
    (void)CloseFile(&f);
  }
}

int DiskData::FileExist(const char* path) {
  return path && platform::FileExists(path) ? 1 : 0;
}

ERRORSTATUS DiskData::CopyFileBlocks(platform::File* from, platform::File* to, u8* buffer,
                                     u32 count) {
  while (count > 0) {
    // A count of 20000 goes through as 8192, 8192 and 3616 bytes.
    u32 n = count < kCopyBufferSize ? count : kCopyBufferSize;
    if (from->Read(buffer, n) != n) return Fail(kShortRead);
    if (to->Write(buffer, n) != n) return Fail(kShortWrite);
    count -= n;
  }
  return kOk;
}

// Cutting 20 bytes at offset 30 from a file of 100 copies the first 30, seeks to 50 and copies the
// last 50.
ERRORSTATUS DiskData::RemoveDataBlock(const char* path, u32 offset, u32 length) {
  if (!path) return Fail(kCannotOpen);
  u8* buffer = nullptr;
  if (!memory_ || memory_->Allocate(reinterpret_cast<void**>(&buffer), kCopyBufferSize) != kOk) {
    return Fail(kNoMemory);
  }
  platform::File src;
  platform::File tmp;
  std::string tmp_name;
  // The code is held here until the clean-up at the end has run, then passed to Fail.
  StatusCode failure = 0;
  auto fail = [&](StatusCode code) {
    failure = code;
    return false;
  };
  auto cut = [&]() {
    if (!src.Open(path, platform::FileMode::kRead)) return fail(kCannotOpen);
    std::int64_t total = src.Length();
    if (total < 0) return fail(kCannotOpen);
    // The sum is taken in 64 bits; in 32 bits, offset 0xFFFFFFF0 plus length 0x20 would wrap to
    // 0x10 and pass the test.
    if (static_cast<u64>(offset) + length > static_cast<u64>(total)) return fail(kSeekFailed);
    if (!platform::CreateTempFile(platform::FolderPart(path), &tmp, &tmp_name)) {
      return fail(kCannotOpen);
    }
    if (CopyFileBlocks(&src, &tmp, buffer, offset) != kOk) return fail(status_);
    if (!src.Seek(static_cast<std::int64_t>(offset) + length)) return fail(kSeekFailed);
    u32 rest = static_cast<u32>(static_cast<u64>(total) - offset - length);
    if (CopyFileBlocks(&src, &tmp, buffer, rest) != kOk) return fail(status_);
    (void)src.Close();  // only read
    // The copy is closed before the rename because closing can still reveal a failed write, and
    // the old file must not be replaced by an incomplete one.
    if (!tmp.Close()) return fail(kShortWrite);
    // The rename replaces the old file in one step.
    if (!platform::RenameFile(tmp_name, path)) return fail(kShortWrite);
    return true;
  };
  bool ok = cut();
  (void)src.Close();  // only read
  if (!ok) {
    // The cut has failed already and says so; the copy is thrown away, and a
    // copy that cannot be removed only leaves a stray temporary file.
    (void)tmp.Close();
    if (!tmp_name.empty()) (void)platform::RemoveFile(tmp_name);
  }
  memory_->Free(reinterpret_cast<void**>(&buffer));
  return ok ? kOk : Fail(failure);
}

int IsLegalDOSFnChar(u8 c) {
  // Control bytes and the space are refused, while bytes from 0x80 up pass. The wildcards * and ?
  // pass as well, so callers that care must test for them first.
  if (c <= 0x20) return 0;
  switch (c) {
    case '\\':
    case ':':
    case '.':
    case '/':
    case '[':
    case ']':
    case '|':
    case '<':
    case '>':
    case '+':
    case '=':
    case ';':
    case ',':
    case '"':
      return 0;
    default:
      return 1;
  }
}

int IsDOSFnWildcard(u8 c) {
  return c == '*' || c == '?' ? 1 : 0;
}

// The scan stops at the first dot, and the part after it may hold neither another dot nor a
// separator, so folder names with dots are refused. For lib\main*.d?t the result is 1 with
// *fileName at main*.d?t; li*\a.b gives 0, because the wildcard stands before a separator.
int IsLegalDOSFn(const char* path, const char** fileName) {
  if (!path || path[0] == '\0' || path[0] == '.') return 0;
  const char* name = path;
  bool wildcard = false;  // in the part read since the last separator
  const char* p = path;
  for (; *p && *p != '.'; ++p) {
    u8 c = static_cast<u8>(*p);
    if (c == ':' || c == '\\') {
      if (wildcard) return 0;
      name = p + 1;
      wildcard = false;
      continue;
    }
    // This test must come before the legal-character test, which would accept a wildcard without
    // noting it.
    if (IsDOSFnWildcard(c)) {
      wildcard = true;
      continue;
    }
    if (!IsLegalDOSFnChar(c)) return 0;
  }
  if (*p == '.') {
    for (++p; *p; ++p) {
      u8 c = static_cast<u8>(*p);
      if (!IsDOSFnWildcard(c) && !IsLegalDOSFnChar(c)) return 0;
    }
  }
  // A path that ends in a separator has no last part.
  if (*name == '\0') return 0;
  if (fileName) *fileName = name;
  return 1;
}

namespace {
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

// Matching MAIN.LIB against *.LIB finds the run .LIB at index 4 and moves both pointers to their
// ends, which gives 1.
int TestFilename(const char* name, const char* pattern) {
  if (!name || !pattern) return 0;
  if (*pattern == '\0') return *name == '\0' ? 1 : 0;
  const char* n = name;
  const char* p = pattern;
  while (*p) {
    if (*p == '?') {
      if (*n) ++n;
      ++p;
    } else if (*p == '*') {
      ++p;
      if (*p == '\0') return 1;
      if (*p == '*' || *p == '?') continue;
      std::size_t run = 0;
      while (p[run] && p[run] != '*' && p[run] != '?') ++run;
      const char* hit = nullptr;
      // The comparison stops at the name's terminator, so trying the run near the end of the name
      // does not read past it.
      for (const char* s = n;; ++s) {
        if (std::strncmp(s, p, run) == 0) {
          hit = s;
          break;
        }
        if (*s == '\0') break;
      }
      if (!hit) return 0;
      n = hit + run;
      p += run;
    } else {
      if (*n == '\0' || Upper(*n) != Upper(*p)) return 0;
      ++n;
      ++p;
    }
  }
  return *n == '\0' ? 1 : 0;
}
