// The cache of sprite books ("SPR1" library blocks) and the one entry point
// for drawing their sprites on the bound canvas.
//
// Sprite-book block, old form (first u16 not 0):
//   0 u16 count n, 2 u32 offset[n] (0xFFFFFFFF empty), 2 + 4n data part.
// New form:
//   0 u16 0, 2 u32 kind, 6 u16 count n, 8 u32 BookFlags, 12 u32 extra size E,
//   16 u32 header value, 20 u32 data size D, 24 u32 offset[n],
//   24 + 4n data (D), extra (E), then with flag 0x04 256 u16 colours
//   (red 11-15, green 6-10, blue 1-5), with 0x80 a 20-byte tile-palette
//   name, with 0x10000000 u32 S and S bytes of trailing block.
// Every book is checked when it loads: a block whose parts do not fit its
// size is refused (1278), a sprite whose offset or rows do not fit is empty.
#pragma once

#include <vector>

#include "canvas/mem_block.h"
#include "dataman/dataman.h"
#include "sprite/sprite_draw.h"

class Canvas;

constexpr StatusCode kSpriteNoMemory = 1276;
constexpr StatusCode kSpriteBadBlock = 1278;
constexpr std::size_t kSpriteBookHeaderBytes = 24;
constexpr u16 kNoSprite = 0xFFFF;
constexpr u16 kUnsetSprite = 0xCCCC;

class SpriteManager : public DataMan {
 public:
  SpriteManager();
  SpriteManager(Library* library, DataMan* shadeManager);
  ~SpriteManager() override;

  void SetCapacity(u32 n) override;
  // Binds the drawing target and returns the previous one (null unbinds).
  Canvas* SetCanvas(Canvas* canvas);

  // 0 and the slot, or 1: 1277 no free slot, 1276 no memory, 1278 a bad block.
  [[nodiscard]] ERRORSTATUS ProcessBookBlock(const char* name, const u8* block, u32 size,
                                             u16* index) override;
  void UnloadBook(u16 index) override;

  // Rebuilds a new-form block from a loaded book (stored colour format);
  // freed with ReleaseSaveBlock. 1276 without memory, 1298 for a bad index.
  [[nodiscard]] ERRORSTATUS RequestSaveBlock(u16 index, u8** block, u32* size) override;
  // Copies the trailing block of a new-form block; out null when there is none.
  void RequestExtraData(const u8* block, u32 size, u8** out, u32* outSize) override;
  // Replaces every palette index of the book's kind-6 and kind-7 sprites by
  // its entry in the remap table.
  void RemapBook(u16 index);
  void SetRemapTable(const u8 table[256]);

  void ConvertDirectColorBook(u16 index);
  void RevertDirectColorBook(u16 index);

  // 1 when a blitter ran, 0 when rejected or wholly outside the canvas.
  int PutSprite(i16 x, i16 y, u16 book, u16 sprite, u32 flags, i32 xOffset, const i32* clip);
  void PutSpriteColored(i16 x, i16 y, u16 book, u16 sprite, u32 flags, i32 xOffset,
                        const i32* clip);
  // What PutSpriteColored (flags 0, no clip) draws with the canvas's colour
  // at the packed shadow at (x + 1, y + 1) and then at face at (x, y), in one
  // pass (text's shadow and face); false, drawing nothing, when the sprite
  // is no shape of at most 16 pixels a row lying wholly inside a 16-bit canvas
  // both times.
  [[nodiscard]] bool PutShapeWithShadow(i16 x, i16 y, u16 book, u16 sprite, u16 face, u16 shadow);
  // The rows of a shape PutShapeWithShadow fills, 16 bits a row (bit i pixel
  // i), with its size; null when it fills none. Converts the default palette,
  // as every draw does.
  const u8* ShapeMasks(u16 book, u16 sprite, u16* width, u16* height);
  // Changes whenever a book's shapes may have: what was read of them is old.
  static u64 QueryShapeChanges();
  int HitTest(i32 x, i32 y, u16 book, u16 sprite, u32 flags);
  Canvas* QueryCanvas() const { return canvas_; }
  void TileSprite(i16 x, i16 y, i16 width, i16 height, u16 book, u16 sprite, u32 flags);
  void PutSpriteTextured(i16 x, i16 y, u16 book, u16 sprite, i16 originX, i16 originY, u16 textureX,
                         u16 textureY, u16 periodX, u16 periodY, Canvas* texture, u32 flags);
  // Writes only what the pointers ask for, and only for a loaded, non-empty sprite.
  void QuerySpriteInfo(u16 book, u16 sprite, u16* width, u16* height, i16* hotX, i16* hotY) const;

  u32 QueryBookKind(u16 book) const { return book < books_.size() ? books_[book].kind : 0; }
  u32 QueryBookFlags(u16 book) const { return book < books_.size() ? books_[book].flags : 0; }
  u32 QueryHeaderValue(u16 book) const {
    return book < books_.size() ? books_[book].headerValue : 0;
  }
  // The sprite's record, or null when the book or sprite is rejected.
  const u8* SpriteRecord(u16 book, u16 sprite) const;

 private:
  // A palette a book's display records were made with: the game draws
  // some books with a few palettes in turn (the map's regions, each in its
  // own shade), so each sprite's record stays good for its own palette.
  struct PaletteVersion {
    u16 pixels[256];
    u64 hash;
    u64 changes;  // the number of the palette it was last found for
    u32 serial;   // 0: unused
    u32 draws;    // draws with it, up to when it counts as settled
  };
  // Where a sprite's display record is (kSpriteEmpty for none) and its
  // rows' starts, spans and copies (rowsAt), how many copies it has, the
  // serials of the palette versions it was made with and last drew with (0
  // for none), and its kind and size: what a draw reads, side by side.
  struct DisplayEntry {
    u32 at;
    u32 rowsAt;
    u32 copyCount;
    u32 madeWith;
    u32 lastDrawn;
    u16 kind;
    u16 width;
    u16 height;
  };
  // Every table of a book comes from the memory system "DataMan".
  struct Book {
    MemTable<u8> data{&DataManMemory()};
    MemTable<u32> offsets{&DataManMemory()};  // into data; kSpriteEmpty for an empty sprite
    MemTable<u8> extra{&DataManMemory()};
    // Row starts of the plain-row sprites (SpriteView::rowStarts): where a
    // sprite's start in rowStarts is, kSpriteEmpty for none.
    MemTable<u32> rowStarts{&DataManMemory()};
    MemTable<u32> rowStartsAt{&DataManMemory()};
    // The sprites as they draw on 16-bit canvases (sprite_draw.h): kinds 6
    // and 7 in display pixels as pair records with their row starts, kind 10
    // as blend records with theirs, made on a sprite's first draw with the
    // palette it draws with; kind 8 (in a direct-colour book) as pair records,
    // made with the tables. A palette that keeps changing (a fade), and a
    // sprite that draws with other palettes in turn, draw from the indexes
    // rather than having records remade at every draw.
    MemTable<u8> display{&DataManMemory()};
    MemTable<u32> displayRowStarts{&DataManMemory()};
    // The spans of the pair records' rows (PairRowSpan), beside their starts.
    MemTable<u16> displayRowSpans{&DataManMemory()};
    // The pair records' copies (FindPairCopies), as many places as rows
    // beside their starts.
    MemTable<PairCopy> displayCopies{&DataManMemory()};
    MemTable<DisplayEntry> displayEntries{&DataManMemory()};
    MemTable<PaletteVersion> versions{&DataManMemory()};
    u32 currentVersion = 0;
    u64 versionChanges = 0;  // the palette's changes when currentVersion was found
    u32 versionSerial = 0;
    u32 nextEvicted = 0;
    bool displayReady = false;
    // The shapes of the sprites a colour fill draws (WriteShapeRecord), made
    // on the book's first fill: where each sprite's is (kSpriteEmpty for none).
    MemTable<u8> shapes{&DataManMemory()};
    MemTable<u32> shapesAt{&DataManMemory()};
    bool shapesReady = false;
    bool shapesNoMemory = false;
    bool displayNoMemory = false;
    u32 headerValue = 0;
    u16 shadeIndex = 0xFFFF;
    u32 kind = 0;
    u32 flags = 0;
  };
  SpriteTarget Target(u16 book);
  // The palette the book draws with: its own, or the default one, which is
  // converted to display pixels on every draw that uses it.
  Palette* DrawPalette(u16 book);
  // The common draw without the general one's setup: a sprite of kind 8, or
  // of kind 6 made with its settled palette, drawn from its pair record's
  // copies wholly inside a 16-bit canvas. False, drawing nothing, for any
  // other draw.
  bool PutPairsInside(int x, int y, u16 book, u16 sprite);
  // SpriteRecord's checks of the book and sprite numbers and the book's state.
  bool Usable(u16 book, u16 sprite) const;
  // The view of the made record of entry e of book b, with its tables.
  static void ViewDisplayEntry(const Book& b, const DisplayEntry& e, SpriteView* view);
  // The sprite's header with its row starts, if it has them.
  SpriteView View(u16 book, u16 sprite, const u8* record) const;
  // Rebuilds the row starts after the book's bytes are loaded or changed;
  // without memory the book draws without them.
  static void IndexRows(Book& book);
  // The sprite in display pixels of pal, the pixels of a palette whose
  // QueryChanges() is changes; false when there is no such sprite or none made.
  [[nodiscard]] bool DisplayView(u16 book, u16 sprite, const u16* pal, u64 changes,
                                 SpriteView* view);
  // Whether the sprite's record was made with the settled palette version
  // the book found for changes, counting it drawn with that version.
  [[nodiscard]] bool MadeWithPalette(Book& b, u16 sprite, u64 changes);
  // DisplayView's common case, inline where sprites draw: a record already
  // made with the settled palette version the book found for changes.
  [[nodiscard]] bool MadeDisplayView(Book& b, u16 sprite, u64 changes, SpriteView* view);
  // The kind-8 sprite as pair rows, or false (no such sprite, or none made).
  [[nodiscard]] bool PairView(u16 book, u16 sprite, SpriteView* view);
  [[nodiscard]] static bool PrepareDisplay(Book& book);
  // The sprite's shape, or null (none made, or no memory for them).
  const u8* Shape(u16 book, u16 sprite);
  // The book's version of the palette pixels pal, made when it has none.
  static PaletteVersion& FindVersion(Book& book, const u16* pal);
  // Applies the hot-spot flags; false when the sprite is wholly outside.
  [[nodiscard]] bool Place(const SpriteView& s, u32 flags, i32 xOffset, int* x, int* y) const;
  void ConvertColours(u16 index, bool toDisplay);

  DataMan* shadeManager_ = nullptr;
  Canvas* canvas_ = nullptr;
  i16 canvasWidth_ = 0;
  i16 canvasHeight_ = 0;
  i32 canvasPitch_ = 0;
  u8 remap_[256] = {};
  u8 shadowIndex_ = 0;
  u16 shadowColour_ = 0;
  std::vector<Book> books_;
};
