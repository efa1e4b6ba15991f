// The registry of named blocks in resource-library files.
//
// A Library scans the library files that match a pattern and keeps one
// directory record per block (file, offset, size, type, compressed), at most
// one per name: a block registered later replaces one of the same name,
// whatever its type or file. Blocks are read by name, decompressed when
// needed; the registry also adds, replaces, removes and renames blocks in
// files and keeps its records in line with the files it changes.
//
// Every operation returning ERRORSTATUS gives 0 or 1 and leaves the reason in
// status() (the codes in library_format.h). All records, file access and
// blocks handed out use the memory system "Library".
#pragma once

#include "base/types.h"
#include "files/disk_data.h"
#include "library/library_format.h"

class MemManager;

// One registered block.
struct _LIBDATA {
  _LIBDATA* next;
  char name[kLibNameSize];   // NUL-terminated, at most 19 characters
  char path[kStatPathSize];  // the library file as found
  u32 hash;                  // HashLibName of the name
  u32 offset;                // file offset of the data (header + 35)
  u32 size;                  // data size as stored
  u32 type;
  u8 compressed;
};

// Flags of Library::AddLibrary.
enum AddLibraryFlags : u32 {
  kAddLibraryCreate = 1,    // create the file when it does not exist
  kAddLibraryReplace = 2,   // replace a block of the same name
  kAddLibraryCompress = 4,  // store the data compressed
};

// The memory system "Library", shared by every Library and its DiskData.
MemManager& LibraryMemory();

// Decodes the data of a compressed block (u32 raw size, stream) into a new
// block of the memory system "Library" (free it with Library::ReleaseLibrary
// or LibraryMemory().Free). Returns 0, 1233 for a damaged stream or a raw
// size the stream cannot hold, 1001 no memory, or the codec's status.
StatusCode UnpackLibBlock(const u8* stored, u32 size, u8** out, u32* out_size);

class Library {
 public:
  Library();
  // Unregisters every record.
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  StatusCode status() const { return status_; }

  // Registers the blocks of `type` (or LibraryBlockTypeAll) of every file
  // that matches the pattern. 1222 illegal pattern, 1223 no file, 1227 a read
  // failed or a header is cut short, 1224 bad file header, 1225 bad block
  // header or a block running past the end of its file, 1221 memory. Records
  // added before a failure stay.
  [[nodiscard]] ERRORSTATUS RegisterBlocks(const char* file_pattern, u32 type);
  // Removes the records of matching files and type; 1 (no status) when none
  // was removed, 1222 illegal pattern.
  [[nodiscard]] ERRORSTATUS UnregisterBlocks(const char* file_pattern, u32 type);

  // Scans into a list the caller owns and frees with ReleaseContents.
  [[nodiscard]] ERRORSTATUS RequestContents(const char* pattern, _LIBDATA** list);
  [[nodiscard]] ERRORSTATUS RequestSpecificContents(const char* pattern, u32 type, _LIBDATA** list);
  void ReleaseContents(_LIBDATA** list);
  void ReleaseSpecificContents(_LIBDATA** list) { ReleaseContents(list); }

  // The data of a registered block, decompressed; released with
  // ReleaseLibrary. 1228 not registered, 1227 read failed, 1001 memory, 1233
  // the stream is damaged or decodes to another size than its prefix says.
  [[nodiscard]] ERRORSTATUS RequestLibrary(const char* name, u8** data, u32* size);
  void ReleaseLibrary(u8** data);

  // The record of a name, or null (no status).
  _LIBDATA* FindLibrary(const char* name);
  // The same; a missing name sets 1228.
  _LIBDATA* RequestLibData(const char* name);
  // Copies the record (next pointer null); 1228 when missing.
  [[nodiscard]] ERRORSTATUS RequestLibData(const char* name, _LIBDATA* out);

  // List primitives on a caller's list.
  [[nodiscard]] ERRORSTATUS FindLibData(_LIBDATA* list, const _LIBDATA* key, _LIBDATA** found,
                                        _LIBDATA** previous);
  [[nodiscard]] ERRORSTATUS AddLibData(_LIBDATA** list, const _LIBDATA* record);
  [[nodiscard]] ERRORSTATUS AddLibDataNoDup(_LIBDATA** list, const _LIBDATA* record);
  // Unlinks and frees *record; *record moves on to the next one.
  void RemoveLibData(_LIBDATA** list, _LIBDATA** record, _LIBDATA* previous);
  _LIBDATA* QueryLibDataHead(_LIBDATA** list) { return list ? *list : nullptr; }
  _LIBDATA* head() const { return list_; }

  // Appends a block to a file (flags AddLibraryFlags); *stored_size receives
  // the data bytes written. 1222 illegal name, 1226 no file, 1231 exists,
  // 1232 the file holds 65535 blocks, 1229/1224/1225 bad file, 1227/1230 disk,
  // 1234 compression failed.
  [[nodiscard]] ERRORSTATUS AddLibrary(const char* file, const char* name, u32 type, const u8* data,
                                       u32 size, u32* stored_size, u32 flags);
  // Cuts a block out of a file. 1228 not in the file, 1232 the count is 0.
  [[nodiscard]] ERRORSTATUS RemoveLibrary(const char* file, const char* name);
  // Renames a registered block in its file and its record. 1228 not
  // registered, 1231 a block of the new name is registered already.
  [[nodiscard]] ERRORSTATUS RenameLibrary(const char* old_name, const char* new_name);
  // Finds a block by exact name; result 0 whether found or not (*found 1/0).
  [[nodiscard]] ERRORSTATUS FindBlockInFile(const char* file, const char* name, u32* offset,
                                            int* found, _LIBBLOCKHDR* header);

 private:
  [[nodiscard]] ERRORSTATUS ScanLibraryFiles(const char* pattern, u32 type, _LIBDATA** list);
  [[nodiscard]] ERRORSTATUS UnregisterFromList(const char* pattern, u32 type, _LIBDATA** list);
  void ShiftOffsetsAfter(_LIBDATA* list, const char* file, u32 offset, u32 removed);
  // Drops the record of `name` when it belongs to `file`.
  void DropRecord(const char* file, const char* name);
  [[nodiscard]] ERRORSTATUS Fail(StatusCode code) {
    status_ = code;
    return kFailed;
  }

  StatusCode status_ = 0;
  _LIBDATA* list_ = nullptr;
  DiskData disk_;
};
