// The book cache: named data sets ("books") read from library blocks of one
// type, kept in slots with reference counts.
//
// A book is loaded the first time it is requested by name, counted up and
// down by RequestBook and ReleaseBook, marked released when its last
// reference goes, and unloaded when memory must be given back (Purge, with
// a threshold of 0, does so at once). What a book is, and how a block
// becomes one, belongs to the derived class (ProcessBookBlock, UnloadBook).
// Beside the slots the cache keeps a palette per book (optional), a default
// palette, both in the display's format, and a free text tag per book. All
// tables and palettes come from the memory system "DataMan".
//
// Slot life: free (1) -> loaded (2) in ProcessBookBlock; loaded -> released
// (4) at zero references; released -> loaded when requested again by name;
// released -> free in UnloadBook.
#pragma once

#include "base/types.h"

class Library;
class MemManager;
class Palette;

enum BookState : u8 {
  kBookFree = 1,
  kBookLoaded = 2,
  kBookReleased = 4,
};

constexpr u32 kBookNameSize = 20;

// One node of a book's name list (an id and a name), flattened by PackNameList.
struct BookNameNode {
  BookNameNode* next;
  u16 id;
  const char* name;
};

// The memory system "DataMan".
MemManager& DataManMemory();

class DataMan {
 public:
  static constexpr StatusCode kNoFreeSlot = 1277;
  static constexpr StatusCode kBadBookIndex = 1298;

  DataMan();
  explicit DataMan(Library* library);
  // Frees the slot tables and the default palette (book palettes are the
  // derived class's to free when it unloads).
  virtual ~DataMan();
  DataMan(const DataMan&) = delete;
  DataMan& operator=(const DataMan&) = delete;

  // Grows or shrinks the slot tables; shrinking releases each cut slot once
  // by name and unloads released books first. A failed allocation leaves the
  // old tables ("Memory allocation error" to the debug log).
  virtual void SetCapacity(u32 n);
  // Drops one reference of the first loaded book of that name; 1 (and a
  // debug text) when none holds a reference.
  [[nodiscard]] virtual ERRORSTATUS ReleaseBook(const char* name);
  // Frees a block of the memory system "DataMan"; *block becomes null.
  virtual void ReleaseBlock(void** block);
  // Turns a library block into a loaded book in a free slot (FindFreeSlot)
  // with one reference, raising the high-water mark and loaded bytes; the
  // slot goes to *index. The base has no book format and fails.
  [[nodiscard]] virtual ERRORSTATUS ProcessBookBlock(const char* name, const u8* data, u32 size,
                                                     u16* index);
  // Copies the extra data that follows a book's data in a block (the base:
  // none, *out null and *out_size 0).
  virtual void RequestExtraData(const u8* block, u32 size, u8** out, u32* out_size);
  // Frees one book and returns its slot to free; derived classes free their
  // data, lower the loaded bytes and then call this.
  virtual void UnloadBook(u16 index);
  // Rebuilds a library block from a book (the base cannot: 1).
  [[nodiscard]] virtual ERRORSTATUS RequestSaveBlock(u16 index, u8** data, u32* size);
  virtual void ReleaseSaveBlock(u8** data);

  void AssociateLibrary(Library* library) { library_ = library; }
  Library* library() const { return library_; }
  // Registers the library blocks of this cache's type from matching files.
  [[nodiscard]] ERRORSTATUS RegisterBooks(const char* file_pattern);

  // The book of that name, loaded on first request; one more reference.
  // A failed read leaves the library's status here.
  [[nodiscard]] ERRORSTATUS RequestBook(const char* name, u16* index);
  [[nodiscard]] ERRORSTATUS ReleaseBookIndex(u16 index);
  void ReleaseAllBooks();
  void ReleaseAll();
  // Unloads released books from slot 0 up while the loaded bytes exceed the
  // threshold.
  void Purge();
  // Unloads every released book below the high-water mark.
  void UnloadReleased();
  // The lowest free slot; when none, released books are unloaded and the
  // search repeated; still none: 1277.
  [[nodiscard]] ERRORSTATUS FindFreeSlot(u16* index);

  // The slot's 20 name bytes; 1298 for an index not below the high-water
  // mark or a slot that is not loaded.
  [[nodiscard]] ERRORSTATUS QueryBookName(u16 index, char name[kBookNameSize]);
  // The tag is cut to 19 characters (1298 as above).
  [[nodiscard]] ERRORSTATUS SetBookTag(u16 index, const char* text);
  // The tag, or null when it is empty or the index is bad (1298).
  const char* QueryBookTag(u16 index);
  // Flags bit 0: the slot takes `source` itself; otherwise a copy named
  // `name` (the source's name when null). Either way converted to the
  // display's format.
  void SetBookPalette(u16 index, Palette* source, u32 flags, const char* name);
  void SetDefaultPalette(Palette* source);
  void FreeBookPalette(u16 index);

  StatusCode status() const { return status_; }
  u32 block_type() const { return block_type_; }
  u16 high_water() const { return high_water_; }
  u32 loaded_bytes() const { return loaded_bytes_; }
  u32 capacity() const { return capacity_; }
  Palette* default_palette() const { return default_palette_; }

  // Per-slot queries (index below the capacity).
  BookState book_state(u16 i) const { return static_cast<BookState>(states_[i]); }
  u32 book_references(u16 i) const { return references_[i]; }
  u16 book_entries(u16 i) const { return entries_[i]; }
  u8 book_flag(u16 i) const { return flags_[i]; }
  void* book_list(u16 i) const { return lists_[i]; }
  Palette* book_palette(u16 i) const { return palettes_[i]; }

 protected:
  // For derived classes filling and emptying slots.
  void set_block_type(u32 type) { block_type_ = type; }
  void RaiseHighWater(u16 index) {
    if (index + 1u > high_water_) high_water_ = static_cast<u16>(index + 1);
  }
  void AddLoadedBytes(u32 n) { loaded_bytes_ += n; }
  void SubLoadedBytes(u32 n) { loaded_bytes_ = n > loaded_bytes_ ? 0 : loaded_bytes_ - n; }
  // Marks a free slot loaded with one reference under `name`.
  void FillSlot(u16 index, const char* name, u16 entries);
  void set_book_entries(u16 i, u16 n) { entries_[i] = n; }
  void set_book_flag(u16 i, u8 f) { flags_[i] = f; }
  void set_book_list(u16 i, void* list) { lists_[i] = list; }
  void Fail(StatusCode code) { status_ = code; }

 private:
  void Reset();
  bool ValidLoaded(u16 index) const;
  void ClearSlot(u32 i);

  StatusCode status_ = 0;
  u32 block_type_ = 0;
  Library* library_ = nullptr;
  u16 high_water_ = 0;
  u32 loaded_bytes_ = 0;
  u32 purge_threshold_ = 0;
  u32 capacity_ = 0;
  char* names_ = nullptr;  // 20 bytes a slot
  u8* states_ = nullptr;
  u16* entries_ = nullptr;
  u8* flags_ = nullptr;
  u32* references_ = nullptr;
  void** lists_ = nullptr;
  Palette** palettes_ = nullptr;
  Palette* default_palette_ = nullptr;
  char* tags_ = nullptr;  // 20 bytes a slot
};

// Flattens a name list into one block of the memory system "DataMan": u16
// node count, then per node its u16 id and its name with the terminator.
// *size = 2 + sum(name length + 3). No memory: *out null, *size 0.
void PackNameList(const BookNameNode* list, u8** out, u32* size);
