/*
 * Loads sprite books into numbered slots, keeps their bytes and draws their sprites on the current
 * canvas. Loading parses and checks a block, turns direct colours into display pixels in place and
 * indexes the rows. A draw finds the sprite's record, places it, then picks a faster made form (a
 * display record, a pair record or a shape) and falls back to the sprite's own rows when there is
 * none. Those forms are made on first need, so code that changes a book's bytes must end in
 * IndexRows, which drops them and moves the change counter that PutKeptSprite compares.
 */
#include "sprite/sprite_manager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/bytes.h"
#include "canvas/canvas.h"
#include "memory/debug_log.h"
#include "palette/palette.h"
#include "sprite/sprite_direct.h"
#include "sprite/sprite_display.h"
#include "sprite/sprite_shape.h"

namespace {

// The first letter sits in the lowest byte, giving 0x31525053, so the tag reads in order when
// stored low byte first.
constexpr u32 kSpr1 = 'S' | ('P' << 8) | ('R' << 16) | (u32{'1'} << 24);

}  // namespace

SpriteManager::SpriteManager() : SpriteManager(nullptr, nullptr) {}

SpriteManager::SpriteManager(Library* library, DataMan* shadeManager)
    : DataMan(library), shadeManager_(shadeManager) {
  set_block_type(kSpr1);
  SetCapacity(256);
}

// Books go while this class still exists: once the base's destructor runs, books_ and this class's
// UnloadBook are gone. Releasing comes first because the second call deals with released books.
SpriteManager::~SpriteManager() {
  ReleaseAllBooks();
  UnloadReleased();
}

// books_ is indexed by the base's slot numbers, so it takes its size from capacity() after the
// base has set it, not from n.
void SpriteManager::SetCapacity(u32 n) {
  DataMan::SetCapacity(n);
  books_.resize(capacity());
}

// The size is cached here, and Place and the inside tests use the cached one. A canvas that
// changes size has to be set again for them to see it. The old canvas is returned so that a caller
// can put it back, as the making of a kept look does.
Canvas* SpriteManager::SetCanvas(Canvas* canvas) {
  Canvas* old = canvas_;
  canvas_ = canvas;
  canvasWidth_ = canvas ? static_cast<i16>(canvas->QueryWidth()) : 0;
  canvasHeight_ = canvas ? static_cast<i16>(canvas->QueryHeight()) : 0;
  canvasPitch_ = canvas ? canvas->QueryPitch() : 0;
  return old;
}

namespace {
// Counts the changes of any book's shapes.
u64 g_shapeChanges = 0;
}  // namespace

// Reads either form of a block: a first word of zero announces the full header, any other value is
// the old form's sprite count. The book is built aside and moved into its slot late, so a bad
// block or a failed allocation leaves the slot unfilled.
ERRORSTATUS SpriteManager::ProcessBookBlock(const char* name, const u8* block, u32 size,
                                            u16* index) {
  u16 slot = 0;
  if (FindFreeSlot(&slot) != kOk) return kFailed;
  ByteReader r(block, size);
  const u16 first = r.U16();
  Book book;
  u32 count = 0, dataSize = 0, extraSize = 0;
  bool oldForm = first != 0;
  std::span<const u8> offsets, data, extra, colours, tileName;
  // The old form is a count, the offsets and then data to the end of the block. A block starting
  // with the word 2 has 8 bytes of offsets, and its data begins at byte 10.
  if (oldForm) {
    count = first;
    offsets = r.View(4u * count);
    data = r.rest();
    dataSize = static_cast<u32>(data.size());
  } else {
    book.kind = r.U32();
    count = r.U16();
    book.flags = r.U32();
    extraSize = r.U32();
    book.headerValue = r.U32();
    dataSize = r.U32();
    offsets = r.View(4u * count);
    data = r.View(dataSize);
    extra = r.View(extraSize);
    if (book.flags & kBookPalette) colours = r.View(512);
    if (book.flags & kBookTileName) tileName = r.View(20);
    if (book.flags & kBookTrailing) r.Skip(r.U32());
    // The trailing part is skipped and not held by the book, so its flag must not stay set.
    // RequestExtraData reads that part from the block itself.
    book.flags &= ~kBookTrailing;
  }
  // One check covers all the reads above, so nothing read from the block may be used before it.
  if (!r.ok()) {
    DebugMessage(FormatDebugText("Bad sprite book %s", name ? name : ""));
    Fail(kSpriteBadBlock);
    return kFailed;
  }
  if (!book.data.Assign(data.data(), data.size()) ||
      !book.extra.Assign(extra.data(), extra.size()) || !book.offsets.Assign(nullptr, count)) {
    Fail(kSpriteNoMemory);
    return kFailed;
  }
  ByteReader offsetReader(offsets);
  for (u32 i = 0; i < count; ++i) {
    u32 offset = offsetReader.U32();
    // A sprite whose record does not fit the data part is empty.
    bool valid = offset != kSpriteEmpty && offset < dataSize &&
                 ValidateSprite(book.data.data() + offset, dataSize - offset, book.flags);
    // From here on an offset is either kSpriteEmpty or that of a record that passed
    // ValidateSprite. Later code reads headers on the strength of this without checking again.
    book.offsets[i] = valid ? offset : kSpriteEmpty;
  }
  // The old form names no kind or flags, so the first sprite that is not empty decides for the
  // whole book. A kSpriteDirect one makes it a book of direct colours, which sends it through the
  // colour conversion below; a kind outside the three listed leaves both at 0.
  if (oldForm) {
    for (u32 off : book.offsets) {
      if (off == kSpriteEmpty) continue;
      u16 kind = ReadSpriteHeader(book.data.data() + off).kind;
      book.kind =
          kind == kSpriteIndexed || kind == kSpriteIndexedAlt || kind == kSpriteDirect ? kind : 0;
      book.flags = kind == kSpriteDirect ? kBookDirectColour : book.kind != 0 ? kBookIndexed : 0;
      // Sprites were checked before the book's flags were known; the old form
      // has no flag that changes a row layout, so they stand.
      break;
    }
  }
  books_[slot] = std::move(book);
  FillSlot(slot, name, static_cast<u16>(count));
  // UnloadBook subtracts the same sum, so the two must change together. The extra part is not
  // counted in either.
  AddLoadedBytes(4 * count + dataSize);
  Purge();
  // The 512 bytes are 256 colours of two bytes. A palette that cannot be allocated is only logged:
  // the book stays loaded and DrawPalette falls back to the default palette.
  if (!colours.empty()) {
    Palette* palette = new (std::nothrow) Palette(&DataManMemory());
    if (palette) {
      u16 values[256];
      for (int i = 0; i < 256; ++i) values[i] = LoadU16(colours.data() + 2 * i);
      palette->SetValuesFromRaw16(values, 0, 256);
      SetBookPalette(slot, palette, 1, nullptr);
    } else {
      DebugMessage(FormatDebugText("Unable to create palette for book %s", name ? name : ""));
    }
  }
  if (!tileName.empty()) {
    char tag[20];
    std::memcpy(tag, tileName.data(), 20);
    // A stored name may fill all 20 bytes, so the last one gives way to the terminator and at most
    // 19 characters are kept.
    tag[19] = '\0';
    // The slot was just filled, so its tag cannot be refused.
    (void)SetBookTag(slot, tag);
  } else {
    (void)SetBookTag(slot, "");
  }
  *index = slot;
  // Either way IndexRows runs once: the conversion ends by calling it itself.
  if (books_[slot].flags & kBookDirectColour)
    ConvertDirectColorBook(slot);
  else
    IndexRows(books_[slot]);
  return kOk;
}

// The byte count is taken off before the book is cleared, as it is worked out from the book's
// sizes. The change counter moves too, so a look that PutKeptSprite made earlier no longer
// matches.
void SpriteManager::UnloadBook(u16 index) {
  if (index >= books_.size()) return;
  Book& book = books_[index];
  SubLoadedBytes(static_cast<u32>(4 * book.offsets.size() + book.data.size()));
  FreeBookPalette(index);
  book = Book{};
  ++g_shapeChanges;
  DataMan::UnloadBook(index);
}

// Takes a book in any state but free, which is wider than the kBookLoaded that QuerySpriteInfo and
// TileSprite ask for. The range tests come before book_state, so a bad index is not looked up.
// Whether the book has that many sprites is left to SpriteRecord.
inline bool SpriteManager::Usable(u16 book, u16 sprite) const {
  return book != kNoSprite && sprite != kNoSprite && sprite < kUnsetSprite && book < high_water() &&
         book < books_.size() && book_state(book) != kBookFree;
}

// Null means there is nothing to draw: an unusable book, a sprite number past the end or an empty
// sprite. The pointer leads into the book's own bytes and ends with the book. A result that is not
// null also proves books_[book] in range, which the drawing methods rely on.
const u8* SpriteManager::SpriteRecord(u16 book, u16 sprite) const {
  if (!Usable(book, sprite)) return nullptr;
  const Book& b = books_[book];
  if (sprite >= b.offsets.size() || b.offsets[sprite] == kSpriteEmpty) return nullptr;
  return b.data.data() + b.offsets[sprite];
}

// The outputs are left untouched when there is no such sprite, so a caller has to set them
// beforehand. Any of them may be null.
void SpriteManager::QuerySpriteInfo(u16 book, u16 sprite, u16* width, u16* height, i16* hotX,
                                    i16* hotY) const {
  if (book >= high_water() || book >= books_.size() || book_state(book) != kBookLoaded) return;
  const u8* rec = SpriteRecord(book, sprite);
  if (!rec) return;
  SpriteView s = ReadSpriteHeader(rec);
  if (width) *width = s.width;
  if (height) *height = s.height;
  if (hotX) *hotX = s.hotX;
  if (hotY) *hotY = s.hotY;
}

// Direct colours stored as red 11-15, green 6-10, blue 1-5 become display
// pixels (and back) in place, once per load.
void SpriteManager::ConvertColours(u16 index, bool toDisplay) {
  if (index >= books_.size()) return;
  Book& book = books_[index];
  const RgbFormat& f = DisplayRgb();
  // Records may share bytes: each colour is converted once, and a record
  // that another's conversion changed is checked again before it is walked.
  std::vector<bool> done(book.data.size());
  // Marks both bytes of a colour when it is converted, so a second record that reaches the same
  // colour leaves it alone; converting it twice would garble it.
  auto convert = [&](u8* p) {
    const std::size_t at = static_cast<std::size_t>(p - book.data.data());
    if (done[at]) return;
    done[at] = done[at + 1] = true;
    u16 v = LoadU16(p), out;
    if (toDisplay) {
      // Stored 0xF842 gives red 31, green 1 and blue 1; bit 0 is dropped.
      out = PackFive(v >> 11, (v >> 6) & 31, (v >> 1) & 31);
    } else {
      // The three fields are packed at bits 10, 5 and 0, then moved up one to 11, 6 and 1. Bit 0
      // comes back as 0 whatever it was when loaded.
      out = static_cast<u16>(((((v & f.redMask) >> f.redShift) << 10) |
                              (((v & f.greenMask) >> f.greenShift) << 5) |
                              ((v & f.blueMask) >> f.blueShift))
                             << 1);
    }
    // Written a byte at a time because run counts and codes are single bytes, so a colour can lie
    // at an odd address.
    p[0] = static_cast<u8>(out);
    p[1] = static_cast<u8>(out >> 8);
  };
  const int unit = (book.flags & kBookByteRecords) ? 1 : 2;
  // Marks a record that no longer checks out as empty in the book itself, so later draws skip it
  // as well.
  auto stillValid = [&](u32& off) {
    if (off != kSpriteEmpty &&
        !ValidateSprite(book.data.data() + off, book.data.size() - off, book.flags))
      off = kSpriteEmpty;
    return off != kSpriteEmpty;
  };
  for (u32& off : book.offsets) {
    if (!stillValid(off)) continue;
    SpriteView s = ReadSpriteHeader(book.data.data() + off);
    if (s.kind != kSpriteDirect && s.kind != kSpriteDirectRows) continue;
    // The view's rows are read only, so the same place is found again through the book's writable
    // bytes.
    u8* p = book.data.data() + (s.rows - book.data.data());
    for (int r = 0; r < s.height; ++r) {
      u8* next = nullptr;
      if (s.kind == kSpriteDirectRows) {
        // The word at a row's start is its length counted from that word: a row at 100 with length
        // 12 has its run count at 102 and the next row at 112.
        next = p + LoadU16(p);
        p += 2;
      }
      for (int runs = *p++; runs > 0; --runs) {
        const u8 code = *p++;
        const int n = code & 0x3F;
        // The top two bits of a code tell what follows and the low six are n. Code 0x03 has three
        // colours, 6 bytes. Code 0x83 has one colour in a kSpriteDirect record, but three values
        // that are not colours in a kSpriteDirectRows one, 3 or 6 bytes to step over depending on
        // unit. The other two codes are followed by no bytes.
        switch (code >> 6) {
          case 2:
            if (s.kind == kSpriteDirect) {
              convert(p);
              p += 2;
            } else {
              p += n * unit;
            }
            break;
          case 0:
            for (int i = 0; i < n; ++i, p += 2) convert(p);
            break;
          default:
            break;
        }
      }
      if (next) p = next;
    }
  }
  // A record walked early may share bytes with one converted after it, so all are checked once
  // more before IndexRows reads their headers.
  for (u32& off : book.offsets) stillValid(off);
  IndexRows(book);
}

// One count serves every manager and book, so an equal value means no book's bytes were indexed
// again or unloaded in between, while a different one does not tell which book changed.
u64 SpriteManager::QueryShapeChanges() {
  return g_shapeChanges;
}

// Builds one table with an entry for each row of the plain sprites, and for each sprite the place
// of its first row in it. Two plain sprites 10 and 5 rows high begin at 0 and 10 of 15 entries.
// Must run after any change to the book's bytes or offsets.
void SpriteManager::IndexRows(Book& book) {
  // The display records and shapes follow the bytes: made again on the next draws.
  book.displayReady = book.displayNoMemory = false;
  book.shapesReady = book.shapesNoMemory = false;
  ++g_shapeChanges;
  std::size_t total = 0;
  auto plain = [&](u32 off) {
    if (off == kSpriteEmpty) return false;
    const RowLayout layout = LayoutOf(ReadSpriteHeader(book.data.data() + off).kind);
    return layout == RowLayout::kPlainIndexed || layout == RowLayout::kPlainDirect;
  };
  for (u32 off : book.offsets)
    if (plain(off)) total += ReadSpriteHeader(book.data.data() + off).height;
  // Without memory the per-sprite table is left empty. View then finds no entry and hands out a
  // view with no row starts, so the failure does not stop the book from drawing.
  if (!book.rowStarts.Assign(nullptr, total) ||
      !book.rowStartsAt.Assign(nullptr, book.offsets.size())) {
    // Emptying the table cannot fail.
    (void)book.rowStartsAt.Assign(nullptr, 0);
    return;
  }
  std::size_t at = 0;
  for (std::size_t i = 0; i < book.offsets.size(); ++i) {
    const u32 off = book.offsets[i];
    if (!plain(off)) {
      book.rowStartsAt[i] = kSpriteEmpty;
      continue;
    }
    const SpriteView s = ReadSpriteHeader(book.data.data() + off);
    book.rowStartsAt[i] = static_cast<u32>(at);
    FindRowStarts(s, book.rowStarts.data() + at);
    at += s.height;
  }
}

namespace {
// Draws with a palette before sprites are remade with it, and the palettes
// a book keeps records for.
constexpr u32 kPaletteSettled = 32;
constexpr std::size_t kPaletteVersions = 64;

// Takes the 256 pixels four at a time, 64 rounds. It only narrows the search: FindVersion still
// compares the pixels, so two palettes with one hash are not mistaken for each other.
u64 HashPixels(const u16* pal) {
  u64 h = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 256; i += 4) {
    u64 v;
    std::memcpy(&v, pal + i, 8);
    h = (h ^ v) * 0xFF51AFD7ED558CCDu;
    h ^= h >> 29;
  }
  return h;
}
}  // namespace

// Works in passes: measure each record and give it its place, allocate the tables once, then write
// the records that need no palette. A failure is remembered in displayNoMemory until IndexRows
// clears it, so draws do not try the allocation again each time.
bool SpriteManager::PrepareDisplay(Book& book) {
  if (book.displayReady) return true;
  if (book.displayNoMemory) return false;
  const std::size_t count = book.offsets.size();
  std::size_t bytes = 0, rows = 0;
  if (!book.displayEntries.Assign(nullptr, count)) {
    book.displayNoMemory = true;
    return false;
  }
  // Kind-8 sprites draw (at 16 bits) only from books of direct colours.
  const bool pairs = (book.flags & kBookDirectColour) && book.kind != kSpriteDirectRows;
  bool indexed = false;
  for (std::size_t i = 0; i < count; ++i) {
    const u32 off = book.offsets[i];
    DisplayEntry& e = book.displayEntries[i];
    e.at = kSpriteEmpty;
    if (off == kSpriteEmpty) continue;
    const SpriteView s = ReadSpriteHeader(book.data.data() + off);
    std::size_t size = 0;
    if (s.kind == kSpriteDirect && pairs)
      size = PairRecordBytes(s);
    else if (s.kind == kSpriteIndexed || s.kind == kSpriteIndexedAlt)
      size = DisplayRecordBytes(s), indexed = true;
    else if (s.kind == kSpriteRows)
      size = BlendRecordBytes(s, book.flags), indexed = true;
    if (size == 0) continue;  // drawn from its own rows
    // The running sums are the places in the shared tables. After a first record of 40 bytes and 8
    // rows, the second begins at byte 40 and row 8.
    e.at = static_cast<u32>(bytes);
    e.rowsAt = static_cast<u32>(rows);
    e.kind = s.kind, e.width = s.width, e.height = s.height;
    bytes += size;
    rows += s.height;
  }
  // Only indexed sprites keep palette versions.
  if (bytes > 0xFFFFFFF0u || !book.display.Assign(nullptr, bytes) ||
      !book.displayRowStarts.Assign(nullptr, rows) || !book.displayRowSpans.Assign(nullptr, rows) ||
      !book.displayCopies.Assign(nullptr, rows) ||
      !book.versions.Assign(nullptr, indexed ? kPaletteVersions : 0)) {
    book.displayNoMemory = true;
    return false;
  }
  // The pair rows need no palette: made at once.
  for (std::size_t i = 0; i < count; ++i) {
    DisplayEntry& e = book.displayEntries[i];
    // Indexed and blended records only have their room set aside here; DisplayView writes them
    // once a palette is known.
    if (e.at == kSpriteEmpty || e.kind != kSpriteDirect) continue;
    const SpriteView s = ReadSpriteHeader(book.data.data() + book.offsets[i]);
    u32* starts = book.displayRowStarts.data() + e.rowsAt;
    u8* record = book.display.data() + e.at;
    WritePairRecord(s, record, starts);
    SpriteView made = ReadSpriteHeader(record);
    // Spans and copies are found in the made record, not in the source rows, so the record and its
    // row starts have to be written first.
    made.rowStarts = starts;
    FindPairSpans(made, book.displayRowSpans.data() + e.rowsAt);
    e.copyCount = FindPairCopies(made, book.displayCopies.data() + e.rowsAt);
  }
  // Starting the serials again makes the next palette number 1, which FindVersion treats as
  // settled.
  book.currentVersion = book.versionSerial = book.nextEvicted = 0;
  book.versionChanges = 0;
  book.displayReady = true;
  return true;
}

// The view of a made record, written where it is kept: one built aside and
// copied whole would read back in wide loads what was just stored in
// pieces, which stalls every draw.
void SpriteManager::ViewDisplayEntry(const Book& b, const DisplayEntry& e, SpriteView* view) {
  const u8* record = b.display.data() + e.at;
  // The header is five 16-bit fields at bytes 0 to 8. All the pointers below lead into the book's
  // tables, so the view must not be kept past a change to the book.
  view->kind = LoadU16(record);
  view->width = LoadU16(record + 2);
  view->height = LoadU16(record + 4);
  view->hotX = static_cast<i16>(LoadU16(record + 6));
  view->hotY = static_cast<i16>(LoadU16(record + 8));
  view->rows = record + kSpriteHeaderBytes;  // made records have the short header
  view->rowStarts = b.displayRowStarts.data() + e.rowsAt;
  view->rowSpans = b.displayRowSpans.data() + e.rowsAt;
  view->pairCopies = b.displayCopies.data() + e.rowsAt;
  view->pairCopyCount = e.copyCount;
}

// The caller must have found the sprite through SpriteRecord, since the book index is not checked
// here. The entry's kind is not checked either: PutSprite asks only for kSpriteDirect. False means
// the sprite is drawn from its own rows.
bool SpriteManager::PairView(u16 book, u16 sprite, SpriteView* view) {
  Book& b = books_[book];
  if (!b.displayReady && !PrepareDisplay(b)) return false;
  if (sprite >= b.displayEntries.size() || b.displayEntries[sprite].at == kSpriteEmpty)
    return false;
  ViewDisplayEntry(b, b.displayEntries[sprite], view);
  return true;
}

// Tries the version used last, then the others by hash, and at last overwrites one in turn. A
// serial of 0 marks a version not yet made. The book must have versions, which DisplayView checks
// before calling.
SpriteManager::PaletteVersion& SpriteManager::FindVersion(Book& book, const u16* pal) {
  PaletteVersion* v = &book.versions[book.currentVersion];
  if (v->serial && std::memcmp(v->pixels, pal, sizeof v->pixels) == 0) return *v;
  const u64 hash = HashPixels(pal);
  for (std::size_t i = 0; i < book.versions.size(); ++i) {
    PaletteVersion& w = book.versions[i];
    if (w.serial && w.hash == hash && std::memcmp(w.pixels, pal, sizeof w.pixels) == 0) {
      book.currentVersion = static_cast<u32>(i);
      return w;
    }
  }
  // A new palette takes the place of the oldest made; the book's first
  // counts as settled, so an unchanging palette makes records at once.
  book.currentVersion = book.nextEvicted;
  book.nextEvicted = static_cast<u32>((book.nextEvicted + 1) % book.versions.size());
  v = &book.versions[book.currentVersion];
  std::memcpy(v->pixels, pal, sizeof v->pixels);
  v->hash = hash;
  // Records remember this serial and not the version's place. A record made with the palette
  // overwritten here therefore matches no longer and is not drawn with the wrong colours.
  v->serial = ++book.versionSerial;
  v->draws = v->serial == 1 ? kPaletteSettled : 0;
  return *v;
}

// Finds the version for the palette, counts the draw and then reuses or makes the sprite's record.
// False is no error: the sprite is drawn from its own rows with the palette. The draw is counted
// before the sprite is looked at, so draws of any of the book's indexed sprites help to settle a
// palette.
bool SpriteManager::DisplayView(u16 book, u16 sprite, const u16* pal, u64 changes,
                                SpriteView* view) {
  Book& b = books_[book];
  if (!PrepareDisplay(b) || b.versions.size() == 0) return false;
  // A palette unchanged since the last draw is still the version found then,
  // and a copy of a palette a version was found for is that version.
  if (b.versionChanges != changes) {
    b.versionChanges = changes;
    bool known = false;
    // Versions are made from the first on.
    const std::size_t made = std::min<std::size_t>(b.versions.size(), b.versionSerial);
    for (std::size_t i = 0; i < made && !known; ++i)
      if (b.versions[i].changes == changes) b.currentVersion = static_cast<u32>(i), known = true;
    if (!known) FindVersion(b, pal).changes = changes;
  }
  PaletteVersion& version = b.versions[b.currentVersion];
  // A new palette starts at 0, so its 32nd draw is the first that may make records. The count
  // stops there and cannot overflow.
  if (version.draws < kPaletteSettled) ++version.draws;
  if (sprite >= b.displayEntries.size() || b.displayEntries[sprite].at == kSpriteEmpty)
    return false;
  DisplayEntry& e = b.displayEntries[sprite];
  u8* record = b.display.data() + e.at;
  // Read before it is overwritten, as the test below needs the draw before this one. With a record
  // made for palette A and draws going A, B, A, B, each B draw finds A here and is refused, so the
  // record is not rewritten at every draw. Two draws in a row with a settled B do remake it.
  const u32 lastDrawn = e.lastDrawn;
  e.lastDrawn = version.serial;
  if (e.madeWith != version.serial) {
    // Made again only with a settled palette that the sprite drew with last
    // time too (or for a sprite that has no record yet).
    if (version.draws < kPaletteSettled || (e.madeWith != 0 && lastDrawn != version.serial))
      return false;
    const SpriteView s = ReadSpriteHeader(b.data.data() + b.offsets[sprite]);
    u32* starts = b.displayRowStarts.data() + e.rowsAt;
    e.copyCount = 0;
    if (s.kind == kSpriteRows) {
      if (!WriteBlendRecord(s, b.flags, pal, record, starts)) {
        // The entry is given up until IndexRows has the tables made again, so a record that cannot
        // be written is not tried at every draw.
        e.at = kSpriteEmpty;
        return false;
      }
    } else {
      if (!WriteDisplayRecord(s, pal, record, starts)) {
        e.at = kSpriteEmpty;
        return false;
      }
      SpriteView made = ReadSpriteHeader(record);
      made.rowStarts = starts;
      FindPairSpans(made, b.displayRowSpans.data() + e.rowsAt);
      e.copyCount = FindPairCopies(made, b.displayCopies.data() + e.rowsAt);
    }
    // Set only after the record is complete; the failing paths above return before it.
    e.madeWith = version.serial;
  }
  // Blend records leave their spans 0 and have no copies: they never read them.
  ViewDisplayEntry(b, e, view);
  return true;
}

// Tests and builds nothing. Equal change counts mean currentVersion still stands for this palette,
// and the serial shows the record was made with it. The draw needs no counting, as the version has
// to be settled already.
inline bool SpriteManager::MadeWithPalette(Book& b, u16 sprite, u64 changes) {
  if (!b.displayReady || b.versionChanges != changes || sprite >= b.displayEntries.size() ||
      b.versions.size() == 0)
    return false;
  const PaletteVersion& version = b.versions[b.currentVersion];
  DisplayEntry& e = b.displayEntries[sprite];
  if (e.at == kSpriteEmpty || version.serial == 0 || version.draws < kPaletteSettled ||
      e.madeWith != version.serial)
    return false;
  // Draws that take this way skip DisplayView, which judges by the sprite's last palette, so it is
  // noted here as well.
  e.lastDrawn = version.serial;
  return true;
}

inline bool SpriteManager::MadeDisplayView(Book& b, u16 sprite, u64 changes, SpriteView* view) {
  if (!MadeWithPalette(b, sprite, changes)) return false;
  ViewDisplayEntry(b, b.displayEntries[sprite], view);
  return true;
}

// The first call makes the shapes of the whole book in one buffer: it adds up the sizes,
// allocates, then writes. A failure is remembered until IndexRows clears it. The book must be in
// range, and the pointer returned holds only until the shapes are made again.
const u8* SpriteManager::Shape(u16 book, u16 sprite) {
  Book& b = books_[book];
  if (!b.shapesReady) {
    if (b.shapesNoMemory) return nullptr;
    const std::size_t count = b.offsets.size();
    std::size_t bytes = 0;
    if (!b.shapesAt.Assign(nullptr, count)) {
      b.shapesNoMemory = true;
      return nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) {
      b.shapesAt[i] = kSpriteEmpty;
      if (b.offsets[i] == kSpriteEmpty) continue;
      b.shapesAt[i] = static_cast<u32>(bytes);
      bytes += ShapeRecordBytes(ReadSpriteHeader(b.data.data() + b.offsets[i]), b.flags);
    }
    // Places are kept in 32 bits, so a larger total is refused like a failed allocation.
    if (bytes > 0xFFFFFFF0u || !b.shapes.Assign(nullptr, bytes)) {
      b.shapesNoMemory = true;
      return nullptr;
    }
    for (std::size_t i = 0; i < count; ++i)
      if (b.shapesAt[i] != kSpriteEmpty)
        WriteShapeRecord(ReadSpriteHeader(b.data.data() + b.offsets[i]), b.flags,
                         b.shapes.data() + b.shapesAt[i]);
    b.shapesReady = true;
  }
  if (sprite >= b.shapesAt.size() || b.shapesAt[sprite] == kSpriteEmpty) return nullptr;
  return b.shapes.data() + b.shapesAt[sprite];
}

// Row starts are added only for sprites that IndexRows listed; for other layouts, or after it ran
// out of memory, the view keeps what ReadSpriteHeader gave.
inline SpriteView SpriteManager::View(u16 book, u16 sprite, const u8* record) const {
  SpriteView s = ReadSpriteHeader(record);
  const Book& b = books_[book];
  if (sprite < b.rowStartsAt.size() && b.rowStartsAt[sprite] != kSpriteEmpty)
    s.rowStarts = b.rowStarts.data() + b.rowStartsAt[sprite];
  return s;
}

// The bytes carry no mark of the form they are in, so this and RevertDirectColorBook must
// alternate. Converting twice would read display pixels as stored colours.
void SpriteManager::ConvertDirectColorBook(u16 index) {
  ConvertColours(index, true);
}

void SpriteManager::RevertDirectColorBook(u16 index) {
  ConvertColours(index, false);
}

// Has a side effect that some callers want alone: through DrawPalette it converts the default
// palette when the book has none of its own. The palette may come out null.
SpriteTarget SpriteManager::Target(u16 book) {
  SpriteTarget t;
  t.canvas = canvas_;
  t.bookKind = books_[book].kind;
  t.bookFlags = books_[book].flags;
  t.palette = DrawPalette(book);
  t.shadowIndex = shadowIndex_;
  t.shadowColour = shadowColour_;
  return t;
}

// Moves the point by the hot spot, then refuses a sprite wholly outside the canvas. The point may
// already be changed when the result is false.
bool SpriteManager::Place(const SpriteView& s, u32 flags, i32 xOffset, int* x, int* y) const {
  if (flags & kSpriteAtHotSpot) *x -= s.hotX, *y -= s.hotY;
  if (flags & kSpritePlusHotSpot) *x += s.hotX, *y += s.hotY;
  // A sprite 32 wide is still placed at -31 but not at -32. The offset is added after the test and
  // counted twice on the right: on a canvas 640 wide with an offset of 10, x = 619 passes and
  // becomes 629, while 620 is refused.
  if (*x >= canvasWidth_ - 2 * xOffset || *y >= canvasHeight_ || *x <= -s.width || *y <= -s.height)
    return false;
  *x += xOffset;
  return true;
}

// A book's own palette wins and is returned in whatever format it has; only the default one is
// converted here. Null when there is neither.
Palette* SpriteManager::DrawPalette(u16 book) {
  Palette* palette = book_palette(book);
  if (!palette && default_palette()) {
    default_palette()->Convert(kPaletteDisplay);
    palette = default_palette();
  }
  return palette;
}

// The short way for a plain draw wholly inside a 16-bit canvas. It builds nothing, and false means
// nothing was drawn and PutSprite has to go the general way.
inline bool SpriteManager::PutPairsInside(int x, int y, u16 book, u16 sprite) {
  if (!canvas_ || !Usable(book, sprite)) return false;
  Canvas& c = *canvas_;
  Book& b = books_[book];
  // A made record is a sprite that has one.
  if (!b.displayReady || sprite >= b.displayEntries.size()) return false;
  DisplayEntry& e = b.displayEntries[sprite];
  // The bounds are strict, as in the general draw: a sprite 32 wide on a canvas 640 wide passes at
  // x = 607, while at 608 it just fits but takes the general way.
  const int width = e.width, height = e.height;
  // Inside as the general draw finds it, and inside the canvas as it is now.
  if (x < 0 || y < 0 || x >= canvasWidth_ - width || y >= canvasHeight_ - height ||
      x + width > c.QueryWidth() || y + height > c.QueryHeight() || c.QueryBits() != 16 ||
      e.at == kSpriteEmpty)
    return false;
  // The palette is converted as every draw converts it; a kind-8 record was
  // made with the book, an indexed one only with its settled palette.
  Palette* palette = DrawPalette(book);
  if (e.kind == kSpriteIndexed) {
    if (!palette || palette->QueryFormat() != kPaletteDisplay ||
        !MadeWithPalette(b, sprite, palette->QueryChanges()))
      return false;
  } else if (e.kind != kSpriteDirect) {
    return false;
  }
  u8* const base = c.QueryPixelBase();
  const u32* const table = c.QueryRowTable();
  if (!base || !table || !EvenlySpaced(table, y, y + height)) return false;
  // Widened and signed, so rows stored from the bottom up give a negative step: 6400 followed by
  // 5120 is -1280. One row needs no step, and the entry after it is then not read.
  const std::ptrdiff_t pitch = height > 1 ? i64{table[y + 1]} - table[y] : 0;
  DrawPairCopies(base + table[y] + 2 * static_cast<std::ptrdiff_t>(x), pitch,
                 b.display.data() + e.at + kSpriteHeaderBytes, b.displayCopies.data() + e.rowsAt,
                 e.copyCount, false, 0);
  return true;
}

// Tries the short way, then finds and places the record, picks a made form if there is one and
// draws. Returns 0 for no sprite, no canvas or a place wholly outside; 1 means the sprite was
// placed, not that a clip left any of it visible.
int SpriteManager::PutSprite(i16 x, i16 y, u16 book, u16 sprite, u32 flags, i32 xOffset,
                             const i32* clip) {
  if (flags == 0 && xOffset == 0 && !clip && PutPairsInside(x, y, book, sprite)) return 1;
  const u8* rec = SpriteRecord(book, sprite);
  if (!rec || !canvas_) return 0;
  const SpriteView s = View(book, sprite, rec);
  int px = x, py = y;
  if (!Place(s, flags, xOffset, &px, &py)) return 0;
  // Place has already moved the point by the hot spot, so these flags are spent and are not passed
  // on.
  flags &= ~(kSpriteAtHotSpot | kSpritePlusHotSpot);
  const bool inside =
      px < canvasWidth_ - s.width && py < canvasHeight_ - s.height && px >= 0 && py >= 0 && !clip;
  SpriteTarget t = Target(book);
  // t.display may point at this local, so it has to live until DrawSprite returns.
  SpriteView display;
  if ((s.kind == kSpriteIndexed || s.kind == kSpriteIndexedAlt || s.kind == kSpriteRows) &&
      canvas_->QueryBits() == 16) {
    // A palette already in display pixels converts to nothing: a record made
    // with it draws without the conversion or the lookup.
    if (t.palette && t.palette->QueryFormat() == kPaletteDisplay &&
        MadeDisplayView(books_[book], sprite, t.palette->QueryChanges(), &display))
      t.display = &display;
    else if (const u16* pal = PaletteDisplayPixels(t.palette);
             pal && DisplayView(book, sprite, pal, t.palette->QueryChanges(), &display))
      t.display = &display;
  }
  // A kind-8 sprite draws its pairs: rows of one copy go by their spans.
  if (s.kind == kSpriteDirect && canvas_->QueryBits() == 16 && PairView(book, sprite, &display))
    t.display = &display;
  // The sprite's own view goes along in every case, and t.display is set only when a made form was
  // found.
  DrawSprite(t, s, px, py, flags, !inside, clip);
  return 1;
}

void SpriteManager::PutSpriteColored(i16 x, i16 y, u16 book, u16 sprite, u32 flags, i32 xOffset,
                                     const i32* clip) {
  const u8* rec = SpriteRecord(book, sprite);
  if (!rec || !canvas_) return;
  const SpriteView s = View(book, sprite, rec);
  int px = x, py = y;
  if (!Place(s, flags, xOffset, &px, &py)) return;
  flags &= ~(kSpriteAtHotSpot | kSpritePlusHotSpot);
  const bool inside =
      px < canvasWidth_ - s.width && py < canvasHeight_ - s.height && px >= 0 && py >= 0 && !clip;
  // Target converts the default palette, as every draw does.
  const SpriteTarget t = Target(book);
  // Without shadows or ramps a fill is its shape (text, markers): the kinds
  // FillSprite fills on a 16-bit canvas.
  if (flags == 0 && canvas_->QueryBits() == 16 &&
      (s.kind == kSpriteIndexed || s.kind == kSpriteDirect || s.kind == kSpriteRows)) {
    // Null when the shapes could not be allocated; the fill then goes through FillSprite below.
    if (const u8* shape = Shape(book, sprite)) {
      FillShape(*canvas_, shape, s.width, s.height, px, py, canvas_->QueryPackedColor(), !inside,
                clip);
      return;
    }
  }
  FillSprite(t, s, px, py, flags, !inside, clip);
}

// Draws a face and its shadow in one pass. The tests before the fill return false with nothing
// drawn, leaving the caller free to make two separate draws.
bool SpriteManager::PutShapeWithShadow(i16 x, i16 y, u16 book, u16 sprite, u16 face, u16 shadow) {
  const u8* rec = SpriteRecord(book, sprite);
  if (!rec || !canvas_ || canvas_->QueryBits() != 16) return false;
  const SpriteView s = View(book, sprite, rec);
  // Both wholly inside, as the two draws would find them.
  if (x < 0 || y < 0 || x + 1 >= canvasWidth_ - s.width || y + 1 >= canvasHeight_ - s.height)
    return false;
  if (s.kind != kSpriteIndexed && s.kind != kSpriteDirect && s.kind != kSpriteRows) return false;
  const u8* shape = Shape(book, sprite);
  if (!shape) return false;
  (void)Target(book);  // converts the default palette, as every draw does
  return FillShapeWithShadow(*canvas_, shape, s.width, s.height, x, y, face, shadow);
}

// Hands out the shape itself for narrow sprites, for a caller that draws it. Width and height are
// set only when the result is not null, and the pointer holds until the book's shapes are made
// again.
const u8* SpriteManager::ShapeMasks(u16 book, u16 sprite, u16* width, u16* height) {
  const u8* rec = SpriteRecord(book, sprite);
  if (!rec || !canvas_ || canvas_->QueryBits() != 16) return nullptr;
  const SpriteView s = View(book, sprite, rec);
  if (s.kind != kSpriteIndexed && s.kind != kSpriteDirect && s.kind != kSpriteRows) return nullptr;
  if (s.width > 16) return nullptr;
  const u8* shape = Shape(book, sprite);
  if (!shape) return nullptr;
  (void)Target(book);
  *width = s.width;
  *height = s.height;
  return shape;
}

int SpriteManager::HitTest(i32 x, i32 y, u16 book, u16 sprite, u32 flags) {
  const u8* rec = SpriteRecord(book, sprite);
  if (!rec) return 0;
  const SpriteView s = ReadSpriteHeader(rec);
  // The opposite of what Place does: the sprite was drawn up and left by its hot spot, so the
  // point moves the other way. With a hot spot of 5, 5 the point 0, 0 tests the sprite's pixel 5,
  // 5.
  if (flags & kSpriteAtHotSpot) x += s.hotX, y += s.hotY;
  return HitTestSprite(s, books_[book].flags, x, y);
}

void SpriteManager::TileSprite(i16 x, i16 y, i16 width, i16 height, u16 book, u16 sprite,
                               u32 flags) {
  if (book >= high_water() || book >= books_.size() || book_state(book) != kBookLoaded) return;
  const u8* rec = SpriteRecord(book, sprite);
  if (!rec) return;
  const SpriteView s = ReadSpriteHeader(rec);
  // A side of 0 would keep the loops below from advancing.
  if (s.width == 0 || s.height == 0) return;
  // Left, top, right and bottom of the area, which cut the last tiles. An area 100 wide with a
  // sprite 32 wide has tiles at 0, 32, 64 and 96, the last showing 4 columns.
  const i32 clip[4] = {x, y, x + width, y + height};
  for (int cx = x; cx < x + width; cx += s.width)
    for (int cy = y; cy < y + height; cy += s.height)
      PutSprite(static_cast<i16>(cx), static_cast<i16>(cy), book, sprite, flags, 0, clip);
}

void SpriteManager::PutSpriteTextured(i16 x, i16 y, u16 book, u16 sprite, i16 originX, i16 originY,
                                      u16 textureX, u16 textureY, u16 periodX, u16 periodY,
                                      Canvas* texture, u32 flags) {
  const u8* rec = SpriteRecord(book, sprite);
  if (!rec || !canvas_) return;
  const SpriteView s = View(book, sprite, rec);
  int px = x, py = y;
  if (!Place(s, flags, 0, &px, &py)) return;
  flags &= ~(kSpriteAtHotSpot | kSpritePlusHotSpot);
  const bool inside =
      px < canvasWidth_ - s.width && py < canvasHeight_ - s.height && px >= 0 && py >= 0;
  // No made form is looked for here: the texture is drawn through the sprite's own rows.
  TextureSprite(Target(book), s, px, py, originX, originY, textureX, textureY, periodX, periodY,
                texture, flags, !inside);
}

// Writes the book in the full form whichever form it was loaded from. Direct colours are turned
// back in place for the time of the copy, so each way out after that must convert them again. For
// such a book this also drops its made records and moves the change counter.
ERRORSTATUS SpriteManager::RequestSaveBlock(u16 index, u8** block, u32* size) {
  if (index >= high_water() || index >= books_.size() || book_state(index) == kBookFree) {
    Fail(kBadBookIndex);
    return kFailed;
  }
  const Book& book = books_[index];
  const bool direct = book.flags & kBookDirectColour;
  if (direct) RevertDirectColorBook(index);
  const char* tag = QueryBookTag(index);
  const Palette* palette = book_palette(index);
  // The flags are worked out from what the book has now, since a palette or tag may have come or
  // gone after loading. The trailing part is not saved.
  u32 flags = book.flags & ~(kBookPalette | kBookTileName | kBookTrailing);
  if (palette) flags |= kBookPalette;
  if (tag) flags |= kBookTileName;
  const u32 count = static_cast<u32>(book.offsets.size());
  const u32 dataSize = static_cast<u32>(book.data.size());
  const u32 extraSize = static_cast<u32>(book.extra.size());
  // The 24 bytes are the fixed header: 2 + 4 + 2 + 4 + 4 + 4 + 4. Summed in 64 bits so that a huge
  // book is refused below instead of wrapping to a small size.
  const u64 total =
      u64{24} + 4 * u64{count} + dataSize + extraSize + (palette ? 512 : 0) + (tag ? 20 : 0);
  u8* out = nullptr;
  if (total > 0xFFFFFFF0u || DataManMemory().Allocate(&out, static_cast<u32>(total)) != kOk) {
    if (direct) ConvertDirectColorBook(index);
    Fail(kSpriteNoMemory);
    return kFailed;
  }
  u8* w = out;
  // Writes the low byte first. The puts below must follow the order in which ProcessBookBlock
  // reads.
  auto put = [&w](u32 v, int bytes) {
    for (int i = 0; i < bytes; ++i) *w++ = static_cast<u8>(v >> (8 * i));
  };
  auto copy = [&w](const void* p, std::size_t n) {
    if (n) std::memcpy(w, p, n);
    w += n;
  };
  put(0, 2);
  put(book.kind, 4);
  put(count, 2);
  put(flags, 4);
  put(extraSize, 4);
  put(book.headerValue, 4);
  put(dataSize, 4);
  // Offsets go out as the book holds them, so a sprite refused at load is saved as empty.
  for (u32 off : book.offsets) put(off, 4);
  copy(book.data.data(), dataSize);
  copy(book.extra.data(), extraSize);
  if (palette) {
    // Converted in a copy, so the palette the book draws with keeps its format.
    Palette stored;
    stored.CopyPaletteColors(palette);
    stored.Convert(kPaletteStored16);
    copy(stored.SetData(stored.QueryCurrentSet()), 512);
  }
  if (tag) {
    char name[20] = {};
    // At most 19 characters are copied into a zeroed array, which leaves the last byte as the
    // terminator.
    std::strncpy(name, tag, 19);
    copy(name, 20);
  }
  if (direct) ConvertDirectColorBook(index);
  *block = out;
  *size = static_cast<u32>(total);
  return kOk;
}

// Walks the same layout as ProcessBookBlock to reach the part that loading skips, so a change to
// one must be made in both.
void SpriteManager::RequestExtraData(const u8* block, u32 size, u8** out, u32* outSize) {
  DataMan::RequestExtraData(block, size, out, outSize);
  ByteReader r(block, size);
  if (r.U16() != 0) return;  // the old form has none
  r.Skip(4);
  const u32 count = r.U16();
  const u32 flags = r.U32();
  const u32 extraSize = r.U32();
  r.Skip(4);
  const u32 dataSize = r.U32();
  if (!(flags & kBookTrailing)) return;
  // Summed in 64 bits and held at the largest 32-bit value, since a sum that wrapped would skip
  // too little and read the trailing size from the wrong place.
  r.Skip(u64{4} * count + dataSize + extraSize > 0xFFFFFFFFu ? 0xFFFFFFFFu
                                                             : 4 * count + dataSize + extraSize);
  if (flags & kBookPalette) r.Skip(512);
  if (flags & kBookTileName) r.Skip(20);
  const u32 trailing = r.U32();
  std::span<const u8> bytes = r.View(trailing);
  if (!r.ok()) return;
  u8* copy = nullptr;
  // An empty trailing part still gets one byte, so the caller receives a pointer with a size of 0.
  if (DataManMemory().Allocate(&copy, trailing ? trailing : 1) != kOk) {
    Fail(kSpriteNoMemory);
    return;
  }
  if (trailing) std::memcpy(copy, bytes.data(), trailing);
  if (out) *out = copy;
  if (outSize) *outSize = trailing;
}

// Reads exactly 256 bytes, one for each index. Books remapped earlier are unchanged until
// RemapBook runs on them again.
void SpriteManager::SetRemapTable(const u8 table[256]) {
  std::memcpy(remap_, table, 256);
}

// Rewrites the colour indices of the indexed sprites in place through the table. Calling it again
// maps the indices already mapped, not the loaded ones.
void SpriteManager::RemapBook(u16 index) {
  if (index >= books_.size() || book_state(index) == kBookFree) return;
  Book& book = books_[index];
  // Records may share bytes: each index is remapped once.
  std::vector<bool> done(book.data.size());
  auto remap = [&](u8* p) {
    const std::size_t at = static_cast<std::size_t>(p - book.data.data());
    if (done[at]) return;
    done[at] = true;
    *p = remap_[*p];
  };
  for (u32& off : book.offsets) {
    if (off == kSpriteEmpty ||
        !ValidateSprite(book.data.data() + off, book.data.size() - off, book.flags)) {
      off = kSpriteEmpty;
      continue;
    }
    SpriteView s = ReadSpriteHeader(book.data.data() + off);
    if (s.kind != kSpriteIndexed && s.kind != kSpriteIndexedAlt) continue;
    u8* p = book.data.data() + (s.rows - book.data.data());
    for (int r = 0; r < s.height; ++r) {
      for (int runs = *p++; runs > 0; --runs) {
        const u8 code = *p++;
        const int n = code & 0x3F;
        // Only index bytes are changed, while codes and counts are stepped over. Code 0x45 is case
        // 1 and has two indices whatever its n of 5 says; case 2 has one, case 0 has n and the
        // last has none.
        switch (code >> 6) {
          case 2:
            remap(p++);
            break;
          case 1:
            remap(p++);
            remap(p++);
            break;
          case 0:
            for (int i = 0; i < n; ++i) remap(p++);
            break;
          default:
            break;
        }
      }
    }
  }
  // Display records hold pixels looked up with the old indices, so they have to be dropped and
  // made again.
  IndexRows(book);
  set_book_flag(index, 1);
}
