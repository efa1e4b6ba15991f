// File access of the engine: whole and partial reads into memory blocks,
// file lists by pattern, tracked open files, and cutting a byte range out of
// a file. Names are the game's DOS-style names (platform/path.h): relative to
// the data folder, resolved without regard to case.
//
// Beside it stand the file-name rules: legal characters, legal paths and the
// wildcard match that the library registry selects files with.
#pragma once

#include "base/types.h"
#include "platform/file.h"

class MemManager;

// One tracked open file.
struct _OPENFILES {
  _OPENFILES* next;
  platform::File* file;
};

constexpr u32 kStatPathSize = 257;

// One listed file.
struct _FILESTATS {
  _FILESTATS* next;
  char path[kStatPathSize];  // the pattern's folder part and the found name
  u32 size;                  // low 32 bits of the size
  u16 reserved1;
  u16 reserved2;
  u8 reserved3;
};

class DiskData {
 public:
  static constexpr StatusCode kCannotOpen = 1206;
  static constexpr StatusCode kShortRead = 1207;
  static constexpr StatusCode kShortWrite = 1208;
  static constexpr StatusCode kSeekFailed = 1209;
  static constexpr StatusCode kNoMemory = 1211;
  static constexpr StatusCode kOffsetPastEnd = 1212;
  static constexpr StatusCode kNoDirectory = 1213;
  static constexpr u32 kCopyBufferSize = 8192;

  DiskData() = default;
  explicit DiskData(MemManager* memory) : memory_(memory) {}
  // Files still open stay open.
  ~DiskData() {}

  StatusCode status() const { return status_; }
  void SetMemManager(MemManager* memory) { memory_ = memory; }
  MemManager* memory() const { return memory_; }

  // Reads *size bytes from `offset` into a new block; *size 0 reads to the
  // end and receives the count (1212 when offset is not below the length;
  // *size then holds the length). 1206 open, 1209 seek, 1211 memory, 1207
  // short read (the block is freed).
  [[nodiscard]] ERRORSTATUS RequestBlock(const char* path, u32 offset, u32* size, u8** data);
  // Frees a block of this object's memory system; *data becomes null.
  void ReleaseBlock(u8** data);

  // Puts a record for every entry that matches the pattern in front of *list
  // (so the list ends in the reverse of the search order); 1211 frees the
  // whole list. Nothing matching is success with an unchanged list.
  [[nodiscard]] ERRORSTATUS QueryStatList(const char* pattern, _FILESTATS** list);
  void ReleaseStatList(_FILESTATS** list);

  // The data folder's full path; 1 when it does not fit or cannot be read.
  [[nodiscard]] static ERRORSTATUS GetCurrDirectory(char* buffer, u32 size);

  // Open for reading, create for writing, open for both (1206 open, 1211
  // memory); the file is tracked until CloseFile or CloseAllFiles.
  [[nodiscard]] ERRORSTATUS OpenFileR(const char* path, platform::File** file);
  [[nodiscard]] ERRORSTATUS CreateFileW(const char* path, platform::File** file);
  [[nodiscard]] ERRORSTATUS OpenFileRW(const char* path, platform::File** file);
  // 1208 when what was written could not all be put out (the file is closed
  // and forgotten either way).
  [[nodiscard]] ERRORSTATUS CloseFile(platform::File** file);
  // Closes whatever is still open, as when giving up: nothing written is
  // checked.
  void CloseAllFiles();
  _OPENFILES* QueryOpenFileFirst() const { return open_files_; }

  // 1 when the file can be opened for reading.
  static int FileExist(const char* path);

  // Copies `count` bytes between the current positions of two files through
  // `buffer` (8192 bytes): 1207 short read, 1208 short write.
  [[nodiscard]] ERRORSTATUS CopyFileBlocks(platform::File* from, platform::File* to, u8* buffer,
                                           u32 count);

  // Cuts `length` bytes at `offset` out of a file. The new contents are
  // written to a fresh file beside it, which then replaces it in one rename,
  // so a failure at any step leaves the file as it was. A range reaching past
  // the end of the file is refused (1209).
  [[nodiscard]] ERRORSTATUS RemoveDataBlock(const char* path, u32 offset, u32 length);

 private:
  [[nodiscard]] ERRORSTATUS Open(const char* path, platform::FileMode mode, platform::File** file);
  [[nodiscard]] ERRORSTATUS Fail(StatusCode code) {
    status_ = code;
    return kFailed;
  }

  StatusCode status_ = 0;
  MemManager* memory_ = nullptr;
  _OPENFILES* open_files_ = nullptr;
};

// 1 when c may stand in a file name: not a byte up to 0x20 and none of
// \ : . / [ ] | < > + = ; , "
int IsLegalDOSFnChar(u8 c);
// 1 for * and ?.
int IsDOSFnWildcard(u8 c);
// 1 when the path is a legal file name (wildcards allowed in its last part
// only); *fileName then points at that last part.
int IsLegalDOSFn(const char* path, const char** fileName = nullptr);
// Wildcard match without backtracking: '?' one character or the end, '*' at
// the end the rest, '*' before a run the first place holding that run
// (case-sensitive); other characters match regardless of case.
int TestFilename(const char* name, const char* pattern);
