/*
 * Keeps named data sets in numbered slots, spread over eight parallel tables that share one index
 * and are replaced together. RequestBook searches the slots first and goes to the library on a
 * miss, where the derived class's ProcessBookBlock has to fill a slot. A slot whose references
 * reach zero can still be found by name until it is emptied through the virtual UnloadBook. The
 * cache starts with no slots, so SetCapacity has to run before a book can be stored.
 */
#include "dataman/dataman.h"

#include <cstring>
#include <new>

#include "base/bytes.h"
#include "library/library.h"
#include "memory/debug_log.h"
#include "memory/mem_manager.h"
#include "memory/systems.h"
#include "palette/palette.h"

MemManager& DataManMemory() {
  return EngineMemory(EngineSystem::kDataMan);
}

namespace {

template <typename T>
bool AllocTable(T** out, u32 count, u32 per_entry = sizeof(T)) {
  *out = nullptr;
  // A table of no slots is still one block, so it can be freed.
  u32 bytes = count * per_entry;
  return DataManMemory().Allocate(out, bytes ? bytes : 1) == kOk;
}

template <typename T>
void FreeTable(T** p) {
  DataManMemory().Free(p);
  *p = nullptr;
}

}  // namespace

DataMan::DataMan() {
  Reset();
}

DataMan::DataMan(Library* library) {
  Reset();
  AssociateLibrary(library);
}

void DataMan::Reset() {
  status_ = 0;
  library_ = nullptr;
  high_water_ = 0;
  loaded_bytes_ = 0;
  purge_threshold_ = 0;
  capacity_ = 0;
  default_palette_ = nullptr;
}

DataMan::~DataMan() {
  FreeTable(&names_);
  FreeTable(&states_);
  FreeTable(&entries_);
  FreeTable(&flags_);
  FreeTable(&references_);
  FreeTable(&lists_);
  FreeTable(&palettes_);
  FreeTable(&tags_);
  delete default_palette_;
}

// The name is filled with the character '0', not with zero bytes, while the tag is zeroed. The
// list and palette pointers are overwritten without being freed, so their owner must have let go
// of them first.
void DataMan::ClearSlot(u32 i) {
  std::memset(names_ + i * kBookNameSize, '0', kBookNameSize);
  states_[i] = kBookFree;
  entries_[i] = 0;
  flags_[i] = 0;
  references_[i] = 0;
  lists_[i] = nullptr;
  palettes_[i] = nullptr;
  std::memset(tags_ + i * kBookNameSize, 0, kBookNameSize);
}

void DataMan::SetCapacity(u32 n) {
  if (n < capacity_) {
    for (u32 i = n; i < capacity_; ++i) {
      // One byte longer than a slot name and zeroed, because a name of the full 20 bytes is stored
      // without a terminator.
      char name[kBookNameSize + 1] = {};
      std::memcpy(name, names_ + i * kBookNameSize, kBookNameSize);
      // Going away: a book that cannot be released is freed with the rest.
      if (states_[i] == kBookLoaded) (void)ReleaseBook(name);
    }
    // Must come before the tables are replaced, since UnloadBook works by index on the old ones.
    // These releases stand even when the allocation below fails.
    UnloadReleased();
  }
  char* names;
  u8* states;
  u16* entries;
  u8* flags;
  u32* references;
  void** lists;
  Palette** palettes;
  char* tags;
  bool ok = AllocTable(&names, n, kBookNameSize);
  // The call stands left of && so that it runs even after an earlier failure. Each local pointer
  // is thus set, at least to null, before the clean-up passes all eight on; with ok first, the
  // later ones would be uninitialised.
  ok = AllocTable(&states, n) && ok;
  ok = AllocTable(&entries, n) && ok;
  ok = AllocTable(&flags, n) && ok;
  ok = AllocTable(&references, n) && ok;
  ok = AllocTable(&lists, n) && ok;
  ok = AllocTable(&palettes, n) && ok;
  ok = AllocTable(&tags, n, kBookNameSize) && ok;
  if (!ok) {
    FreeTable(&names);
    FreeTable(&states);
    FreeTable(&entries);
    FreeTable(&flags);
    FreeTable(&references);
    FreeTable(&lists);
    FreeTable(&palettes);
    FreeTable(&tags);
    DebugMessage("Memory allocation error");
    return;
  }
  u32 keep = n < capacity_ ? n : capacity_;
  // On the first call the old tables are null and keep is 0, so nothing is copied. Going from 10
  // slots to 15 copies 10 and clears slots 10 to 14 below; going from 15 to 10 copies 10 and
  // clears none.
  if (keep) {
    std::memcpy(names, names_, keep * kBookNameSize);
    std::memcpy(states, states_, keep);
    std::memcpy(entries, entries_, keep * sizeof *entries);
    std::memcpy(flags, flags_, keep);
    std::memcpy(references, references_, keep * sizeof *references);
    std::memcpy(lists, lists_, keep * sizeof *lists);
    std::memcpy(palettes, palettes_, keep * sizeof *palettes);
    std::memcpy(tags, tags_, keep * kBookNameSize);
  }
  FreeTable(&names_);
  FreeTable(&states_);
  FreeTable(&entries_);
  FreeTable(&flags_);
  FreeTable(&references_);
  FreeTable(&lists_);
  FreeTable(&palettes_);
  FreeTable(&tags_);
  names_ = names;
  states_ = states;
  entries_ = entries;
  flags_ = flags;
  references_ = references;
  lists_ = lists;
  palettes_ = palettes;
  tags_ = tags;
  for (u32 i = keep; i < n; ++i) ClearSlot(i);
  capacity_ = n;
  // Slots cut off are out of every walk.
  if (high_water_ > n) high_water_ = static_cast<u16>(n);
}

ERRORSTATUS DataMan::ReleaseBook(const char* name) {
  for (u16 i = 0; name && i < high_water_; ++i) {
    if (states_[i] != kBookLoaded || references_[i] == 0) continue;
    if (std::strncmp(names_ + i * kBookNameSize, name, kBookNameSize) != 0) continue;
    if (std::strlen(name) > kBookNameSize) continue;
    if (ReleaseBookIndex(i) == kOk) return kOk;
    break;
  }
  DebugMessage(FormatDebugText("Release Book: Unable to locate book %s", name ? name : ""));
  return kFailed;
}

void DataMan::ReleaseBlock(void** block) {
  if (!block) return;
  DataManMemory().Free(block);
  *block = nullptr;
}

ERRORSTATUS DataMan::ProcessBookBlock(const char*, const u8*, u32, u16*) {
  return kFailed;
}

void DataMan::RequestExtraData(const u8*, u32, u8** out, u32* out_size) {
  if (out) *out = nullptr;
  if (out_size) *out_size = 0;
}

void DataMan::UnloadBook(u16 index) {
  if (index >= capacity_) return;
  ClearSlot(index);
}

ERRORSTATUS DataMan::RequestSaveBlock(u16, u8**, u32*) {
  return kFailed;
}

void DataMan::ReleaseSaveBlock(u8** data) {
  if (!data) return;
  void* p = *data;
  ReleaseBlock(&p);
  *data = nullptr;
}

ERRORSTATUS DataMan::RegisterBooks(const char* file_pattern) {
  if (!library_) return kFailed;
  if (library_->RegisterBlocks(file_pattern, block_type_) == kOk) return kOk;
  status_ = library_->status();
  return kFailed;
}

ERRORSTATUS DataMan::RequestBook(const char* name, u16* index) {
  if (!name) return kFailed;
  for (u16 i = 0; i < high_water_; ++i) {
    if (states_[i] == kBookFree) continue;
    const char* slot = names_ + i * kBookNameSize;
    // Names are compared exactly; a slot name fills up to 20 bytes.
    if (std::strlen(name) > kBookNameSize || std::strncmp(slot, name, kBookNameSize) != 0) {
      continue;
    }
    // A released book has 0 references but still holds its slot, so this brings it back with 1 and
    // without a library read.
    ++references_[i];
    states_[i] = kBookLoaded;
    *index = i;
    return kOk;
  }
  if (!library_) return kFailed;
  u8* data = nullptr;
  u32 size = 0;
  if (library_->RequestLibrary(name, &data, &size) != kOk) {
    status_ = library_->status();
    return kFailed;
  }
  // The block is only lent to ProcessBookBlock: it goes back to the library right after, on
  // success and failure alike, so the derived class must copy what it wants to keep.
  ERRORSTATUS result = ProcessBookBlock(name, data, size, index);
  library_->ReleaseLibrary(&data);
  return result;
}

ERRORSTATUS DataMan::ReleaseBookIndex(u16 index) {
  if (index < high_water_ && states_[index] == kBookLoaded && references_[index] > 0) {
    if (--references_[index] == 0) {
      // The state changes before Purge runs, since Purge unloads only released slots. The book may
      // be gone when this returns, so the index must not be used after the last release.
      states_[index] = kBookReleased;
      Purge();
    }
    return kOk;
  }
  DebugMessage(FormatDebugText("Release Book: Unable to locate book %d", index));
  return kFailed;
}

void DataMan::ReleaseAllBooks() {
  for (u32 i = 0; i < capacity_; ++i) {
    if (states_[i] != kBookLoaded) continue;
    references_[i] = 0;
    states_[i] = kBookReleased;
  }
  Purge();
}

void DataMan::ReleaseAll() {
  ReleaseAllBooks();
  UnloadReleased();
}

void DataMan::Purge() {
  // The loaded bytes are compared again before each slot, so unloading stops once enough is freed.
  // UnloadBook in this class does not lower them; that is left to an override calling
  // SubLoadedBytes.
  for (u16 i = 0; i < high_water_ && loaded_bytes_ > purge_threshold_; ++i) {
    if (states_[i] == kBookReleased) UnloadBook(i);
  }
}

void DataMan::UnloadReleased() {
  for (u16 i = 0; i < high_water_; ++i) {
    if (states_[i] == kBookReleased) UnloadBook(i);
  }
}

ERRORSTATUS DataMan::FindFreeSlot(u16* index) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (u32 i = 0; i < capacity_; ++i) {
      if (states_[i] == kBookFree) {
        *index = static_cast<u16>(i);
        return kOk;
      }
    }
    if (attempt == 0) UnloadReleased();
  }
  status_ = kNoFreeSlot;
  return kFailed;
}

// Expects a slot from FindFreeSlot: flags, list, palette and tag are left as ClearSlot set them. A
// name of 20 characters or more fills the slot without a terminator, so readers must limit
// themselves to 20 bytes.
void DataMan::FillSlot(u16 index, const char* name, u16 entries) {
  char* slot = names_ + index * kBookNameSize;
  std::memset(slot, 0, kBookNameSize);
  std::size_t n = name ? strnlen(name, kBookNameSize) : 0;
  if (n) std::memcpy(slot, name, n);
  states_[index] = kBookLoaded;
  references_[index] = 1;
  entries_[index] = entries;
  RaiseHighWater(index);
}

bool DataMan::ValidLoaded(u16 index) const {
  return index < high_water_ && index < capacity_ && states_[index] != kBookFree;
}

ERRORSTATUS DataMan::QueryBookName(u16 index, char name[kBookNameSize]) {
  if (!ValidLoaded(index)) {
    status_ = kBadBookIndex;
    return kFailed;
  }
  std::memcpy(name, names_ + index * kBookNameSize, kBookNameSize);
  return kOk;
}

ERRORSTATUS DataMan::SetBookTag(u16 index, const char* text) {
  if (!ValidLoaded(index)) {
    status_ = kBadBookIndex;
    return kFailed;
  }
  char* tag = tags_ + index * kBookNameSize;
  std::memset(tag, 0, kBookNameSize);
  // One byte less than the slot, so a zero ends the tag and QueryBookTag can hand out the table's
  // own memory as a string.
  std::size_t n = text ? strnlen(text, kBookNameSize - 1) : 0;
  if (n) std::memcpy(tag, text, n);
  return kOk;
}

const char* DataMan::QueryBookTag(u16 index) {
  if (!ValidLoaded(index)) {
    status_ = kBadBookIndex;
    return nullptr;
  }
  const char* tag = tags_ + index * kBookNameSize;
  return tag[0] ? tag : nullptr;
}

void DataMan::SetBookPalette(u16 index, Palette* source, u32 flags, const char* name) {
  if (index > high_water_ || index >= capacity_) return;
  // The slot already owns this palette, so it is only converted again; going on would delete it
  // and then store the dead pointer.
  if ((flags & 1) && source == palettes_[index]) {
    source->Convert(kPaletteDisplay);
    return;
  }
  FreeBookPalette(index);
  if (!source) return;
  Palette* palette = source;
  if (!(flags & 1)) {
    palette = new (std::nothrow) Palette(&DataManMemory());
    if (!palette) return;
    palette->CopyPaletteColors(source);
    palette->SetName(name ? name : source->QueryName());
  }
  // From here the slot owns the palette, copied or taken over, and FreeBookPalette deletes it; a
  // source passed with bit 0 must therefore come from new.
  palettes_[index] = palette;
  palette->Convert(kPaletteDisplay);
}

void DataMan::SetDefaultPalette(Palette* source) {
  // The copy is made before the old one goes, which may be the source.
  Palette* palette = source ? new (std::nothrow) Palette(&DataManMemory()) : nullptr;
  if (palette) {
    palette->CopyPaletteColors(source);
    palette->SetName(source->QueryName());
    palette->Convert(kPaletteDisplay);
  }
  delete default_palette_;
  default_palette_ = palette;
}

void DataMan::FreeBookPalette(u16 index) {
  if (index >= capacity_) return;
  delete palettes_[index];
  palettes_[index] = nullptr;
}

// Walks the list twice, first to size the block and then to write it. For the names "ab" and null
// the size is 2 + (2 + 3) + (0 + 3) = 10 bytes; a null name is stored as an empty one.
void PackNameList(const BookNameNode* list, u8** out, u32* size) {
  u32 count = 0;
  u32 bytes = 2;
  for (const BookNameNode* n = list; n; n = n->next) {
    ++count;
    bytes += static_cast<u32>(std::strlen(n->name ? n->name : "")) + 3;
  }
  *out = nullptr;
  *size = 0;
  u8* block = nullptr;
  if (DataManMemory().Allocate(&block, bytes) != kOk) return;
  ByteWriter w(block, bytes);
  w.U16(static_cast<u16>(count));
  for (const BookNameNode* n = list; n; n = n->next) {
    const char* name = n->name ? n->name : "";
    w.U16(n->id);
    w.Bytes(name, std::strlen(name) + 1);
  }
  *out = block;
  *size = bytes;
}
