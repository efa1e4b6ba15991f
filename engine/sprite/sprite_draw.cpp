/*
 * Paints a sprite record onto an 8- or 16-bit canvas as its own pixels, as a filled shape or as a
 * cut-out of a texture, and tests single pixels for hits. The entry points check their input, cut
 * the clip box to the canvas and set up a painter, which WalkSprite calls back with the rows and
 * runs it decodes. Painters keep the current canvas row as state, so SetRow has to come before a
 * run that writes. At 16 bits DrawSprite can bypass the painters and hand a record to DrawDirect
 * or DrawBlend.
 */
#include "sprite/sprite_draw.h"

#include <algorithm>
#include <cstring>

#include "canvas/canvas.h"
#include "canvas/pixels.h"
#include "palette/palette.h"
#include "sprite/sprite_blend.h"
#include "sprite/sprite_copy.h"
#include "sprite/sprite_direct.h"
#include "sprite/sprite_display.h"

namespace {

// The canvas pixel that a value of type T is stored as.
template <typename T>
struct PixelOf;
template <>
struct PixelOf<u8> {
  using type = u8;
};
template <>
struct PixelOf<u16> {
  using type = Pixel16;
};

// Writes pixels of type T (u8 or u16) into the current row.
template <typename T>
struct RowWriter {
  using Pixel = typename PixelOf<T>::type;
  const Canvas* canvas = nullptr;
  Pixel* row = nullptr;
  // Points row at canvas column 0, so painters index it by canvas column. Nothing here checks px
  // or py against the canvas: runs must already be clipped when they arrive.
  void SetRow(int py) { row = reinterpret_cast<Pixel*>(canvas->Row(py)); }
  void Fill(int px, int n, T v) { FillPixels<T>(reinterpret_cast<u8*>(row + px), n, v); }
};

// Draws the sprite's own pixels. Index lookups go through the palette's
// display pixels at 16 bits; at 8 bits the index is the pixel.
template <typename T>
struct DrawPainter : RowWriter<T> {
  using RowWriter<T>::row;
  const Pixel16* pal = nullptr;
  bool shadows = false;
  T shadow = 0;
  const RgbFormat* rgb = nullptr;

  // Only the 16-bit form reads pal, which must then be set before the walk; at 8 bits it may stay
  // null.
  T Map(u8 index) const {
    if constexpr (sizeof(T) == 1)
      return index;
    else
      return pal[index];
  }
  void BeginRow(int) {}
  void SolidIndex(int px, int n, u8 index) { this->Fill(px, n, Map(index)); }
  // The phase says which of the two pixels comes first, so a run cut on its left keeps its pattern
  // in place. With phase 1 and n 3 the pixels are b, a, b.
  void Pattern(int px, int n, u8 a, u8 b, int phase) {
    const T v[2] = {Map(a), Map(b)};
    auto* d = row + px;
    for (int i = 0; i < n; ++i) d[i] = v[(i + phase) & 1];
  }
  void Indexes(int px, int n, const u8* p) {
    auto* d = row + px;
    if constexpr (sizeof(T) == 1) {
      CopyBytes(d, p, static_cast<std::size_t>(n));
    } else {
      // Eight lookups a step from one load of indexes, stored as one block.
      int i = 0;
      for (; i + 8 <= n; i += 8) {
        u64 x;
        __builtin_memcpy(&x, p + i, 8);
        // The first index sits in the low byte of x and its colour goes to the low 16 bits of lo,
        // so the order of pixels in memory relies on a little-endian machine. The colours are
        // widened to u64 before shifting, because a shift by 32 or 48 would not fit an int.
        const u64 lo = pal[x & 0xFF] | (u64{pal[(x >> 8) & 0xFF]} << 16) |
                       (u64{pal[(x >> 16) & 0xFF]} << 32) | (u64{pal[(x >> 24) & 0xFF]} << 48);
        const u64 hi = pal[(x >> 32) & 0xFF] | (u64{pal[(x >> 40) & 0xFF]} << 16) |
                       (u64{pal[(x >> 48) & 0xFF]} << 32) | (u64{pal[x >> 56]} << 48);
        __builtin_memcpy(d + i, &lo, 8);
        __builtin_memcpy(d + i + 4, &hi, 8);
      }
      // At most seven pixels are left here, so one step of four is enough and the last loop does
      // up to three: 15 pixels go as 8, 4 and 3.
      if (i + 4 <= n) {
        const u64 four = pal[p[i]] | (u64{pal[p[i + 1]]} << 16) | (u64{pal[p[i + 2]]} << 32) |
                         (u64{pal[p[i + 3]]} << 48);
        __builtin_memcpy(d + i, &four, 8);
        i += 4;
      }
      for (; i < n; ++i) d[i] = pal[p[i]];
    }
  }
  // A 16-bit colour has no index to store on an 8-bit canvas, so there the run leaves the canvas
  // as it was.
  void SolidColour(int px, int n, u16 colour) {
    if constexpr (sizeof(T) == 2) this->Fill(px, n, colour);
  }
  void Colours(int px, int n, const u8* p) {
    if constexpr (sizeof(T) == 2)
      CopyBytes(reinterpret_cast<u8*>(row + px), p, static_cast<std::size_t>(n) * 2);
  }
  void Shadow(int px, int n) {
    if (shadows) this->Fill(px, n, shadow);
  }
  // The data is pairs of index and weight, two bytes a pixel. The blend reads the canvas pixel it
  // replaces, so painting a run twice would blend it twice.
  void Translucent(int px, int n, const u8* p) {
    if constexpr (sizeof(T) == 2) {
      auto* d = row + px;
      for (int i = 0; i < n; ++i) d[i] = BlendPixel(d[i], p[2 * i + 1], pal[p[2 * i]], *rgb);
    }
  }
};

// Fills the sprite's shape with one value per row.
template <typename T>
struct FillPainter : RowWriter<T> {
  T value = 0;
  // Ramps (16-bit only).
  u32 flags = 0;
  u16 base = 0;
  int hotY = 0;
  bool down = true;
  bool shadows = false;
  T shadow = 0;

  // Sets the row's value for the ramps. It counts on r starting at 0 and rising by one, rows
  // clipped off the top included, or the colours would shift. kSpriteRamp gives base - hotY + r,
  // which is base at the hot spot's row. kSpriteRamp2 starts at base + hotY / 3, loses one every
  // third row until it is below base + 6, then gains one a row: base 100 and hotY 30 start at 110,
  // reach 105 at row 15 and give 106 at row 16.
  void BeginRow(int r) {
    if constexpr (sizeof(T) == 2) {
      if (!(flags & (kSpriteRamp | kSpriteRamp2))) return;
      if (r == 0) {
        int v = base;
        if (flags & kSpriteRamp) v -= hotY;
        if (flags & kSpriteRamp2) v += hotY / 3;
        value = static_cast<T>(v);
        down = true;
        return;
      }
      // The steps are made on the whole packed pixel, not on its channels, and wrap at 16 bits.
      // With both flags set the two steps add up.
      if (flags & kSpriteRamp) ++value;
      if (flags & kSpriteRamp2) {
        if (!down) {
          ++value;
        } else if (r % 3 == 0) {
          --value;
          if (value < static_cast<u16>(base + 6)) down = false;
        }
      }
    }
  }
  void SolidIndex(int px, int n, u8) { this->Fill(px, n, value); }
  void Pattern(int px, int n, u8, u8, int) { this->Fill(px, n, value); }
  void Indexes(int px, int n, const u8*) { this->Fill(px, n, value); }
  void SolidColour(int px, int n, u16) { this->Fill(px, n, value); }
  void Colours(int px, int n, const u8*) { this->Fill(px, n, value); }
  void Shadow(int px, int n) {
    if (shadows) this->Fill(px, n, shadow);
  }
  // Translucent pixels are not part of the filled shape.
  void Translucent(int, int, const u8*) {}
};

// The remainder in C++ takes the sign of v, so a negative one is moved up by a period: Wrap(-1, 8)
// is 7. The period must be above 0.
int Wrap(int v, int period) {
  int m = v % period;
  return m < 0 ? m + period : m;
}

// Plain rows: every pixel of an index run takes a byte of an 8-bit texture
// window that repeats with the periods.
template <typename T>
struct TexturePainter : RowWriter<T> {
  using RowWriter<T>::row;
  const Canvas* texture = nullptr;
  const Pixel16* pal = nullptr;
  int originX = 0, originY = 0, textureX = 0, textureY = 0, periodX = 1, periodY = 1;
  const u8* textureRow = nullptr;

  void BeginRow(int) {}
  // Hides the base SetRow and so has to call it for the canvas row. With originY 10, periodY 4 and
  // textureY 2, canvas row 9 wraps to 3 and takes texture row 5.
  void SetRow(int py) {
    RowWriter<T>::SetRow(py);
    textureRow = texture->Row(textureY + Wrap(py - originY, periodY));
  }
  // The texel depends on the canvas column and the origin, not on where the run starts, so a
  // clipped run shows the same texels as a whole one. The division is done once a run; after that
  // a compare wraps tx.
  void Texels(int px, int n) {
    auto* d = row + px;
    int tx = Wrap(px - originX, periodX);
    for (int i = 0; i < n; ++i) {
      const u8 b = textureRow[textureX + tx];
      if constexpr (sizeof(T) == 1)
        d[i] = b;
      else
        d[i] = pal[b];
      if (++tx == periodX) tx = 0;
    }
  }
  void SolidIndex(int px, int n, u8) { Texels(px, n); }
  void Pattern(int px, int n, u8, u8, int) { Texels(px, n); }
  void Indexes(int px, int n, const u8*) { Texels(px, n); }
  void SolidColour(int, int, u16) {}
  void Colours(int, int, const u8*) {}
  void Shadow(int, int) {}
  void Translucent(int, int, const u8*) {}
};

// Kind-10 rows: code-00 pixels take the pixel of a 16-bit texture used whole.
struct TextureRowsPainter : RowWriter<u16> {
  const Canvas* texture = nullptr;
  // The origin brought into the texture, and its size: canvas pixel (px, py)
  // takes texture pixel ((px + originX) mod width, (py + originY) mod height).
  int originX = 0, originY = 0, width = 1, height = 1;
  bool shadows = false;
  u16 shadow = 0;
  const Pixel16* textureRow = nullptr;
  // The start value -2 keeps row 0 from looking like the row after the last one, which would take
  // texture row 1 instead of wrapping the origin.
  int lastPy = -2, lastTy = 0;

  // Both sizes must be nonzero, since Wrap divides by them. Bringing the origin into the texture
  // keeps px + originX from being negative. The origin is added here, where TexturePainter
  // subtracts it.
  void Start(const Canvas* t, int ox, int oy) {
    texture = t;
    width = t->QueryWidth(), height = t->QueryHeight();
    originX = Wrap(ox, width), originY = Wrap(oy, height);
  }
  void BeginRow(int) {}
  // Rows come one after the other: the texture row steps on with them.
  void SetRow(int py) {
    RowWriter<u16>::SetRow(py);
    int ty = 0;
    if (py == lastPy + 1) {
      ty = lastTy + 1;
      if (ty == height) ty = 0;
    } else {
      ty = Wrap(py + originY, height);
    }
    lastPy = py, lastTy = ty;
    textureRow = As16(texture->Row(ty));
  }
  // The run's pixels are copied from the texture row in pieces that end where
  // the row wraps.
  void Indexes(int px, int n, const u8*) {
    int tx = px + originX;  // px is a canvas column: at least 0
    // One subtraction is enough while the sum is below two widths, which saves a division. With
    // width 64 and originX 50, column 20 gives 70 and so 6, while column 100 gives 150 and takes
    // the remainder, 22.
    if (tx >= width) tx = tx < 2 * width ? tx - width : tx % width;
    u8* d = reinterpret_cast<u8*>(row + px);
    while (n > 0) {
      // With width 64, tx 60 and n 10 the first piece is 4 pixels and the second 6, from texture
      // column 0.
      const int m = std::min(n, width - tx);
      CopyBytes(d, reinterpret_cast<const u8*>(textureRow + tx), 2 * static_cast<std::size_t>(m));
      d += 2 * m, n -= m, tx = 0;
    }
  }
  void SolidIndex(int, int, u8) {}
  void Pattern(int, int, u8, u8, int) {}
  void SolidColour(int, int, u16) {}
  void Colours(int, int, const u8*) {}
  void Shadow(int px, int n) {
    if (shadows) Fill(px, n, shadow);
  }
  void Translucent(int, int, const u8*) {}
};

// Records only that an opaque run was reported. The run lengths are ignored, so the clip box has
// to narrow the walk to the pixel asked about. Shadow and translucent runs are no hit.
struct HitPainter {
  bool hit = false;
  void BeginRow(int) {}
  void SetRow(int) {}
  void SolidIndex(int, int, u8) { hit = true; }
  void Pattern(int, int, u8, u8, int) { hit = true; }
  void Indexes(int, int, const u8*) { hit = true; }
  void SolidColour(int, int, u16) { hit = true; }
  void Colours(int, int, const u8*) { hit = true; }
  void Shadow(int, int) {}
  void Translucent(int, int, const u8*) {}
};

template <class Painter>
void Walk(const SpriteView& s, BookFlags flags, int x, int y, bool clipped, const ClipBox& box,
          Painter& paint) {
  // Turns the run-time flag into a template argument, so that clipping is decided once a sprite
  // and not once a run.
  if (clipped)
    WalkSprite<true>(s, flags, x, y, box, paint);
  else
    WalkSprite<false>(s, flags, x, y, box, paint);
}

// Changes the palette itself: it is left converted to display pixels. Null comes back without a
// palette or when the conversion does not take.
const Pixel16* DisplayPixels(Palette* palette) {
  return reinterpret_cast<const Pixel16*>(PaletteDisplayPixels(palette));
}

// Which sprites a book draws, by the book's kind and flags and the depth.
bool Drawable(const SpriteTarget& t, u32 kind, bool depth16) {
  // At 8 bits a direct-colour book draws only its indexed sprites; the kinds it adds need 16 bits.
  if (t.bookFlags & kBookDirectColour) {
    if (t.bookKind == kSpriteDirectRows)
      return kind == kSpriteIndexed ||
             (depth16 && (kind == kSpriteDirectRows || kind == kSpriteRows));
    return kind == kSpriteIndexed || (depth16 && kind == kSpriteDirect);
  }
  if (t.bookKind == kSpriteRows) return kind == kSpriteRows || (depth16 && kind == kSpriteIndexed);
  return kind == kSpriteIndexed || kind == kSpriteIndexedAlt;
}

// An unclipped draw that would leave the canvas is clipped at it instead:
// positions come from game data, and a release build must not write outside.
bool Fits(const Canvas& c, const SpriteView& s, int x, int y) {
  return x >= 0 && y >= 0 && x + s.width <= c.QueryWidth() && y + s.height <= c.QueryHeight();
}

bool NeedsPalette(u32 kind) {
  return kind == kSpriteIndexed || kind == kSpriteIndexedAlt || kind == kSpriteRows;
}

// The same for the canvas rows [top, bottom), cut to the canvas.
bool EvenRows(const Canvas& c, int top, int bottom) {
  // The cut keeps EvenlySpaced from reading outside the row table. Rows -5 to 2 become 0 to 2, and
  // fewer than three rows count as even.
  top = std::max(top, 0);
  bottom = std::min<int>(bottom, c.QueryHeight());
  return EvenlySpaced(c.QueryRowTable(), top, bottom);
}

}  // namespace

// A clip wholly off the canvas gives an empty or inverted box, such as left 700 and right 640,
// which is returned as it is.
ClipBox CanvasClip(const Canvas& canvas, const i32* clip) {
  ClipBox box{0, 0, canvas.QueryWidth(), canvas.QueryHeight()};
  if (clip) {
    box.left = std::max<int>(clip[0], 0);
    box.top = std::max<int>(clip[1], 0);
    box.right = std::min<int>(clip[2], box.right);
    box.bottom = std::min<int>(clip[3], box.bottom);
  }
  return box;
}

void DrawSprite(const SpriteTarget& t, const SpriteView& s, int x, int y, u32 flags, bool clipped,
                const i32* clip) {
  Canvas* c = t.canvas;
  if (!c || !c->QueryRowTable() || !c->QueryPixelBase()) return;
  const bool depth16 = c->QueryBits() == 16;
  if (!depth16 && c->QueryBits() != 8) return;
  if (!Drawable(t, s.kind, depth16)) return;
  const ClipBox box = CanvasClip(*c, clip);
  // A display copy was made with the palette: it is not looked up again.
  const bool lookUp = NeedsPalette(s.kind) && !t.display;
  const Pixel16* pal = lookUp ? DisplayPixels(t.palette) : nullptr;
  // A plain indexed sprite at 8 bits stores its indexes and can do without a palette; kSpriteRows
  // is refused without one at either depth.
  if (lookUp && !pal && (depth16 || s.kind == kSpriteRows)) return;
  clipped = clipped || !Fits(*c, s, x, y);
  if (depth16) {
    // Pair rows step a pointer by the pitch; any other row table draws the
    // sprite's own rows.
    const SpriteView* d = t.display;
    if (d && d->kind == kSpriteDirectPairs && !EvenRows(*c, y, y + s.height)) d = nullptr;
    const SpriteView& v = d ? *d : s;
    if (v.kind == kSpriteBlendRows) {
      BlendJob j;
      j.base = c->QueryPixelBase();
      j.table = c->QueryRowTable();
      j.shadows = flags & kSpriteShadows;
      j.shadow = t.shadowColour;
      j.rgb = &DisplayRgb();
      DrawBlend(j, v, x, y, clipped, box);
      return;
    }
    // Stored direct rows qualify only with known row starts and evenly spaced canvas rows; a pair
    // record had its spacing tested above.
    if (v.kind == kSpriteDirectPairs || (LayoutOf(v.kind) == RowLayout::kPlainDirect &&
                                         v.rowStarts && EvenRows(*c, y, y + v.height))) {
      DirectJob j;
      j.base = c->QueryPixelBase();
      j.table = c->QueryRowTable();
      j.shadows = flags & kSpriteShadows;
      j.shadow = t.shadowColour;
      DrawDirect(j, v, x, y, clipped, box);
      return;
    }
    DrawPainter<u16> p{{c}};
    p.pal = pal;
    p.shadows = flags & kSpriteShadows;
    p.shadow = t.shadowColour;
    p.rgb = &DisplayRgb();
    Walk(v, &v != &s ? kBookDirectColour : t.bookFlags, x, y, clipped, box, p);
  } else {
    // Display records hold 16-bit colours, so an 8-bit canvas takes the sprite's own rows.
    DrawPainter<u8> p{{c}};
    p.shadows = flags & kSpriteShadows;
    p.shadow = t.shadowIndex;
    Walk(s, t.bookFlags, x, y, clipped, box, p);
  }
}

void FillSprite(const SpriteTarget& t, const SpriteView& s, int x, int y, u32 flags, bool clipped,
                const i32* clip) {
  Canvas* c = t.canvas;
  if (!c || !c->QueryRowTable() || !c->QueryPixelBase()) return;
  const bool depth16 = c->QueryBits() == 16;
  if (!depth16 && c->QueryBits() != 8) return;
  // No palette is needed here, because the fill uses only the shape of the runs and ignores their
  // indexes and colours.
  if (s.kind != kSpriteIndexed && s.kind != kSpriteRows && !(depth16 && s.kind == kSpriteDirect))
    return;
  const ClipBox box = CanvasClip(*c, clip);
  clipped = clipped || !Fits(*c, s, x, y);
  if (depth16) {
    FillPainter<u16> p{{c}};
    p.value = p.base = c->QueryPackedColor();
    // The second ramp is dropped for kinds other than kSpriteRows. Without a ramp, value stays the
    // canvas's packed colour for the whole sprite.
    p.flags = flags & (s.kind == kSpriteRows ? (kSpriteRamp | kSpriteRamp2) : kSpriteRamp);
    p.hotY = s.hotY;
    p.shadows = flags & kSpriteShadows;
    p.shadow = t.shadowColour;
    Walk(s, t.bookFlags, x, y, clipped, box, p);
  } else {
    FillPainter<u8> p{{c}};
    p.value = static_cast<u8>(c->QueryColor());
    p.shadows = flags & kSpriteShadows;
    p.shadow = t.shadowIndex;
    Walk(s, t.bookFlags, x, y, clipped, box, p);
  }
}

void TextureSprite(const SpriteTarget& t, const SpriteView& s, int x, int y, int originX,
                   int originY, int textureX, int textureY, int periodX, int periodY,
                   const Canvas* texture, u32 flags, bool clipped) {
  Canvas* c = t.canvas;
  if (!c || !c->QueryRowTable() || !c->QueryPixelBase()) return;
  if (!texture || !texture->QueryRowTable() || !texture->QueryPixelBase()) return;
  const ClipBox box = CanvasClip(*c, nullptr);
  clipped = clipped || !Fits(*c, s, x, y);
  const bool depth16 = c->QueryBits() == 16;
  // This book kind takes the texture whole, so the window and period arguments are ignored and
  // only the origin counts.
  if (depth16 && t.bookKind == kSpriteRows) {
    if (s.kind != kSpriteRows || texture->QueryBits() != 16 || !texture->QueryWidth() ||
        !texture->QueryHeight())
      return;
    TextureRowsPainter p{{c}};
    p.Start(texture, originX, originY);
    p.shadows = flags & kSpriteShadows;
    p.shadow = t.shadowColour;
    Walk(s, t.bookFlags, x, y, clipped, box, p);
    return;
  }
  // A window of period 0 is no texture; a window outside the texture draws nothing.
  if (periodX <= 0 || periodY <= 0 || textureX < 0 || textureY < 0 ||
      textureX + periodX > texture->QueryWidth() || textureY + periodY > texture->QueryHeight() ||
      texture->QueryBits() != 8)
    return;
  auto setup = [&](auto& p) {
    p.texture = texture;
    p.originX = originX;
    p.originY = originY;
    p.textureX = textureX;
    p.textureY = textureY;
    p.periodX = periodX;
    p.periodY = periodY;
  };
  if (depth16) {
    // The palette maps the bytes of the texture here; the sprite's own indexes only give the
    // shape.
    const Pixel16* pal = DisplayPixels(t.palette);
    if (s.kind != kSpriteIndexed || !pal) return;
    TexturePainter<u16> p{{c}};
    setup(p);
    p.pal = pal;
    Walk(s, t.bookFlags, x, y, clipped, box, p);
  } else if (c->QueryBits() == 8) {
    if (s.kind != kSpriteIndexed && s.kind != kSpriteIndexedAlt) return;
    TexturePainter<u8> p{{c}};
    setup(p);
    Walk(s, t.bookFlags, x, y, clipped, box, p);
  }
}

int HitTestSprite(const SpriteView& s, BookFlags bookFlags, int x, int y) {
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
  HitPainter p;
  // A box of one pixel, its right and bottom exclusive: (3, 2) gives {3, 2, 4, 3}. The sprite is
  // walked at (0, 0), so its coordinates serve as canvas ones.
  WalkSprite<true>(s, bookFlags, 0, 0, ClipBox{x, y, x + 1, y + 1}, p);
  return p.hit ? 1 : 0;
}
